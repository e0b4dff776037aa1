#pragma once
// The exit statuses of a door session, for the BBS that ran it, and the
// end of a session that runs out of time or of patience.
#include <string>

namespace velmora {

enum class DoorExit : int {
  kSaved = 0,       // an application was saved
  kFailure = 1,     // a run-time failure no handler caught
  kUsage = 2,       // a wrong command line
  kQuit = 3,        // the caller quit without saving
  kHangUp = 4,      // the caller's line is gone, or a signal ended the door
  kTimeOut = 5,     // the time the BBS gave ran out
  kIdleOut = 6,     // no key for the idle limit
  kSetUpError = 7,  // a bad or missing drop file, a caller's folder or line that cannot be used
};

constexpr int StatusOf(DoorExit exit) { return static_cast<int>(exit); }

// Thrown from below when the session's time or the idle limit runs out. Not
// a std::exception, so no failure handler of the program catches it: it
// unwinds to the session, which keeps the answers as a draft.
struct DoorSessionEnded {
  DoorExit status = DoorExit::kTimeOut;
};

}  // namespace velmora

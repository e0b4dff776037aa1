#pragma once
// The door session's two limits on the console's clock: the time the BBS
// gives the caller, with warnings at 5, 3, 2 and 1 minutes left, and the
// idle limit, with a warning 30 seconds before it. Pure: the caller brings
// the moments and shows what it says.
#include <optional>
#include <string>

#include "console/device.h"
#include "velmora/door_exit.h"

namespace velmora {

struct SessionLimits {
  long long time_left_seconds = 0;  // <= 0, or a day and more: unknown, no limit
  long long idle_seconds = 300;     // 0: no idle limit
};

// What row 25 shows between the clock and the date; empty text: nothing.
struct SessionNote {
  std::string text;
  int attribute = 0;
  bool operator==(const SessionNote&) const = default;
};

class SessionWatch {
 public:
  SessionWatch(const SessionLimits& limits, Milliseconds start);

  // The caller pressed a key or moved the mouse.
  void Input(Milliseconds now);

  struct Step {
    std::optional<DoorExit> ended;  // kTimeOut or kIdleOut
    bool warn = false;              // a warning begins now: sound it
    SessionNote note;
  };
  Step At(Milliseconds now);

  // The next moment after now at which At can say something new.
  Milliseconds NextChange(Milliseconds now) const;

 private:
  Milliseconds Remaining(Milliseconds now) const { return *end_ - now; }
  Milliseconds IdleWarningAt() const;

  std::optional<Milliseconds> end_;   // the time's end, when there is a limit
  std::optional<Milliseconds> idle_;  // the idle limit, when there is one
  Milliseconds last_input_;
  int marks_passed_ = 0;              // of kWarningMarks
  std::optional<Milliseconds> message_until_;
  bool idle_warned_ = false;
};

}  // namespace velmora

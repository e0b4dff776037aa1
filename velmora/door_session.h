#pragma once
// A door session from start to end: the caller's folder, a draft to resume,
// the limits on time and idleness, the program itself, and the exit status
// the BBS gets.
//
// The draft (see draft.h): a session that ends by a hang-up, a time-out, an
// idle-out or a failure writes the answers it holds as the caller's draft;
// one that ends after saving removes the draft, the answers being in the
// .APP file; a plain Quit leaves any draft as it was. A session whose
// record holds no answer (the form never opened) never touches the draft.
#include <string>

#include "console/device.h"
#include "velmora/caller_folder.h"
#include "velmora/door_exit.h"
#include "velmora/session_watch.h"

namespace velmora {

struct DoorSessionSetup {
  DoorCaller caller;
  SessionLimits limits;
  std::string base_folder = ".";  // the door's working folder, which holds NETWORK.INF
};

// Runs the program for one caller on device, which the session installs as
// the console's (under its watch) and uninstalls again. NETWORK.INF is read
// from the current folder, the application and the draft go to the
// caller's. Returns a DoorExit status; message says why when there is
// anything to say (a failure, a draft that could not be kept), for the
// caller to log once the line is restored.
int RunDoorSession(const DoorSessionSetup& setup, Device& device, std::string& message);

}  // namespace velmora

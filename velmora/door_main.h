#pragma once
// Door mode from the command line: the caller's line opened as the drop
// file or the telnet socket says, one door session on it, its exit status.
#include "velmora/options.h"

namespace velmora {

// options.door_file or options.telnetd is set. Prints what there is to say
// on stderr once the caller's line is restored; returns a DoorExit status.
int RunDoorMode(const Options& options);

}  // namespace velmora

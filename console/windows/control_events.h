#pragma once
// Ctrl+C, Ctrl+Break and the console's close, log-off and shut-down events
// as the signals that end the program. The handler runs on a thread of its
// own: it only records the event and wakes the program, which unwinds and
// restores the console; for a close it waits for that, since the process is
// ended as soon as the handler returns.
#include <windows.h>

namespace velmora::windows {

// SIGBREAK of the Windows C runtime; SIGINT and SIGHUP as on Unix.
constexpr int kInterruptSignal = 2, kBreakSignal = 21, kHangUpSignal = 1;

class ControlEvents {
 public:
  ControlEvents();   // installs the handler
  ~ControlEvents();  // removes it and lets a waiting close go on

  // Signalled once an ending event came.
  HANDLE wake() const;
  // The signal of the first ending event, or 0.
  int ending() const;
};

}  // namespace velmora::windows

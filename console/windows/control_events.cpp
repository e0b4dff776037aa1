#include "console/windows/control_events.h"

#include <atomic>

namespace velmora::windows {

namespace {

constexpr DWORD kLongestCloseWait = 4500;  // the system ends the process after 5 s

std::atomic<int> ending_signal{0};
HANDLE wake_event = nullptr;      // manual reset: stays signalled
HANDLE restored_event = nullptr;  // manual reset: the console is restored

BOOL WINAPI OnControlEvent(DWORD type) {
  int signal = type == CTRL_C_EVENT ? kInterruptSignal : type == CTRL_BREAK_EVENT ? kBreakSignal : kHangUpSignal;
  int none = 0;
  ending_signal.compare_exchange_strong(none, signal);
  SetEvent(wake_event);
  if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(restored_event, kLongestCloseWait);
  return TRUE;
}

}  // namespace

ControlEvents::ControlEvents() {
  ending_signal = 0;
  if (wake_event == nullptr) {
    wake_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    restored_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ResetEvent(wake_event);
  ResetEvent(restored_event);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

ControlEvents::~ControlEvents() {
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  // A handler still waiting lets the close go on; the events stay, as it
  // may still be using them.
  SetEvent(restored_event);
}

HANDLE ControlEvents::wake() const { return wake_event; }
int ControlEvents::ending() const { return ending_signal.load(); }

}  // namespace velmora::windows

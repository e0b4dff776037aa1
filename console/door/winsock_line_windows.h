#pragma once
// The caller's socket on Windows, through Winsock: non-blocking while the
// line lives, with its reads, room and close on one Windows event, waited on
// together with the console's control events (Ctrl+C, Ctrl+Break and the
// console's close, which end the door). Blocking again afterwards, as BBSes
// hand it over; the socket stays open for the BBS.
#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/door/door_line.h"
#include "console/windows/control_events.h"

namespace velmora::door {

// Winsock for as long as its user needs it.
class WinsockUse {
 public:
  WinsockUse();
  ~WinsockUse();
  WinsockUse(const WinsockUse&) = delete;
  WinsockUse& operator=(const WinsockUse&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

class WinsockLine : public DoorLine {
 public:
  // Null with the reason when the handle is not a connected stream socket
  // this process can use, or its events cannot be watched.
  static std::unique_ptr<WinsockLine> Open(SOCKET socket, Milliseconds stall_limit, std::string& error);
  ~WinsockLine() override;

  void Write(std::string_view bytes, Milliseconds stall_limit) override;
  using DoorLine::Write;
  Milliseconds stall_limit() const override { return stall_limit_; }
  void Read(std::string& bytes) override;
  void Wait(Milliseconds timeout, bool watch_input) override;
  bool ended() const override { return !end_reason_.empty(); }
  const std::string& end_reason() const override { return end_reason_; }

  int TakeEndingSignal() override { return controls_.ending(); }
  bool EndingSignalPending() override { return controls_.ending() != 0; }
  bool HangUpSignal(int signal_number) const override { return signal_number == windows::kHangUpSignal; }
  std::string SignalReason(int signal_number) const override;
  LocalTime Now() override;

 private:
  WinsockLine(std::unique_ptr<WinsockUse> winsock, SOCKET socket, WSAEVENT event, Milliseconds stall_limit);
  void End(std::string reason);
  // Takes the socket's events, which resets the Windows event.
  void Collect();

  std::unique_ptr<WinsockUse> winsock_;  // first made, last ended
  SOCKET socket_;
  WSAEVENT event_;
  windows::ControlEvents controls_;
  Milliseconds stall_limit_;
  bool readable_ = true;  // until a read finds nothing
  std::string end_reason_;
};

}  // namespace velmora::door

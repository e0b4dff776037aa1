#pragma once
// What the door device needs of the platform: the caller's line, read and
// written without blocking, the events that end the door (signals on Unix,
// the console's control events on Windows) and the local time. Whatever the
// line changed (modes, blocking, handlers) is put back when it is destroyed;
// the line itself is the BBS's and stays open.
#include <string>
#include <string_view>

#include "console/device.h"

namespace velmora::door {

class DoorLine {
 public:
  virtual ~DoorLine() = default;

  // Every byte, unless the line ends or an ending event comes meanwhile;
  // the line ends once output could not go out for the stall limit.
  virtual void Write(std::string_view bytes, Milliseconds stall_limit) = 0;
  void Write(std::string_view bytes) { Write(bytes, stall_limit()); }
  virtual Milliseconds stall_limit() const = 0;

  // Appends what has arrived, never blocking.
  virtual void Read(std::string& bytes) = 0;

  // Until input (when watched), an ending event or the timeout.
  virtual void Wait(Milliseconds timeout, bool watch_input) = 0;

  // The caller is gone: end of input, a reset, a hang-up, a write error or
  // a stall. The line takes no more output then.
  virtual bool ended() const = 0;
  virtual const std::string& end_reason() const = 0;

  // What the system still holds for the caller, where it tells (else 0),
  // and the check that ends the line once that has not moved for the
  // stall limit.
  virtual int QueuedBytes() const { return 0; }
  virtual void WatchQueue() {}

  // The ending event noted (a signal number), or 0; it stays noted.
  virtual int TakeEndingSignal() = 0;
  virtual bool EndingSignalPending() = 0;
  // The event says the caller has gone: nothing more is sent.
  virtual bool HangUpSignal(int signal_number) const = 0;
  virtual std::string SignalReason(int signal_number) const = 0;

  virtual LocalTime Now() = 0;
};

}  // namespace velmora::door

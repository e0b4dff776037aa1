#pragma once
// Whether the terminal has taken what was sent to it, so that output never
// queues up ahead of a slow line: while it has not, the device keeps the
// newest page and later sends only its difference from what went out.
//
// Two signs are used. The kernel's count of bytes not yet sent (TIOCOUTQ)
// covers a serial line; it is always 0 on a pseudo-terminal, and so behind
// ssh or telnet. There a status request (DSR, "ESC [ 5 n") written behind
// the output comes back as "ESC [ 0 n" once the terminal has read all that
// came before it. Requests go out only after a fair amount of output, so a
// ticking clock or a typed key costs no extra wake-up; a terminal that does
// not answer the first one is not asked again. A terminal that does not
// speak ANSI control sequences (a VT52) is never asked.
#include <cstddef>
#include <functional>

#include "console/device.h"

namespace velmora::terminal {

class LinePacer {
 public:
  static constexpr const char* kStatusRequest = "\x1b[5n";
  // Output after which the next present waits for the terminal's answer.
  static constexpr std::size_t kRequestAfter = 256;
  // How long the first answer may take, and later ones beyond the time
  // their output needs at 200 bytes a second.
  static constexpr Milliseconds kFirstAnswerWait{3000};
  static constexpr Milliseconds kAnswerWait{1000};

  // queued_bytes: what the kernel still holds for the line. ask: whether
  // the terminal takes status requests.
  explicit LinePacer(std::function<int()> queued_bytes, bool ask = true);

  // The request to write before anything else, so that the first answer
  // tells soon whether the terminal answers at all; null when it is not
  // asked.
  const char* Probe(Milliseconds now);

  bool Busy(Milliseconds now);

  // `bytes` were written; returns the status request to write behind them,
  // or nothing.
  const char* Sent(std::size_t bytes, Milliseconds now);

  void Answered(int answers);

  // Requests are out whose answers have not come.
  bool Awaiting() const { return answers_ < requests_; }

  // The answers still out will not come back to us (the program stops, or
  // the shell reads the terminal meanwhile).
  void Forget() { answers_ = requests_; }

  // How long a wait may last before Busy can change without input coming.
  Milliseconds RecheckAfter(Milliseconds now) const;

 private:
  enum class Answering { Unknown, Yes, No };
  Milliseconds AnswerDeadline() const;

  std::function<int()> queued_bytes_;
  Answering answering_ = Answering::Unknown;
  long requests_ = 0, answers_ = 0;
  std::size_t unrequested_ = 0;      // written since the last request
  std::size_t before_request_ = 0;  // written before the request now out
  Milliseconds requested_at_{0};
  Milliseconds probed_at_{0};
};

}  // namespace velmora::terminal

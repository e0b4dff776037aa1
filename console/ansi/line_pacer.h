#pragma once
// Whether the terminal has taken what was sent to it, so that output never
// queues up ahead of a slow line: while it has not, the device keeps the
// newest page and later sends only its difference from what went out.
//
// The kernel's count of bytes not yet sent (TIOCOUTQ) covers a serial line;
// it is always 0 on a pseudo-terminal, and so behind ssh or telnet. There a
// request written behind the output comes back once the terminal has read
// all that came before it: a status request (DSR, "ESC [ 5 n", answered
// "ESC [ 0 n") or, for a terminal that does not answer that, a cursor
// position request ("ESC [ 6 n", answered "ESC [ row ; column R"). Both go
// out before anything else, so their answers come back soon; the status
// request is used from then on if it was answered, else the position
// request if that was, and an answer that comes after giving up still
// counts. Requests go out only after a fair amount of output, so a ticking
// clock or a typed key costs no extra wake-up. A terminal that does not
// speak ANSI control sequences (a VT52) is never asked.
//
// Where no answer tells, the line is taken to bring its bytes at an
// estimated rate (the line's speed where it is known, 9600 baud where it is
// not), and counts as busy until what was sent should have gone through.
#include <cstddef>
#include <functional>

#include "console/device.h"

namespace velmora::terminal {

class LinePacer {
 public:
  static constexpr const char* kStatusRequest = "\x1b[5n";
  static constexpr const char* kPositionRequest = "\x1b[6n";
  // Both requests: the first thing written to a terminal that is asked.
  static constexpr const char* kProbe = "\x1b[5n\x1b[6n";
  // Output after which the next present waits for the terminal's answer.
  static constexpr std::size_t kRequestAfter = 256;
  // How long the probe may go unanswered: it goes before anything else, so
  // its answers take no more than the way there and back.
  static constexpr Milliseconds kProbeWait{1000};
  // How long later requests may go unanswered beyond the time their output
  // needs at 200 bytes a second.
  static constexpr Milliseconds kAnswerWait{1000};
  // The rate assumed where the line's is unknown: 9600 baud.
  static constexpr int kDefaultBytesPerSecond = 960;

  // queued_bytes: what the kernel still holds for the line. ask: whether
  // the terminal takes status requests. bytes_per_second: the line's
  // estimated rate, for when the terminal does not answer.
  explicit LinePacer(std::function<int()> queued_bytes, bool ask = true,
                     int bytes_per_second = kDefaultBytesPerSecond);

  // The requests to write before anything else, so that the first answer
  // tells soon whether and what the terminal answers; null when it is not
  // asked.
  const char* Probe(Milliseconds now);

  // pace: also while the line should still be bringing what was sent, where
  // no answer tells (false when no newer page can come to be merged).
  bool Busy(Milliseconds now, bool pace = true);

  // `bytes` were written; returns the request to write behind them, or
  // nothing.
  const char* Sent(std::size_t bytes, Milliseconds now);

  // Answers decoded since the last call: to status requests and to
  // position requests.
  void Answered(int status_answers, int position_answers = 0);

  // Requests are out whose answers have not come.
  bool Awaiting() const { return answers_ < requests_; }

  // The answers still out will not come back to us (the program stops, or
  // the shell reads the terminal meanwhile).
  void Forget() { answers_ = requests_; }

  // How long a wait may last before Busy can change without input coming.
  Milliseconds RecheckAfter(Milliseconds now) const;

  // When the answers still out should have come.
  Milliseconds AnswersDueBy() const;

  // Answers to position requests still to be taken as answers, not keys:
  // those sent lately and not answered.
  int PositionAnswersDue(Milliseconds now);

 private:
  enum class Answering { Unknown, Yes, No };
  enum class Request { Status, Position };
  // Gives up on a probe unanswered in time.
  void GiveUpLateProbe(Milliseconds now);
  Milliseconds AnswerDeadline() const;

  std::function<int()> queued_bytes_;
  Answering answering_ = Answering::Unknown;
  Request request_ = Request::Status;  // the kind answered
  long requests_ = 0, answers_ = 0;    // the probe counts as one
  long position_requests_ = 0, position_answers_ = 0;
  Milliseconds position_answers_until_{0};
  std::size_t unrequested_ = 0;      // written since the last request
  std::size_t before_request_ = 0;  // written before the request now out
  Milliseconds requested_at_{0};
  Milliseconds probe_deadline_{0};
  double milliseconds_per_byte_;
  Milliseconds line_free_at_{0};  // when the line should have brought all sent, by the estimate
};

}  // namespace velmora::terminal

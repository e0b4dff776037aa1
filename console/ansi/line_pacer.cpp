/*
 * Holds output back so that it does not run far ahead of the terminal. Probe asks whether the
 * terminal answers at all. If it does, Sent hands out a new request as bytes add up, and Busy
 * holds until the answer comes or its deadline passes. If not, Busy can go by the time the bytes
 * should take on the line.
 */
#include "console/ansi/line_pacer.h"

#include <algorithm>
#include <utility>

namespace velmora::terminal {

namespace {
constexpr Milliseconds kQueueRecheck{10};
constexpr Milliseconds kIdleRecheck{3000};
constexpr long kMillisecondsPerByte = 5;  // 200 bytes a second, a 2400-baud line
// How long after its deadline a position answer is still told from a key.
constexpr Milliseconds kLatePositionAnswer{10000};
}  // namespace

LinePacer::LinePacer(std::function<int()> queued_bytes, bool ask, int bytes_per_second)
    : queued_bytes_(std::move(queued_bytes)),
      answering_(ask ? Answering::Unknown : Answering::No),
      milliseconds_per_byte_(1000.0 / std::max(bytes_per_second, 1)) {}

const char* LinePacer::Probe(Milliseconds now) {
  if (answering_ == Answering::No) return nullptr;
  ++requests_;
  ++position_requests_;
  requested_at_ = now;
  before_request_ = std::exchange(unrequested_, 0);
  probe_deadline_ = now + kProbeWait;
  position_answers_until_ = probe_deadline_ + kLatePositionAnswer;
  return kProbe;
}

Milliseconds LinePacer::AnswerDeadline() const {
  // The request arrives behind the bytes sent before it, so they extend the wait: 400 bytes add
  // 2000 ms.
  return requested_at_ + kAnswerWait + Milliseconds(long(before_request_) * kMillisecondsPerByte);
}

void LinePacer::GiveUpLateProbe(Milliseconds now) {
  if (answering_ != Answering::Unknown || now < probe_deadline_) return;
  answering_ = Answering::No;
  Forget();
}

bool LinePacer::Busy(Milliseconds now, bool pace) {
  if (queued_bytes_() > 0) return true;
  GiveUpLateProbe(now);
  if (answering_ != Answering::Yes) return pace && now < line_free_at_;
  if (!Awaiting()) return false;
  if (now < AnswerDeadline()) return true;
  Forget();  // lost on the way: carry on rather than wait for ever
  return false;
}

const char* LinePacer::Sent(std::size_t bytes, Milliseconds now) {
  GiveUpLateProbe(now);
  unrequested_ += bytes;
  // A line still busy is extended, an idle one starts from now. At 1000 bytes a second, 100 bytes
  // sent at 50 ms with the line free at 80 ms move that to 180 ms.
  line_free_at_ = std::max(line_free_at_, now) + Milliseconds(long(double(bytes) * milliseconds_per_byte_ + 0.5));
  if (answering_ != Answering::Yes || unrequested_ < kRequestAfter || Awaiting()) return nullptr;
  ++requests_;
  requested_at_ = now;
  before_request_ = std::exchange(unrequested_, 0);
  if (request_ == Request::Status) return kStatusRequest;
  ++position_requests_;
  position_answers_until_ = AnswerDeadline() + kLatePositionAnswer;
  return kPositionRequest;
}

void LinePacer::Answered(int status_answers, int position_answers) {
  if (status_answers + position_answers <= 0) return;
  // Either answer shows the terminal answers; a status answer is the one
  // kept, as a key never reads the same. The first settles the probe.
  if (status_answers > 0)
    request_ = Request::Status;
  else if (answering_ != Answering::Yes)
    request_ = Request::Position;
  if (answering_ == Answering::Unknown) Forget();
  answering_ = Answering::Yes;
  // Capped at the requests made, so that a stray answer cannot count ahead for a later request.
  position_answers_ = std::min(position_answers_ + position_answers, position_requests_);
  answers_ = std::min(answers_ + status_answers + position_answers, requests_);
}

Milliseconds LinePacer::RecheckAfter(Milliseconds now) const {
  if (queued_bytes_() > 0) return kQueueRecheck;
  Milliseconds wait = kIdleRecheck;
  if (answering_ == Answering::Yes) {
    if (Awaiting()) wait = AnswerDeadline() - now;
  } else {
    if (now < line_free_at_) wait = line_free_at_ - now;
    // While the probe is open its deadline may come first, and GiveUpLateProbe needs a call to
    // notice it.
    if (answering_ == Answering::Unknown) wait = std::min(wait, probe_deadline_ - now);
  }
  return std::max(wait, Milliseconds(0));
}

Milliseconds LinePacer::AnswersDueBy() const {
  if (!Awaiting()) return Milliseconds(0);
  return answering_ == Answering::Yes ? AnswerDeadline() : probe_deadline_;
}

int LinePacer::PositionAnswersDue(Milliseconds now) {
  // Past this time the missing answers are written off, so that an F3 with modifiers can be read
  // as a key again. The cap in Answered keeps the difference from going negative.
  if (now >= position_answers_until_) position_answers_ = position_requests_;
  return int(position_requests_ - position_answers_);
}

}  // namespace velmora::terminal

#include "console/ansi/line_pacer.h"

#include <algorithm>
#include <utility>

namespace velmora::terminal {

namespace {
constexpr Milliseconds kQueueRecheck{10};
constexpr long kMillisecondsPerByte = 5;  // 200 bytes a second, a 2400-baud line
}  // namespace

LinePacer::LinePacer(std::function<int()> queued_bytes, bool ask)
    : queued_bytes_(std::move(queued_bytes)), answering_(ask ? Answering::Unknown : Answering::No) {}

const char* LinePacer::Probe(Milliseconds now) {
  if (answering_ == Answering::No) return nullptr;
  ++requests_;
  probed_at_ = requested_at_ = now;
  before_request_ = 0;
  return kStatusRequest;
}

Milliseconds LinePacer::AnswerDeadline() const {
  return requested_at_ + kAnswerWait + Milliseconds(long(before_request_) * kMillisecondsPerByte);
}

bool LinePacer::Busy(Milliseconds now) {
  if (queued_bytes_() > 0) return true;
  if (answering_ == Answering::Unknown && Awaiting() && now - probed_at_ >= kFirstAnswerWait) {
    answering_ = Answering::No;
    Forget();
  }
  if (answering_ != Answering::Yes || !Awaiting()) return false;
  if (now < AnswerDeadline()) return true;
  Forget();  // lost on the way: carry on rather than wait for ever
  return false;
}

const char* LinePacer::Sent(std::size_t bytes, Milliseconds now) {
  unrequested_ += bytes;
  if (answering_ == Answering::No || unrequested_ < kRequestAfter) return nullptr;
  if (answering_ == Answering::Yes && Awaiting()) return nullptr;
  ++requests_;
  requested_at_ = now;
  before_request_ = std::exchange(unrequested_, 0);
  return kStatusRequest;
}

void LinePacer::Answered(int answers) {
  if (answers <= 0) return;
  answering_ = Answering::Yes;
  answers_ = std::min(answers_ + answers, requests_);
}

Milliseconds LinePacer::RecheckAfter(Milliseconds now) const {
  if (queued_bytes_() > 0) return kQueueRecheck;
  if (answering_ == Answering::Yes && Awaiting()) return std::max(AnswerDeadline() - now, Milliseconds(0));
  return kFirstAnswerWait;
}

}  // namespace velmora::terminal

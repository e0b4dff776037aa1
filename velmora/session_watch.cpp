#include "velmora/session_watch.h"

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

constexpr int kWarningMarks[] = {300, 180, 120, 60};  // seconds left
constexpr int kMarkCount = int(std::size(kWarningMarks));
constexpr Milliseconds kMessageLength{10000};
constexpr Milliseconds kIdleWarning{30000};
constexpr long long kUnknownFrom = 24 * 60 * 60;

constexpr int kNormal = 15;   // white on black, as the clock
constexpr int kLow = 14;      // yellow: five minutes or less
constexpr int kWarning = 12;  // light red

Milliseconds Seconds(long long seconds) { return Milliseconds(seconds * 1000); }

// Whole minutes, rounded up: "1 min" down to the last second.
long long MinutesLeft(Milliseconds remaining) { return (remaining.count() + 59999) / 60000; }

std::string Minutes(long long minutes) { return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes"); }

}  // namespace

SessionWatch::SessionWatch(const SessionLimits& limits, Milliseconds start) : last_input_(start) {
  if (limits.time_left_seconds > 0 && limits.time_left_seconds < kUnknownFrom)
    end_ = start + Seconds(limits.time_left_seconds);
  if (limits.idle_seconds > 0) idle_ = Seconds(limits.idle_seconds);
}

void SessionWatch::Input(Milliseconds now) {
  last_input_ = now;
  idle_warned_ = false;
}

// 30 seconds before the limit, or halfway to a shorter one.
Milliseconds SessionWatch::IdleWarningAt() const {
  return last_input_ + *idle_ - std::min(kIdleWarning, *idle_ / 2);
}

SessionWatch::Step SessionWatch::At(Milliseconds now) {
  Step step;
  if (end_ && Remaining(now) <= Milliseconds(0)) {
    step.ended = DoorExit::kTimeOut;
    return step;
  }
  if (idle_ && now - last_input_ >= *idle_) {
    step.ended = DoorExit::kIdleOut;
    return step;
  }
  if (end_) {
    // Marks passed together (a session that starts with 4 minutes) warn once.
    bool passed = false;
    while (marks_passed_ < kMarkCount && Remaining(now) <= Seconds(kWarningMarks[marks_passed_])) {
      ++marks_passed_;
      passed = true;
    }
    if (passed) {
      step.warn = true;
      message_until_ = now + kMessageLength;
    }
    if (message_until_ && now >= *message_until_) message_until_.reset();
  }
  if (idle_ && now >= IdleWarningAt()) {
    step.warn = step.warn || !idle_warned_;
    idle_warned_ = true;
    long long seconds = (last_input_ + *idle_ - now + Milliseconds(999)) / Milliseconds(1000);
    step.note = {"No key for a while: press one within " + std::to_string(seconds) + " s", kWarning};
  } else if (message_until_) {
    step.note = {"Only " + Minutes(MinutesLeft(Remaining(now))) + " left!", kWarning};
  } else if (end_) {
    long long minutes = MinutesLeft(Remaining(now));
    step.note = {"Time left: " + std::to_string(minutes) + " min", minutes <= 5 ? kLow : kNormal};
  }
  return step;
}

Milliseconds SessionWatch::NextChange(Milliseconds now) const {
  Milliseconds next = Milliseconds::max();
  auto consider = [&](Milliseconds moment) {
    if (moment > now) next = std::min(next, moment);
  };
  if (end_) {
    consider(*end_);
    // The next whole minute the remaining time drops to.
    Milliseconds remaining = Remaining(now);
    consider(now + (remaining - Seconds(60) * (MinutesLeft(remaining) - 1)));
    if (marks_passed_ < kMarkCount) consider(*end_ - Seconds(kWarningMarks[marks_passed_]));
  }
  if (message_until_) consider(*message_until_);
  if (idle_) {
    Milliseconds warning = IdleWarningAt(), limit = last_input_ + *idle_;
    consider(warning);
    consider(limit);
    // The countdown changes every second once the warning shows.
    if (now >= warning) consider(limit - ((limit - now - Milliseconds(1)) / Milliseconds(1000)) * Milliseconds(1000));
  }
  return next;
}

}  // namespace velmora

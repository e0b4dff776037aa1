#include "console/windows/speaker.h"

#include <windows.h>

namespace velmora::windows {

namespace {
// The caller waits for each tone's end before it starts the next, so a few
// waiting tones only come from clocks drifting apart.
constexpr size_t kMostWaiting = 4;
// Beep's range.
constexpr int kLowest = 37, kHighest = 32767;
}  // namespace

Speaker::Speaker() : worker_([this] { Run(); }) {}

Speaker::~Speaker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_one();
  worker_.join();
}

void Speaker::Start(int frequency, int milliseconds) {
  if (milliseconds <= 0) return;
  {
    std::lock_guard lock(mutex_);
    if (waiting_.size() >= kMostWaiting) return;
    waiting_.push_back({frequency, milliseconds});
  }
  wake_.notify_one();
}

void Speaker::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Tone tone = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    // Outside Beep's range the PC speaker is inaudible: silence of the same length.
    if (tone.frequency >= kLowest && tone.frequency <= kHighest)
      Beep(DWORD(tone.frequency), DWORD(tone.milliseconds));
    else
      ::Sleep(DWORD(tone.milliseconds));
    lock.lock();
  }
}

}  // namespace velmora::windows

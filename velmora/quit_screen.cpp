#include "velmora/quit_screen.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "toolkit/merrik.h"
#include "velmora/form_pages.h"

namespace velmora {

namespace {

constexpr int kFirstRow = 6;
constexpr int kHead = 79, kPair = 74, kTail = 76;  // white, light green, light red on red
constexpr int kFirstSweepColumn = 16, kLastSweepColumn = 63;
constexpr int kCycleMilliseconds = 700;
constexpr int kPausesPerCycle = 2 * 2 * (kLastSweepColumn - kFirstSweepColumn + 1);

// Banner columns first .. first + width - 1 on every banner row.
void DrawSlice(int first, int width, int attribute) {
  const auto& banner = ThankYouBanner();
  int status = 0;
  for (int r = 0; r < kThankYouRows; ++r)
    PrintAt(banner[r].substr(size_t(first - 1), size_t(width)), kFirstRow + r, first, attribute,
            status);
}

// Spreads the cycle's time over its pauses, so that a whole cycle takes
// kCycleMilliseconds whatever the rounding of a single pause.
class Pacer {
 public:
  void Pause() {
    int from = step_ * kCycleMilliseconds / kPausesPerCycle;
    ++step_;
    int to = step_ * kCycleMilliseconds / kPausesPerCycle;
    if (step_ == kPausesPerCycle) step_ = 0;
    AnimationPause(to - from);
  }

 private:
  int step_ = 0;
};

void Sweep(Pacer& pacer) {
  for (int c = kFirstSweepColumn; c <= kLastSweepColumn; ++c) {
    DrawSlice(c, 1, kHead);
    pacer.Pause();
    DrawSlice(c - 1, 2, kPair);
    pacer.Pause();
    DrawSlice(c - 3, 1, kTail);
  }
  for (int c = kLastSweepColumn; c >= kFirstSweepColumn; --c) {
    DrawSlice(c, 1, kHead);
    pacer.Pause();
    DrawSlice(std::min(c + 1, kLastSweepColumn - 1), 2, kPair);
    pacer.Pause();
    if (c <= kLastSweepColumn - 3) DrawSlice(c + 3, 1, kTail);
  }
}

}  // namespace

void QuitScreen() {
  int page = 5;
  PaintFormPage(page);
  std::string prompt = "Press ESC to exit";
  int foreground = 12, background = 0, where = 0;
  ShowMessageLine(prompt, foreground, background, where);
  Pacer pacer;
  // The key is looked for only between cycles; any key ends the screen.
  while (ReadKey().empty()) Sweep(pacer);
}

}  // namespace velmora

#include "velmora/quit_screen.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "toolkit/merrik.h"
#include "velmora/form_pages.h"

namespace velmora {

namespace {

constexpr int kBannerRows = 15, kBannerColumns = 63, kFirstRow = 6;
constexpr int kHead = 79, kPair = 74, kTail = 76;  // white, light green, light red on red
constexpr int kFirstSweepColumn = 16, kLastSweepColumn = 63;
constexpr int kCycleMilliseconds = 700;
constexpr int kPausesPerCycle = 2 * 2 * (kLastSweepColumn - kFirstSweepColumn + 1);

using Banner = std::array<std::string, kBannerRows>;

// The lettering as it reads, in UTF-8, and the column each row starts in.
struct BannerRow {
  int column;
  std::string_view text;
};
constexpr BannerRow kLettering[kBannerRows] = {
    {16, "╓──╥──┐ ╥  ┬ ╓──┐ ╓──┐ ╥ ┌     ╥     ┬ ╓──┐ ╥  ┬"},
    {19, "║    ╟──┤ ╟──┤ ║  │ ╟─┴┐    ║     │ ║  │ ║  │"},
    {19, "║    ╨  ┴ ╨  ┴ ╨  ┴ ╨  ┴    ╙─────┤ ╙──┘ ╙──┘"},
    {19, "║                                 │"},
    {19, "╨                           ╙─────┘"},
    {1, ""},
    {33, "╥──┐ ╓──┐ ╥──┐"},
    {33, "╟─   ║  │ ╟─┬┘"},
    {33, "╨    ╙──┘ ╨ ┴"},
    {1, ""},
    {20, "╓─────┐ ╥──┐ ╥──┐ ╥    ╥  ┬ ─╥─ ╓──┐ ╓──┐ ╥"},
    {20, "║     │ ╟──┘ ╟──┘ ║    ╙──┤  ║  ║  │ ║ ─┐ ║"},
    {20, "╟─────┤ ╨    ╨    ╨──┘ ╙──┘ ─╨─ ╨  ┴ ╙──┘ o"},
    {20, "║     │"},
    {20, "╨     ┴"},
};

// The lettering holds only ASCII and three-byte UTF-8 sequences.
std::string ToCp437(std::string_view text) {
  std::string result;
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      result += char(lead);
      ++i;
      continue;
    }
    char32_t code = char32_t(lead & 0x0F) << 12 | char32_t(text[i + 1] & 0x3F) << 6 |
                    char32_t(text[i + 2] & 0x3F);
    result += char(UnicodeToCp437(code).value_or('?'));
    i += 3;
  }
  return result;
}

const Banner& TheBanner() {
  static const Banner banner = [] {
    Banner rows;
    for (int r = 0; r < kBannerRows; ++r) {
      std::string row = std::string(size_t(kLettering[r].column - 1), ' ') +
                        ToCp437(kLettering[r].text);
      row.resize(kBannerColumns, ' ');
      rows[r] = row;
    }
    return rows;
  }();
  return banner;
}

// Banner columns first .. first + width - 1 on every banner row.
void DrawSlice(int first, int width, int attribute) {
  const Banner& banner = TheBanner();
  int status = 0;
  for (int r = 0; r < kBannerRows; ++r)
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

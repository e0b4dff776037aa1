/*
 * Draws the pieces that screens share, each straight onto the text page through the console calls:
 * a centred message line, the clock and a closing box. The wait loop redraws the clock on each
 * pass without input, and the exit screen builds its box through OPENWIND, which hands the work to
 * MAKEWIND. The page slots are global, so a second save to a slot replaces the first.
 */
#include "toolkit/merrik.h"

#include "console/console.h"
#include "console/text_rules.h"
#include "toolkit/makewind.h"

namespace velmora {

std::array<ScreenBlock, 3> ScreenBuffer{};

namespace {

const char kCreditLine[] = "Velmora - network application for BBS sysops";
constexpr int kClockAttribute = 15;
constexpr int kLongestMessage = 78;  // columns 2-79

}  // namespace

void ShowMessageLine(std::string& text, int& foreground, int& background, int& where) {
  // Background in the high four bits, foreground in the low four: 1 and 11 give 27.
  int attribute = (background * 16 + foreground) & 0xFF;
  int row = where > 0 ? 2 : 24;
  int status = 0;
  PrintAt(std::string(76, ' '), row, 3, attribute, status);
  if (text.empty()) text = kCreditLine;
  // A longer text than any caller passes is cut so that it stays in columns 2-79.
  std::string shown = text.substr(0, kLongestMessage);
  // Centred so that the text always starts in an even column.
  int column = 40 - 2 * ((int(shown.size()) + 1) / 4);
  // Ten characters start at 40 - 2 * (11 / 4) = 36, and the full 78 at column 2.
  PrintAt(shown, row, column, attribute, status);
  where = 0;
}

void ShowClock() {
  int hour = int(ReadNumber(TimeText().substr(0, 2)));
  std::string clock;
  if (hour < 12) {
    clock = TimeText() + " AM";
  } else {
    std::string time = TimeText();
    // For 13:05:09 the hour becomes 1 and the last six characters, :05:09, follow it.
    clock = NumberText(hour - 12) + time.substr(time.size() - 6) + " PM";
  }
  int status = 0;
  PrintAt(clock, 25, 5, kClockAttribute, status);
  PrintAt(DateText(), 25, 67, kClockAttribute, status);
}

void WaitKeyOrClick() {
  int left = 0, right = 0;
  for (;;) {
    MousePressCounts(left, right);
    if (left > 0 || right > 0) return;
    std::string key = ReadKey();
    ShowClock();
    if (!key.empty()) return;
  }
}

void ExitScreen() {
  SetTextMode();
  ClearScreen();
  int ignored = 0, top = 13, left = 37, bottom = 13, right = 42, style = 2;
  int foreground = 11, background = 1, grow = 0, shadow = 1, status = 0;
  std::string title;
  OPENWIND(ignored, top, left, bottom, right, style, foreground, background, grow, shadow, title,
           status);
  // Columns 38-41 of the box's 37-42, so one blank stays on either side.
  PrintAt("Bye!", 13, 38, 31, status);
  AnimationPause(0);  // shows the box before the program unwinds
  throw ProgramExit{0};
}

void OPENWIND(int&, int& top, int& left, int& bottom, int& right, int& style, int& foreground,
              int& background, int& grow, int& shadow, std::string& title, int& status) {
  status = 1;
  // The references go straight through, so the caller finds grow set to 0, and shadow too when the
  // window starts left of column 4.
  MAKEWIND(top, left, bottom, right, style, foreground, background, grow, shadow, title, status);
}

// A slot number outside 0-2 is ignored.
void SaveScreen(int slot) {
  if (slot < 0 || slot >= int(ScreenBuffer.size())) return;
  int status = 0;
  CopyScreenToBuffer(ScreenBuffer[slot], status);
}

void RestoreScreen(int slot) {
  if (slot < 0 || slot >= int(ScreenBuffer.size())) return;
  int status = 0;
  CopyBufferToScreen(ScreenBuffer[slot], status);
}

}  // namespace velmora

#pragma once
// Running pop-up lists on the headless device and reading what they showed.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_device.h"
#include "tests/unit/page_probe.h"
#include "toolkit/poplist.h"
#include "toolkit/popmenu.h"

namespace velmora {

// Records the page and the pointer each time a scripted event is handed to
// the program. With a delay on every event, a record shows what the list
// looked like after the previous event had been handled.
class SnapshotDevice : public HeadlessDevice {
 public:
  std::optional<InputEvent> PollEvent() override {
    std::optional<InputEvent> event = HeadlessDevice::PollEvent();
    if (event) {
      if (before_event) before_event(int(pages.size()));
      pages.push_back(Page().cells());
      pointers.push_back(last_pointer());
    }
    return event;
  }
  std::function<void(int)> before_event;  // called with the event's number
  std::vector<ScreenBlock> pages;
  std::vector<std::optional<PointerCell>> pointers;
};

constexpr Milliseconds kStep(20);
// Long enough for a refusal beep to have sounded: a key that comes sooner
// cuts the beep short.
constexpr Milliseconds kAfterBeep(300);

inline std::string ExtendedKey(int scan) { return std::string(1, '\0') + char(scan); }
const std::string kEnterKey = "\r", kEscKey = "\x1B";
const std::string kDownKey = ExtendedKey(80), kUpKey = ExtendedKey(72);
const std::string kPgDnKey = ExtendedKey(81), kPgUpKey = ExtendedKey(73);
const std::string kHomeKey = ExtendedKey(71), kEndKey = ExtendedKey(79);

inline void Script(HeadlessDevice& device, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) device.Key(key, kStep);
}

struct ListCall {
  std::string title;
  int visible = 1;
  std::vector<std::string> items;
  int foreground = 15, background = 1, title_foreground = 10, title_background = 1;
  std::string position = "4:22";
  int shadow = 0, selection = 1, cancelled = 99;
  int count = 0;  // 0: the number of items

  void Run() {
    if (count == 0) count = int(items.size());
    POPLIST(title, visible, count, items, foreground, background, title_foreground,
            title_background, position, shadow, selection, cancelled);
  }
  void RunMenu() {
    if (count == 0) count = int(items.size());
    int reserved = 1;
    POPMENU(title, count, items, reserved, foreground, background, title_foreground,
            title_background, position, shadow, selection, cancelled);
  }
  int bar_attribute() const { return (foreground & 7) * 16 + background; }
  int window_attribute() const { return background * 16 + foreground; }
};

// The text on the row that carries the bar colours in column left, or "".
inline std::string BarText(const ScreenBlock& page, int top, int bottom, int left, int width,
                           int bar_attribute) {
  for (int row = top; row <= bottom; ++row) {
    Cell cell = page[(row - 1) * kColumns + left - 1];
    if (CellAttribute(cell) != bar_attribute) continue;
    std::string text;
    for (int c = left; c < left + width; ++c) text += char(CellCode(page[(row - 1) * kColumns + c - 1]));
    return text;
  }
  return "";
}

inline std::string RowText(const ScreenBlock& page, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += char(CellCode(page[(row - 1) * kColumns + c - 1]));
  return text;
}

inline bool IsRefusalBeep(const std::vector<ToneRecord>& tones, size_t from = 0) {
  return tones.size() >= from + 3 && tones[from].frequency == 1000 && tones[from].ticks == 1 &&
         tones[from + 1].frequency == 1500 && tones[from + 1].ticks == 2 &&
         tones[from + 2].frequency == 500 && tones[from + 2].ticks == 1;
}

inline std::vector<std::string> MailerEntries() {
  return {
      "Frontdoor   version(s) 1.99c & lower ", "FrontDoor   version(s) 2.01 & higher ",
      "Dutchie     version(s) 2.90c         ", "Binkleyterm version(s) 2.1 & higher  ",
      "D'Bridge    version(s) 1.3 & lower   ", "TIMS                                 ",
      "Binkleyterm version(s) 2.0           ", "Dutchie     version(s) 2.90b         ",
      "Opus        version(s) 1.1           ", "InterMail                            ",
      "Seadog                               ", "Opus        version(s) 1.03          ",
      "Fido        version(s) 12M or higher ", "Tabby                                ",
      "D'Bridge    version(s) 1.30          ", "FrontDoor   version(s) 1.99b, 2.00   ",
      "",
  };
}

const std::string kMailerTitle = "  What Front End Mailer do you use?  ";

}  // namespace velmora

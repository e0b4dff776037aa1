// Console input records as key results and mouse events.
#include "console/windows/console_input.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::windows {
namespace {

// The defaults describe a plain press: key down, once, with no Shift, Ctrl or Alt held.
INPUT_RECORD KeyRecord(WORD virtual_key, WORD scan, wchar_t character, bool down = true, WORD repeat = 1,
                       DWORD control = 0) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  key.bKeyDown = down;
  key.wRepeatCount = repeat;
  key.wVirtualKeyCode = virtual_key;
  key.wVirtualScanCode = scan;
  key.uChar.UnicodeChar = character;
  key.dwControlKeyState = control;
  return record;
}

// The position is a console cell counted from 0, and the buttons are those held after the event. A
// release therefore shows only as a bit that is gone, and flags of 0 mean that a button changed.
INPUT_RECORD MouseRecord(SHORT x, SHORT y, DWORD buttons, DWORD flags) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition = COORD{x, y};
  record.Event.MouseEvent.dwButtonState = buttons;
  record.Event.MouseEvent.dwEventFlags = flags;
  return record;
}

// The page starts at the console's cell (5, 2): column x - 4, row y - 1.
ConsoleInput Reader() {
  // The pair is the row first and then the column, both from 1: cell (5, 2) gives (1, 1) and cell
  // (14, 6) gives (5, 10).
  return ConsoleInput([](int x, int y) { return std::pair{y - 1, x - 4}; });
}

// One reader takes the whole sequence, because what a record means can depend on those before it,
// as with held buttons and digits typed with Alt. Each call starts with a new reader, so nothing
// carries over between checks.
std::deque<InputEvent> Events(const std::vector<INPUT_RECORD>& records) {
  ConsoleInput reader = Reader();
  std::deque<InputEvent> events;
  for (const INPUT_RECORD& record : records) reader.Take(record, events);
  return events;
}

// The bar after each key tells one extended key of two bytes from two keys of one byte. An empty
// result means that no event came at all.
std::string Keys(const std::vector<INPUT_RECORD>& records) {
  std::string keys;
  for (const InputEvent& event : Events(records)) {
    EXPECT_EQ(event.kind, InputEvent::Kind::Key);
    keys += event.key + "|";
  }
  return keys;
}

TEST(ConsoleKeys, KeyPressesGiveThePcKeyResults) {
  struct Case {
    const char* what;
    INPUT_RECORD record;
    // Extended results begin with a zero byte. They are built with an explicit length, as a plain
    // C string would end before its first character.
    std::string result;
  } cases[] = {
      {"letter", KeyRecord('A', 0x1E, L'a'), "a"},
      {"Enter", KeyRecord(VK_RETURN, 0x1C, L'\r'), "\r"},
      {"Backspace", KeyRecord(VK_BACK, 0x0E, L'\b'), "\b"},
      {"Esc with its character", KeyRecord(VK_ESCAPE, 0x01, 27), "\x1b"},
      {"Esc without one", KeyRecord(VK_ESCAPE, 0x01, 0), "\x1b"},
      {"Enter without one", KeyRecord(VK_RETURN, 0x1C, 0), "\r"},
      {"Up", KeyRecord(VK_UP, 0x48, 0), std::string("\0\x48", 2)},
      {"Page Down", KeyRecord(VK_NEXT, 0x51, 0), std::string("\0\x51", 2)},
      {"Home without a scan code", KeyRecord(VK_HOME, 0, 0), std::string("\0\x47", 2)},
      {"End without a scan code", KeyRecord(VK_END, 0, 0), std::string("\0\x4F", 2)},
      {"F1", KeyRecord(VK_F1, 0x3B, 0), std::string("\0\x3B", 2)},
      {"F11, as the PC's 133", KeyRecord(VK_F11, 0x57, 0), std::string("\0\x85", 2)},
      {"F12, as the PC's 134", KeyRecord(VK_F12, 0x58, 0), std::string("\0\x86", 2)},
      {"Tab", KeyRecord(VK_TAB, 0x0F, L'\t'), "\t"},
      {"Shift+Tab, the back tab", KeyRecord(VK_TAB, 0x0F, L'\t', true, 1, SHIFT_PRESSED), std::string("\0\x0F", 2)},
      {"Ctrl+A", KeyRecord('A', 0x1E, 1, true, 1, LEFT_CTRL_PRESSED), "\x01"},
      {"u with diaeresis as code 129", KeyRecord(0xBA, 0x1A, L'\u00FC'), "\x81"},
      {"pound sign as code 156", KeyRecord(0, 0, L'\u00A3'), "\x9C"},
  };
  // An extended key gives 0 and its scan code, as Up gives 0, 0x48. Home and End must give theirs
  // from the virtual key when the scan code is 0, and F11 and F12 give numbers other than their
  // scan codes.
  for (const Case& c : cases) EXPECT_EQ(Keys({c.record}), c.result + "|") << c.what;
}

TEST(ConsoleKeys, ReleasesModifiersAndUnknownCharactersGiveNothing) {
  // The records go through one reader together, so a modifier's press must not leave anything
  // behind that turns a later record into a key.
  EXPECT_EQ(Keys({KeyRecord('A', 0x1E, L'a', false),
                  KeyRecord(VK_SHIFT, 0x2A, 0),
                  KeyRecord(VK_CONTROL, 0x1D, 0),
                  KeyRecord(VK_MENU, 0x38, 0),
                  KeyRecord(0, 0, 0),
                  KeyRecord(0, 0, L'\u20AC')}),  // the euro sign has no code
            "");
}

TEST(ConsoleKeys, GlyphsWithAControlCodeAreNotThatKey) {
  // Code page 437 has glyphs at the places of control codes too. Converting these characters by
  // that table alone would turn a typed arrow into 27 and so into Esc. A surrogate half is no
  // character by itself and gives nothing.
  EXPECT_EQ(Keys({KeyRecord(VK_PACKET, 0, L'\u2190'),     // left arrow, code 27: not Esc
                  KeyRecord(VK_PACKET, 0, L'\u266A'),     // eighth note, code 13: not Enter
                  KeyRecord(VK_PACKET, 0, L'\u25D8'),     // inverse bullet, code 8: not Backspace
                  KeyRecord(VK_PACKET, 0, 0xD83D),         // the halves of a surrogate pair
                  KeyRecord(VK_PACKET, 0, 0xDE00)}),
            "");
}

TEST(ConsoleKeys, AltGivesExtendedKeysExceptAsAltGrOrWithKeypadDigits) {
  // Windows reports AltGr as right Alt together with left Ctrl, so an Alt bit alone does not make
  // an extended key.
  constexpr DWORD kAlt = LEFT_ALT_PRESSED, kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
  // Alt+A is the PC's 0, 30; AltGr+Q on a German keyboard is "@".
  EXPECT_EQ(Keys({KeyRecord('A', 0x1E, L'a', true, 1, kAlt)}), std::string("\0\x1E|", 3));
  // The character of the keyboard layout wins here; taken as Alt+Q it would have been 0, 0x10.
  EXPECT_EQ(Keys({KeyRecord('Q', 0x10, L'@', true, 1, kAltGr)}), "@|");
  // Alt held, keypad 1, 2, 9 (without and with Num Lock), Alt released with
  // the character: only the character, not End, Down and Page Up.
  EXPECT_EQ(Keys({KeyRecord(VK_MENU, 0x38, 0, true, 1, kAlt),
                  KeyRecord(VK_END, 0x4F, 0, true, 1, kAlt),
                  KeyRecord(VK_END, 0x4F, 0, false, 1, kAlt),
                  KeyRecord(VK_NUMPAD2, 0x50, 0, true, 1, kAlt | NUMLOCK_ON),
                  KeyRecord(VK_PRIOR, 0x49, 0, true, 1, kAlt),
                  KeyRecord(VK_MENU, 0x38, L'\u00FC', false)}),
            "\x81|");
  // The grey arrow keys with Alt stay keys.
  EXPECT_EQ(Keys({KeyRecord(VK_UP, 0x48, 0, true, 1, kAlt | ENHANCED_KEY)}), std::string("\0\x48|", 3));
}

TEST(ConsoleKeys, ARepeatedKeyComesAsOftenAsItRepeats) {
  // One record with a count of 3 becomes three separate keys. The length of 9 is three times two
  // bytes and a bar.
  EXPECT_EQ(Keys({KeyRecord(VK_DOWN, 0x50, 0, true, 3)}), std::string("\0\x50|\0\x50|\0\x50|", 9));
}

TEST(ConsoleMouse, PressesComeOnceAtThePageCellWithTheirButton) {
  // Seven records give four events. The move with the button held is a move and not a second
  // press, the double click counts as an ordinary press, and the two releases and the wheel give
  // nothing.
  std::deque<InputEvent> events = Events({
      MouseRecord(14, 6, FROM_LEFT_1ST_BUTTON_PRESSED, 0),                     // left down
      MouseRecord(15, 6, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED),           // dragged
      MouseRecord(15, 6, 0, 0),                                                // released
      MouseRecord(15, 6, FROM_LEFT_1ST_BUTTON_PRESSED, DOUBLE_CLICK),          // the second click
      MouseRecord(15, 6, 0, 0),
      MouseRecord(20, 9, RIGHTMOST_BUTTON_PRESSED, 0),                         // right down
      MouseRecord(20, 9, RIGHTMOST_BUTTON_PRESSED, MOUSE_WHEELED),             // wheel: nothing
  });
  // The checks below index up to 3, so a wrong count has to stop the test here.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, InputEvent::Kind::MousePress);
  EXPECT_EQ(events[0].button, 0);
  // Cell (14, 6) is row 6 - 1 = 5 and column 14 - 4 = 10 of the page.
  EXPECT_EQ(events[0].row, 5);
  EXPECT_EQ(events[0].column, 10);
  EXPECT_EQ(events[1].kind, InputEvent::Kind::MouseMove);
  EXPECT_EQ(events[1].column, 11);
  EXPECT_EQ(events[2].kind, InputEvent::Kind::MousePress);
  EXPECT_EQ(events[2].button, 0);
  EXPECT_EQ(events[3].kind, InputEvent::Kind::MousePress);
  // The right button is number 1, the left one 0.
  EXPECT_EQ(events[3].button, 1);
  EXPECT_EQ(events[3].row, 8);
  EXPECT_EQ(events[3].column, 16);
}

}  // namespace
}  // namespace velmora::windows

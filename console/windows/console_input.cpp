#include "console/windows/console_input.h"

#include <string>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace velmora::windows {

namespace {

constexpr DWORD kLeftButton = FROM_LEFT_1ST_BUTTON_PRESSED;
constexpr DWORD kRightButton = RIGHTMOST_BUTTON_PRESSED;

bool LoneModifier(WORD virtual_key) {
  switch (virtual_key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_CAPITAL: case VK_NUMLOCK:
    case VK_SCROLL: case VK_LWIN: case VK_RWIN: case VK_APPS:
      return true;
    default:
      return false;
  }
}

// Keys that carry a character on the PC even where the console leaves it
// out of the record.
char ControlCharacter(WORD virtual_key) {
  switch (virtual_key) {
    case VK_ESCAPE: return 27;
    case VK_RETURN: return 13;
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    default: return 0;
  }
}

// The PC scan code of a key whose record came without one.
int ScanCodeOf(WORD virtual_key) {
  switch (virtual_key) {
    case VK_HOME: return scan::kHome;
    case VK_UP: return scan::kUp;
    case VK_PRIOR: return scan::kPageUp;
    case VK_LEFT: return scan::kLeft;
    case VK_RIGHT: return scan::kRight;
    case VK_END: return scan::kEnd;
    case VK_DOWN: return scan::kDown;
    case VK_NEXT: return scan::kPageDown;
    case VK_INSERT: return scan::kInsert;
    case VK_DELETE: return scan::kDelete;
    default:
      if (virtual_key >= VK_F1 && virtual_key <= VK_F10) return scan::kF1 + (virtual_key - VK_F1);
      return 0;
  }
}

// The key's scan code as the PC's BIOS gives it: F11 and F12 come as 133
// and 134 there, not as their keyboard codes 87 and 88.
int PcScanCode(const KEY_EVENT_RECORD& key) {
  if (key.wVirtualKeyCode == VK_F11) return scan::kF11;
  if (key.wVirtualKeyCode == VK_F12) return scan::kF12;
  return key.wVirtualScanCode != 0 ? key.wVirtualScanCode : ScanCodeOf(key.wVirtualKeyCode);
}

// Alt without Ctrl: Ctrl+Alt is AltGr, which gives characters.
bool AltHeld(const KEY_EVENT_RECORD& key) {
  DWORD state = key.dwControlKeyState;
  return (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) && !(state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED));
}

// A digit key of the numeric keypad, typed with Alt to give a character by
// its code; the console sends that character with Alt's release.
bool AltCodeDigit(const KEY_EVENT_RECORD& key) {
  if (!AltHeld(key) || (key.dwControlKeyState & ENHANCED_KEY)) return false;
  WORD virtual_key = key.wVirtualKeyCode;
  if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD9) return true;
  switch (virtual_key) {
    case VK_INSERT: case VK_END: case VK_DOWN: case VK_NEXT: case VK_LEFT:
    case VK_CLEAR: case VK_RIGHT: case VK_HOME: case VK_UP: case VK_PRIOR:
      return true;
    default:
      return false;
  }
}

// A character as the PC's key result; a glyph whose code is a control code
// (the left arrow is 27) must not act as that key.
std::string CharacterResult(char32_t character) {
  if (character <= 127) return std::string(1, char(character));
  std::optional<unsigned char> code = UnicodeToCp437(character);
  return code && *code >= 32 ? std::string(1, char(*code)) : "";
}

// The key result of a key press, or "" for a key the PC gives nothing for.
std::string KeyResult(const KEY_EVENT_RECORD& key) {
  char32_t character = key.uChar.UnicodeChar;
  if (AltCodeDigit(key)) return "";
  int scan = PcScanCode(key);
  // Alt with a key is an extended key on the PC: character 0, the scan code.
  if (character != 0 && AltHeld(key) && scan > 0 && scan <= 255) return ExtendedKey(scan);
  // Shift+Tab is the PC's back tab, 0 and 15, not a tab.
  if (key.wVirtualKeyCode == VK_TAB && (key.dwControlKeyState & SHIFT_PRESSED)) return ExtendedKey(scan::kBackTab);
  if (character != 0) return CharacterResult(character);
  if (LoneModifier(key.wVirtualKeyCode)) return "";
  if (char control = ControlCharacter(key.wVirtualKeyCode)) return std::string(1, control);
  if (scan <= 0 || scan > 255) return "";
  return ExtendedKey(scan);
}

}  // namespace

void ConsoleInput::Take(const INPUT_RECORD& record, std::deque<InputEvent>& events) {
  if (record.EventType == KEY_EVENT) TakeKey(record.Event.KeyEvent, events);
  else if (record.EventType == MOUSE_EVENT) TakeMouse(record.Event.MouseEvent, events);
}

void ConsoleInput::TakeKey(const KEY_EVENT_RECORD& key, std::deque<InputEvent>& events) {
  std::string result;
  if (key.bKeyDown) result = KeyResult(key);
  else if (key.wVirtualKeyCode == VK_MENU && key.uChar.UnicodeChar != 0) result = CharacterResult(key.uChar.UnicodeChar);
  if (result.empty()) return;
  for (WORD repeat = key.wRepeatCount == 0 ? 1 : key.wRepeatCount; repeat > 0; --repeat) {
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = result;
    events.push_back(std::move(event));
  }
}

void ConsoleInput::TakeMouse(const MOUSE_EVENT_RECORD& mouse, std::deque<InputEvent>& events) {
  if (mouse.dwEventFlags & (MOUSE_WHEELED | MOUSE_HWHEELED)) return;
  auto [row, column] = page_cell_(mouse.dwMousePosition.X, mouse.dwMousePosition.Y);
  InputEvent event;
  event.row = row;
  event.column = column;
  DWORD pressed = mouse.dwButtonState & ~buttons_;
  buttons_ = mouse.dwButtonState;
  if (mouse.dwEventFlags & MOUSE_MOVED) {
    event.kind = InputEvent::Kind::MouseMove;
    events.push_back(event);
  }
  for (auto [button, bit] : {std::pair{0, kLeftButton}, std::pair{1, kRightButton}}) {
    if (!(pressed & bit)) continue;
    event.kind = InputEvent::Kind::MousePress;
    event.button = button;
    events.push_back(event);
  }
}

}  // namespace velmora::windows

#include "console/windows/console_input.h"

#include <string>

#include "console/cp437.h"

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
    case VK_HOME: return 71;
    case VK_UP: return 72;
    case VK_PRIOR: return 73;
    case VK_LEFT: return 75;
    case VK_RIGHT: return 77;
    case VK_END: return 79;
    case VK_DOWN: return 80;
    case VK_NEXT: return 81;
    case VK_INSERT: return 82;
    case VK_DELETE: return 83;
    default:
      if (virtual_key >= VK_F1 && virtual_key <= VK_F10) return 59 + (virtual_key - VK_F1);
      return 0;
  }
}

// The key result of a key press, or "" for a key the PC gives nothing for.
std::string KeyResult(const KEY_EVENT_RECORD& key) {
  char32_t character = key.uChar.UnicodeChar;
  if (character >= 1 && character <= 127) return std::string(1, char(character));
  if (character > 127) {
    std::optional<unsigned char> code = UnicodeToCp437(character);
    return code ? std::string(1, char(*code)) : "";
  }
  if (LoneModifier(key.wVirtualKeyCode)) return "";
  if (char control = ControlCharacter(key.wVirtualKeyCode)) return std::string(1, control);
  int scan = key.wVirtualScanCode != 0 ? key.wVirtualScanCode : ScanCodeOf(key.wVirtualKeyCode);
  if (scan <= 0 || scan > 255) return "";
  return std::string{'\0', char(scan)};
}

}  // namespace

void ConsoleInput::Take(const INPUT_RECORD& record, std::deque<InputEvent>& events) {
  if (record.EventType == KEY_EVENT) TakeKey(record.Event.KeyEvent, events);
  else if (record.EventType == MOUSE_EVENT) TakeMouse(record.Event.MouseEvent, events);
}

void ConsoleInput::TakeKey(const KEY_EVENT_RECORD& key, std::deque<InputEvent>& events) {
  if (!key.bKeyDown) return;
  std::string result = KeyResult(key);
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

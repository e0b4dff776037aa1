#pragma once
// Console input records as the program's input events: keys as the PC's
// BIOS gives them (a character, or character 0 and the scan code), mouse
// moves and presses at page cells.
#include <windows.h>

#include <deque>
#include <functional>
#include <utility>

#include "console/device.h"

namespace velmora::windows {

class ConsoleInput {
 public:
  // Where a console cell (0-based buffer coordinates) lies on the page:
  // 1-based row and column, clamped to the page.
  using PageCellOf = std::function<std::pair<int, int>(int x, int y)>;

  explicit ConsoleInput(PageCellOf page_cell) : page_cell_(std::move(page_cell)) {}

  // Appends the events of one record; key releases, lone modifier keys and
  // wheel turns give none. A window-size record gives none either: the
  // device asks the console for its size itself.
  void Take(const INPUT_RECORD& record, std::deque<InputEvent>& events);

 private:
  void TakeKey(const KEY_EVENT_RECORD& key, std::deque<InputEvent>& events);
  void TakeMouse(const MOUSE_EVENT_RECORD& mouse, std::deque<InputEvent>& events);

  PageCellOf page_cell_;
  DWORD buttons_ = 0;  // the buttons down at the last mouse record
};

}  // namespace velmora::windows

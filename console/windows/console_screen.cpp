/*
 * Draws a page of cells into a console screen buffer, sending only what differs from the last
 * present. TakeSize records the window's size and corner; when either changes it resets view_ and
 * empties shown_, which marks the console's content as unknown. Present then chooses a view,
 * clears the window if the view is new, and goes on to the cells and the cursor unless the window
 * is too small. Drawing and PageCell share the same corner, origin and hidden rows, so their
 * arithmetic must change together.
 */
#include "console/windows/console_screen.h"

#include <algorithm>

#include "console/cp437.h"

namespace velmora::windows {

namespace {

constexpr WORD kBlack = 0x00, kNoticeColours = 0x07;

CHAR_INFO ConsoleCell(Cell cell) {
  CHAR_INFO shown{};
  shown.Char.UnicodeChar = WCHAR(Cp437ToUnicode(CellCode(cell)));
  shown.Attributes = CellAttribute(cell);
  return shown;
}

bool Same(const CHAR_INFO& a, const CHAR_INFO& b) {
  return a.Char.UnicodeChar == b.Char.UnicodeChar && a.Attributes == b.Attributes;
}

}  // namespace

bool ConsoleScreen::TakeSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return false;
  // Both edges of srWindow are inclusive: 0 to 79 is 80 columns.
  int columns = info.srWindow.Right - info.srWindow.Left + 1;
  int lines = info.srWindow.Bottom - info.srWindow.Top + 1;
  // A buffer larger than the window scrolls: it is cut down to the window.
  if (info.dwSize.X != columns || info.dwSize.Y != lines) {
    if (SetConsoleScreenBufferSize(buffer_, COORD{SHORT(columns), SHORT(lines)})) {
      // The window now covers the whole buffer, so its corner is the buffer's. If the cut fails,
      // the old corner stays and all drawing is offset by it.
      info.srWindow.Left = info.srWindow.Top = 0;
    }
  }
  bool changed = columns != columns_ || lines != lines_ || info.srWindow.Left != left_ || info.srWindow.Top != top_;
  columns_ = columns;
  lines_ = lines;
  left_ = info.srWindow.Left;
  top_ = info.srWindow.Top;
  if (changed) {
    view_ = PageView::None;
    shown_.clear();
  }
  return changed;
}

std::pair<int, int> ConsoleScreen::PageCell(int x, int y) const {
  auto clamp = [](int value, int high) { return std::clamp(value, 1, high); };
  // Undoes the offsets of DrawCells. With top_ 0, origin_.row 5 and no hidden rows, y 5 gives row
  // 1, and y 3 gives -1, clamped to 1.
  return {clamp(y - top_ - origin_.row + 1 + HiddenRows(view_), kRows), clamp(x - left_ - origin_.column + 1, kColumns)};
}

void ConsoleScreen::Present(const TextPage& page, std::optional<PointerCell> pointer) {
  if (columns_ == 0) TakeSize();
  PageView view = ChoosePageView(columns_, lines_, page.cells());
  if (view != view_) {
    view_ = view;
    origin_ = PageOriginIn(view, columns_, lines_);
    // Clear blanks the cells, so a comparison with the old shown_ would leave unchanged ones
    // black.
    shown_.clear();
    Clear();
    if (view == PageView::TooSmall) DrawNotice(page.cells());
  }
  if (view_ == PageView::TooSmall) return;
  DrawCells(page, pointer);
  PlaceCursor(page);
}

void ConsoleScreen::Clear() {
  DWORD count = DWORD(columns_) * DWORD(lines_), done = 0;
  COORD start{left_, top_};
  FillConsoleOutputCharacterW(buffer_, L' ', count, start, &done);
  FillConsoleOutputAttribute(buffer_, kBlack, count, start, &done);
}

void ConsoleScreen::DrawNotice(const ScreenBlock& page) {
  DWORD filled = 0;  // the count is not optional
  FillConsoleOutputAttribute(buffer_, kNoticeColours, DWORD(columns_) * DWORD(lines_), COORD{left_, top_}, &filled);
  std::array<std::string, 3> notice = TooSmallNotice(columns_, lines_, page);
  int top = lines_ > 3 ? lines_ / 2 - 1 : 0;
  for (int i = 0; i < 3 && top + i < lines_; ++i) {
    std::wstring text(notice[i].begin(), notice[i].end());
    DWORD length = DWORD(std::min<size_t>(text.size(), size_t(columns_))), done = 0;
    COORD at{SHORT(left_ + (columns_ - int(length)) / 2), SHORT(top_ + top + i)};
    WriteConsoleOutputCharacterW(buffer_, text.data(), length, at, &done);
  }
}

// Each row's changed cells go out as one rectangle, from the first changed
// cell to the last.
void ConsoleScreen::DrawCells(const TextPage& page, std::optional<PointerCell> pointer) {
  std::vector<CHAR_INFO>& wanted = wanted_;
  wanted.resize(kCells);
  for (int index = 0; index < kCells; ++index) wanted[size_t(index)] = ConsoleCell(page.cells()[size_t(index)]);
  if (pointer) {
    // Changed before the comparison, so the cell the pointer leaves differs from shown_ and gets
    // its own colours back.
    CHAR_INFO& cell = wanted[size_t((pointer->row - 1) * kColumns + pointer->column - 1)];
    cell.Attributes = PointerAttribute(static_cast<unsigned char>(cell.Attributes));
  }
  bool all = shown_.empty();
  int first_row = HiddenRows(view_);
  for (int row = first_row; row < kRows; ++row) {
    int first = kColumns, last = -1;
    for (int column = 0; column < kColumns; ++column) {
      size_t index = size_t(row * kColumns + column);
      if (all || !Same(wanted[index], shown_[index])) {
        first = std::min(first, column);
        last = column;
      }
    }
    if (last < 0) continue;
    SHORT y = SHORT(top_ + origin_.row + row - first_row);
    SMALL_RECT area{SHORT(left_ + origin_.column + first), y, SHORT(left_ + origin_.column + last), y};
    // The source cell keeps its row in the full page; only the target area moves up by the hidden
    // rows.
    WriteConsoleOutputW(buffer_, wanted.data(), COORD{kColumns, kRows}, COORD{SHORT(first), SHORT(row)}, &area);
  }
  shown_.swap(wanted);
}

// The console's cursor (hidden) follows where the user works, for screen
// readers; without a focus it waits at the page's first cell.
void ConsoleScreen::PlaceCursor(const TextPage& page) {
  // A focus in a hidden row goes to the first visible one: with one hidden row, focus row 1
  // becomes 2.
  int row = page.focus_row() > HiddenRows(view_) ? page.focus_row() : 1 + HiddenRows(view_);
  int column = page.focus_row() > 0 ? page.focus_column() : 1;
  COORD at{SHORT(left_ + origin_.column + column - 1), SHORT(top_ + origin_.row + row - 1 - HiddenRows(view_))};
  if (cursor_placed_ && at.X == cursor_.X && at.Y == cursor_.Y) return;
  cursor_placed_ = SetConsoleCursorPosition(buffer_, at);
  cursor_ = at;
}

}  // namespace velmora::windows

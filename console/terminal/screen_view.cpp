#include "console/terminal/screen.h"

#include "console/terminal/curses.h"

// The page on the terminal: which view fits the window, where the page
// stands in it, and the border and notice written there; the cells are the
// painter's (console/ansi/page_painter.h).
namespace velmora::terminal {

std::pair<int, int> TerminalScreen::PageCell(int row, int column) const {
  auto clamp = [](int value, int high) { return value < 1 ? 1 : value > high ? high : value; };
  return {clamp(row - origin_row_ + row_offset(), kRows), clamp(column - origin_column_, kColumns)};
}

void TerminalScreen::Render() {
  PageView view = ChoosePageView(columns_, lines_, painter_.page());
  if (view != view_) {
    // Curses clears the screen; its idea of the screen is stale by now, so
    // it starts afresh. The page is centred in a larger window, on black.
    view_ = view;
    painter_.Invalidate();
    HandToCurses();
    werase(stdscr);
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    // Curses limits scrolling to the rows it knows of; the final page printed
    // on the normal screen needs all of them.
    // Curses resets the palette as it starts again after a suspend.
    out_.Write(Capability("csr", 0, lines_ - 1) + palette_.palette_set());
    PageOrigin origin = PageOriginIn(view, columns_, lines_);
    if (origin.row != origin_row_ || origin.column != origin_column_) {
      origin_row_ = origin.row;
      origin_column_ = origin.column;
      painter_.Setup(palette_.inks(), ReadCursorCodes());
    }
    painter_.SetTerminal(lines_, columns_, wraps_at_margin_, origin_row_, origin_column_, row_offset());
    if (view == PageView::TooSmall) {
      DrawNotice();
      return;
    }
    DrawBorder();
  }
  if (view != PageView::TooSmall) painter_.Paint();
}

// Black around the page, as the PC's border. A terminal that erases in the
// current background does it in one clear; elsewhere the border is written
// as blanks, a row at a time, repeated by the terminal where it can.
void TerminalScreen::DrawBorder() {
  int rows_shown = kRows - row_offset();
  if (lines_ == rows_shown && columns_ == kColumns) return;
  std::string black = palette_.Sgr(0);
  if (black == Capability("sgr0")) return;  // no colours: the terminal's own background
  if (Flag("bce")) {
    out_.Write(black + Capability("clear") + Capability("op") + Capability("sgr0"));
    return;
  }
  auto blanks = [&](int row, int column, int count) {
    if (row == lines_ - 1 && column + count == columns_ && wraps_at_margin_) --count;
    if (count <= 0) return;
    std::string text = Capability("cup", row, column) + black;
    std::string repeat = count > 1 ? Capability("rep", ' ', count) : "";
    text += repeat.empty() || repeat.size() >= std::size_t(count) ? std::string(std::size_t(count), ' ') : repeat;
    out_.Write(text);
  };
  for (int row = 0; row < lines_; ++row) {
    if (row < origin_row_ || row >= origin_row_ + rows_shown) {
      blanks(row, 0, columns_);
    } else {
      blanks(row, 0, origin_column_);
      blanks(row, origin_column_ + kColumns, columns_ - origin_column_ - kColumns);
    }
  }
  out_.Write(Capability("op") + Capability("sgr0"));
}

// In the terminal's own colours, centred; written directly, as curses knows
// nothing of the terminal's real size.
void TerminalScreen::DrawNotice() {
  std::array<std::string, 3> lines = TooSmallNotice(columns_, lines_, painter_.page());
  int top = lines_ > 3 ? lines_ / 2 - 1 : 0;
  std::string text;
  for (int i = 0; i < 3 && top + i < lines_; ++i) {
    int length = int(lines[i].size()) < columns_ ? int(lines[i].size()) : columns_;
    // The last cell of the bottom row would scroll the screen where writing it wraps.
    if (top + i == lines_ - 1 && length == columns_ && wraps_at_margin_) --length;
    text += Capability("cup", top + i, (columns_ - length) / 2) + lines[i].substr(0, std::size_t(length));
  }
  out_.Write(text);
}

}  // namespace velmora::terminal

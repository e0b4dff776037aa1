#include "console/terminal/screen.h"

#include <unistd.h>

#include "console/terminal/curses.h"
#include "console/terminal/signals.h"

// The page on the terminal: which view fits the window, where the page
// stands in it, and the cells, border and notice written there.
namespace velmora::terminal {

namespace {

constexpr unsigned char kFullBlock = 219;

// A blank shows only its background (and blink, which some terminals show
// as a bright background).
bool SameBlank(Cell shown, Cell wanted) {
  return CellCode(shown) == ' ' && CellCode(wanted) == ' ' && (CellAttribute(shown) & 0xF0) == (CellAttribute(wanted) & 0xF0);
}

}  // namespace

std::pair<int, int> TerminalScreen::PageCell(int row, int column) const {
  auto clamp = [](int value, int high) { return value < 1 ? 1 : value > high ? high : value; };
  return {clamp(row - origin_row_ + row_offset(), kRows), clamp(column - origin_column_, kColumns)};
}

void TerminalScreen::Render() {
  PageView view = ChoosePageView(columns_, lines_, page_);
  if (view != view_) {
    // Curses clears the screen; its idea of the screen is stale by now, so
    // it starts afresh. The page is centred in a larger window, on black.
    view_ = view;
    shadow_valid_ = false;
    HandToCurses();
    werase(stdscr);
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    // Curses limits scrolling to the rows it knows of; the final page printed
    // on the normal screen needs all of them.
    // Curses resets the palette as it starts again after a suspend.
    std::string region = Capability("csr", 0, lines_ - 1) + palette_.palette_set();
    WriteAll(STDOUT_FILENO, region.data(), region.size());
    PageOrigin origin = PageOriginIn(view, columns_, lines_);
    if (origin.row != origin_row_ || origin.column != origin_column_) {
      origin_row_ = origin.row;
      origin_column_ = origin.column;
      cells_.Setup(palette_.inks(), ReadCursorCodes());
    }
    cells_.SetTerminal(lines_, columns_, wraps_at_margin_, origin_row_, origin_column_);
    if (view == PageView::TooSmall) {
      DrawNotice();
      return;
    }
    DrawBorder();
  }
  if (view != PageView::TooSmall) DrawCells();
}

void TerminalScreen::DrawCells() {
  int first_row = row_offset() + 1;
  for (int row = first_row; row <= kRows; ++row) {
    bool written = false;  // the cell to the left
    for (int column = 1; column <= kColumns; ++column) {
      int index = (row - 1) * kColumns + column - 1;
      Cell cell = page_[index];
      if (pointer_ && pointer_->row == row && pointer_->column == column)
        cell = MakeCell(CellCode(cell), palette_.PointerAttribute(CellAttribute(cell)));
      // A blank that differs only in its unseen foreground is left as it
      // is, unless it stands in a run being written, where it costs less
      // than a cursor move and keeps the text whole.
      if (shadow_valid_ && (shadow_[index] == cell || (!written && SameBlank(shadow_[index], cell)))) {
        written = false;
        continue;
      }
      shadow_[index] = cell;
      PutCell(row - first_row, column - 1, cell);
      written = true;
    }
  }
  shadow_valid_ = true;
  if (cursor_hides_ && focus_ && focus_->row >= first_row)
    cells_.Park(focus_->row - first_row, focus_->column - 1);
  else if (!cursor_hides_)
    RestCursor(first_row);
  std::string bytes = cells_.Take();
  if (follow_) bytes += follow_(bytes.size());
  WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
}

// A cursor that cannot be hidden covers no text: it rests on the first blank
// or block of the focus at or behind it in the same colours (the cursor
// block; on a bar, behind its text), or else on the first blank cell shown.
void TerminalScreen::RestCursor(int first_row) {
  auto blank = [&](int index) {  // or the cursor block
    unsigned char code = CellCode(page_[index]);
    return code == ' ' || code == 0 || code == 255 || code == kFullBlock;
  };
  if (focus_ && focus_->row >= first_row) {
    int start = (focus_->row - 1) * kColumns + focus_->column - 1, end = focus_->row * kColumns;
    for (int index = start; index < end && CellAttribute(page_[index]) == CellAttribute(page_[start]); ++index)
      if (blank(index)) {
        cells_.Park(focus_->row - first_row, index % kColumns);
        return;
      }
  }
  for (int index = (first_row - 1) * kColumns; index < kRows * kColumns; ++index)
    if (blank(index)) {
      cells_.Park(index / kColumns - (first_row - 1), index % kColumns);
      return;
    }
}

// Without a block glyph a block is a blank showing the block's colour (in
// reverse video), so that a bar does not turn into a row of #, which would
// hide the masks drawn on it.
void TerminalScreen::PutCell(int row, int column, Cell cell) {
  unsigned char code = CellCode(cell), attribute = CellAttribute(cell);
  if (code == kFullBlock && !glyphs_.has_block()) {
    cells_.Put(row, column, BlockInk(attribute), " ");
    return;
  }
  const Glyph& glyph = glyphs_[code];
  cells_.Put(row, column, attribute, glyph.bytes, glyph.alternate);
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
    std::string clear = black + Capability("clear") + Capability("op") + Capability("sgr0");
    WriteAll(STDOUT_FILENO, clear.data(), clear.size());
    return;
  }
  auto blanks = [&](int row, int column, int count) {
    if (row == lines_ - 1 && column + count == columns_ && wraps_at_margin_) --count;
    if (count <= 0) return;
    std::string text = Capability("cup", row, column) + black;
    std::string repeat = count > 1 ? Capability("rep", ' ', count) : "";
    text += repeat.empty() || repeat.size() >= std::size_t(count) ? std::string(std::size_t(count), ' ') : repeat;
    WriteAll(STDOUT_FILENO, text.data(), text.size());
  };
  for (int row = 0; row < lines_; ++row) {
    if (row < origin_row_ || row >= origin_row_ + rows_shown) {
      blanks(row, 0, columns_);
    } else {
      blanks(row, 0, origin_column_);
      blanks(row, origin_column_ + kColumns, columns_ - origin_column_ - kColumns);
    }
  }
  std::string reset = Capability("op") + Capability("sgr0");
  WriteAll(STDOUT_FILENO, reset.data(), reset.size());
}

// In the terminal's own colours, centred; written directly, as curses knows
// nothing of the terminal's real size.
void TerminalScreen::DrawNotice() {
  std::array<std::string, 3> lines = TooSmallNotice(columns_, lines_, page_);
  int top = lines_ > 3 ? lines_ / 2 - 1 : 0;
  std::string text;
  for (int i = 0; i < 3 && top + i < lines_; ++i) {
    int length = int(lines[i].size()) < columns_ ? int(lines[i].size()) : columns_;
    // The last cell of the bottom row would scroll the screen where writing it wraps.
    if (top + i == lines_ - 1 && length == columns_ && wraps_at_margin_) --length;
    text += Capability("cup", top + i, (columns_ - length) / 2) + lines[i].substr(0, std::size_t(length));
  }
  WriteAll(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace velmora::terminal

#include "console/ansi/page_painter.h"

#include <utility>

namespace velmora::terminal {

namespace {

constexpr unsigned char kFullBlock = 219;

// A blank shows only its background (and blink, which some terminals show
// as a bright background).
bool SameBlank(Cell shown, Cell wanted) {
  return CellCode(shown) == ' ' && CellCode(wanted) == ' ' && (CellAttribute(shown) & 0xF0) == (CellAttribute(wanted) & 0xF0);
}

}  // namespace

void PagePainter::Setup(const CellInks& inks, CursorCodes codes) {
  inks_ = &inks;
  cells_.Setup(inks, std::move(codes));
}

void PagePainter::SetTerminal(int lines, int columns, bool wraps_at_margin, int origin_row, int origin_column,
                              int hidden_rows) {
  columns_ = columns;
  wraps_at_margin_ = wraps_at_margin;
  hidden_rows_ = hidden_rows;
  shadow_valid_ = false;
  cells_.SetTerminal(lines, columns, wraps_at_margin, origin_row, origin_column);
}

void PagePainter::SetPage(const ScreenBlock& cells, std::optional<PointerCell> pointer,
                          std::optional<PointerCell> focus) {
  page_ = cells;
  pointer_ = pointer;
  focus_ = focus;
}

void PagePainter::DrawCells() {
  int first_row = row_offset() + 1;
  for (int row = first_row; row <= kRows; ++row) {
    bool written = false;  // the cell to the left
    for (int column = 1; column <= kColumns; ++column) {
      int index = (row - 1) * kColumns + column - 1;
      Cell cell = page_[index];
      if (pointer_ && pointer_->row == row && pointer_->column == column)
        cell = MakeCell(CellCode(cell), PointerAttributeIn(mode_, CellAttribute(cell)));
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
  out_.Write(bytes);
}

// A cursor that cannot be hidden covers no text: it rests on the first blank
// or block of the focus at or behind it in the same colours (the cursor
// block; on a bar, behind its text), or else on the first blank cell shown.
void PagePainter::RestCursor(int first_row) {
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
void PagePainter::PutCell(int row, int column, Cell cell) {
  unsigned char code = CellCode(cell), attribute = CellAttribute(cell);
  if (code == kFullBlock && !glyphs_.has_block()) {
    cells_.Put(row, column, BlockInk(attribute), " ");
    return;
  }
  const Glyph& glyph = glyphs_[code];
  cells_.Put(row, column, attribute, glyph.bytes, glyph.alternate);
}

std::string PagePainter::FinalPageText(const FinalPageCodes& codes) const {
  FinalPageLayout layout{row_offset() + 1, wraps_at_margin_ && columns_ == kColumns};
  return terminal::FinalPageText(page_, layout, glyphs_, *inks_, codes);
}

}  // namespace velmora::terminal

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
  next_changed_valid_ = false;
  for (int row = first_row; row <= kRows; ++row) {
    Cell* wanted = &wanted_[std::size_t((row - 1) * kColumns)];
    for (int column = 1; column <= kColumns; ++column) {
      Cell cell = page_[(row - 1) * kColumns + column - 1];
      if (pointer_ && pointer_->row == row && pointer_->column == column)
        cell = MakeCell(CellCode(cell), PointerAttributeIn(mode_, CellAttribute(cell)));
      wanted[column - 1] = cell;
    }
    bool written = false;  // the cell to the left
    for (int column = 0; column < kColumns;) {
      if (!Changed(row, column, written)) {
        if (written && Rewrite(row, row - first_row, column)) continue;
        written = false;
        ++column;
        continue;
      }
      if (int end = Erase(row, row - first_row, column)) {
        written = false;
        column = end;
        continue;
      }
      written = true;
      if (int end = WriteRun(row, row - first_row, column)) {
        column = end;
        continue;
      }
      shadow_[std::size_t((row - 1) * kColumns + column)] = wanted[column];
      PutCell(row - first_row, column, wanted[column]);
      ++column;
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

// A blank that differs only in its unseen foreground is left as it is,
// unless it stands in a run being written, where it costs less than a
// cursor move and keeps the text whole.
bool PagePainter::Changed(int row, int column, bool written) const {
  return ChangedAt(std::size_t((row - 1) * kColumns + column), written);
}

bool PagePainter::ChangedAt(std::size_t index, bool written) const {
  if (!shadow_valid_) return true;
  return !(shadow_[index] == wanted_[index] || (!written && SameBlank(shadow_[index], wanted_[index])));
}

// A blank in the terminal's background, with colours: its foreground is not
// seen, so it may keep the one set now, where that costs less.
bool PagePainter::PlainBlank(Cell cell) const {
  unsigned char code = CellCode(cell);
  const Glyph& glyph = glyphs_[code];
  return mode_ != ColourMode::Mono && code != kFullBlock && glyph.bytes == " " && !glyph.alternate;
}

int PagePainter::BlankInk(unsigned char attribute) {
  std::optional<int> now = cells_.ink();
  if (!now || *now >= kAttributeInks) return attribute;
  if ((*now & 0xF0) == (attribute & 0xF0)) return *now;
  int kept = (attribute & 0xF0) | (*now & 0x0F);
  return cells_.InkChangeSize(kept) < cells_.InkChangeSize(attribute) ? kept : attribute;
}

// Between two changed cells, the cells that are shown already are written
// again where that costs less than the move over them: they must need no
// change of ink, and come from the normal set.
bool PagePainter::Rewrite(int row, int line, int column) {
  constexpr int kLongest = 4;
  std::optional<int> ink = cells_.ink();
  if (!ink) return false;
  int next = column;
  std::size_t bytes = 0;
  for (; next < kColumns && !Changed(row, next, false); ++next) {
    Cell cell = wanted_[std::size_t((row - 1) * kColumns + next)];
    const Glyph& glyph = glyphs_[CellCode(cell)];
    if (next - column >= kLongest || glyph.alternate || !InInk(cell, *ink)) return false;
    bytes += glyph.bytes.size();
  }
  if (next == kColumns || bytes >= cells_.MoveSize(line, next)) return false;
  for (int k = column; k < next; ++k) {
    std::size_t index = std::size_t((row - 1) * kColumns + k);
    shadow_[index] = wanted_[index];
    PutCell(line, k, wanted_[index]);
  }
  return true;
}

// Whether the cell is written in the ink without a change of it.
bool PagePainter::InInk(Cell cell, int ink) const {
  unsigned char code = CellCode(cell), attribute = CellAttribute(cell);
  if (PlainBlank(cell)) return ink < kAttributeInks && (ink & 0xF0) == (attribute & 0xF0);
  return ink == (code != kFullBlock || glyphs_.has_block() ? attribute : BlockInk(attribute));
}

// A short run of changed cells whose last cells are in the ink set now may
// cost less written from those cells, then back to its start: a change of
// ink there and back is saved (a letter typed before the cursor block).
// Whichever order costs less with the move on to what comes next; returns
// the column after the run, or 0 where it is left to be written in order.
int PagePainter::WriteRun(int row, int line, int column) {
  constexpr int kLongest = 6;
  std::optional<int> ink = cells_.ink();
  const Cell* wanted = &wanted_[std::size_t((row - 1) * kColumns)];
  int end = column;
  while (end < kColumns && end - column < kLongest && Changed(row, end, true)) ++end;
  if (!ink || end - column < 2 || InInk(wanted[column], *ink)) return 0;
  int split = end;
  while (split > column && InInk(wanted[split - 1], *ink)) --split;
  if (split == end) return 0;
  std::optional<Target> next = NextTarget(row, end);
  auto write = [&](int from, int to) {
    for (int k = from; k < to; ++k) PutCell(line, k, wanted[k]);
  };
  // What was written, the move on, and the change of ink the next cell needs.
  auto cost = [&](const CellWriter::Mark& start) {
    std::size_t bytes = cells_.Gathered() - start.gathered;
    if (!next) return bytes;
    bytes += cells_.MoveSize(next->line, next->column);
    if (!next->cell) return bytes;
    Cell cell = wanted_[std::size_t((next->line + row_offset()) * kColumns + next->column)];
    std::optional<int> now = cells_.ink();
    if (now && InInk(cell, *now)) return bytes;
    unsigned char code = CellCode(cell), attribute = CellAttribute(cell);
    int ink = code == kFullBlock && !glyphs_.has_block() ? BlockInk(attribute) : attribute;
    return bytes + cells_.InkChangeSize(ink);
  };
  CellWriter::Mark start = cells_.Save();
  write(column, end);
  std::size_t in_order = cost(start);
  cells_.Restore(start);
  write(split, end);
  write(column, split);
  if (cost(start) >= in_order) {
    cells_.Restore(start);
    write(column, end);
  }
  for (int k = column; k < end; ++k) shadow_[std::size_t((row - 1) * kColumns + k)] = wanted[k];
  return end;
}

// The next cell to be written from the page cell on (0-based column), else
// where the cursor is left. Cells are written from left to right, so what
// lies after the cell asked about is as it was when the paint began: the
// next changed cell from each is found once a paint, when first needed.
std::optional<PagePainter::Target> PagePainter::NextTarget(int row, int column) {
  if (!next_changed_valid_) {
    int next = kCells;
    for (int index = kCells - 1; index >= row_offset() * kColumns; --index) {
      if (ChangedAt(std::size_t(index), false)) next = index;
      next_changed_[std::size_t(index)] = short(next);
    }
    next_changed_valid_ = true;
  }
  int from = (row - 1) * kColumns + column;
  int index = from < kCells ? next_changed_[std::size_t(from)] : kCells;
  if (index < kCells) return Target{index / kColumns - row_offset(), index % kColumns, true};
  if (cursor_hides_ && focus_ && focus_->row > row_offset())
    return Target{focus_->row - row_offset() - 1, focus_->column - 1, false};
  return std::nullopt;
}

namespace {

std::size_t Digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }
// About what a move along the row costs (CUF).
std::size_t Skip(int cells) { return cells == 0 ? 0 : cells == 1 ? 3 : 3 + Digits(cells); }

}  // namespace

// A run of blanks without blink, in one background, is erased where that
// costs less than writing its changed cells: with ECH, or EL where it ends
// the line. Returns the column after the run, or 0 where it was written.
int PagePainter::Erase(int row, int line, int column) {
  const Cell* wanted = &wanted_[std::size_t((row - 1) * kColumns)];
  auto erasable = [&](Cell cell) { return PlainBlank(cell) && !(CellAttribute(cell) & 0x80); };
  Cell first = wanted[column];
  if (!erasable(first) || !cells_.CanErase(1)) return 0;
  int end = column, last = column;
  while (end < kColumns && erasable(wanted[end]) && (CellAttribute(wanted[end]) & 0x70) == (CellAttribute(first) & 0x70)) {
    if (Changed(row, end, false)) last = end;
    ++end;
  }
  int next = end;
  while (next < kColumns && !Changed(row, next, false)) ++next;
  // The bytes on to the next changed cell of the row, or to the next row.
  std::size_t written = std::size_t(last - column + 1) + (next < kColumns ? Skip(next - last - 1) : last + 1 < kColumns ? 2 : 0);
  std::size_t characters = 4 + Digits(end - column) + (next < kColumns ? Skip(next - column) : 2);
  bool line_end = end == kColumns && cells_.CanErase(0);
  std::size_t erase = line_end ? 3 + 2 : characters;
  if (erase >= written) return 0;
  int ink = BlankInk(CellAttribute(first));
  cells_.Erase(line, column, line_end ? 0 : end - column, ink);
  for (int k = column; k < end; ++k) shadow_[std::size_t((row - 1) * kColumns + k)] = wanted[k];
  return end;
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
  cells_.Put(row, column, PlainBlank(cell) ? BlankInk(attribute) : attribute, glyph.bytes, glyph.alternate);
}

std::string PagePainter::FinalPageText(const FinalPageCodes& codes) const {
  FinalPageLayout layout{row_offset() + 1, wraps_at_margin_ && columns_ == kColumns};
  return terminal::FinalPageText(page_, layout, glyphs_, *inks_, codes);
}

}  // namespace velmora::terminal

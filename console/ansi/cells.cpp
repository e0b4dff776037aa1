#include "console/ansi/cells.h"

#include <utility>

namespace velmora::terminal {

namespace {

// A move made the first time it is needed. A template, not a std::function,
// so that a move already made costs no allocation.
template <typename Make>
const std::string& Cached(std::optional<std::string>& made, Make make) {
  if (!made) made = make();
  return *made;
}

}  // namespace

void CellWriter::Setup(const CellInks& inks, CursorCodes codes) {
  inks_ = &inks;
  codes_ = std::move(codes);
  positions_.assign(std::size_t(codes_.rows * codes_.columns), std::nullopt);
  forwards_.assign(std::size_t(codes_.columns), std::nullopt);
  backwards_.assign(std::size_t(codes_.columns), std::nullopt);
  Forget();
}

void CellWriter::SetTerminal(int lines, int columns, bool wraps_at_margin, int origin_row, int origin_column) {
  lines_ = lines;
  columns_ = columns;
  origin_row_ = origin_row;
  origin_column_ = origin_column;
  wraps_at_margin_ = wraps_at_margin;
  Forget();
}

void CellWriter::SetAlternateCharset(std::string enter, std::string exit, bool reset_exits) {
  enter_alternate_ = std::move(enter);
  exit_alternate_ = std::move(exit);
  reset_exits_alternate_ = reset_exits;
  shift_ = Shift::Unknown;
}

void CellWriter::Forget() {
  cursor_known_ = false;
  ink_known_ = false;
  if (!enter_alternate_.empty()) shift_ = Shift::Unknown;
}

std::string CellWriter::Take() { return std::exchange(out_, {}); }

std::string CellWriter::Release() {
  if (shift_ != Shift::Normal) out_ += exit_alternate_;
  shift_ = Shift::Normal;
  if (coloured_) out_ += codes_.release;
  coloured_ = false;
  Forget();
  return Take();
}

void CellWriter::Put(int row, int column, int ink, const std::string& glyph, bool alternate) {
  if (row < 0 || row >= codes_.rows || column < 0 || column >= codes_.columns) return;
  if (wraps_at_margin_ && origin_row_ + row == lines_ - 1 && origin_column_ + column == columns_ - 1) return;
  MoveTo(row, column);
  SetInk(ink);
  SetCharset(alternate);
  out_ += glyph;
  column_ = column + 1;
  // In the last column the cursor stays put with a wrap pending, or moves
  // on: terminals differ, so the next cell is placed afresh.
  if (origin_column_ + column_ >= columns_) cursor_known_ = false;
}

void CellWriter::Park(int row, int column) {
  if (row < 0 || row >= codes_.rows || column < 0 || column >= codes_.columns) return;
  MoveTo(row, column);
}

void CellWriter::MoveTo(int row, int column) {
  if (cursor_known_ && row == row_ && column == column_) return;
  const std::string* best = &Cached(positions_[std::size_t(row * codes_.columns + column)],
                                  [&] { return codes_.position(row, column); });
  std::string lefts;
  if (cursor_known_ && row == row_) {
    int step = column - column_;
    auto consider = [&](const std::string& move) {
      if (!move.empty() && move.size() < best->size()) best = &move;
    };
    if (step > 0 && step < codes_.columns)
      consider(Cached(forwards_[std::size_t(step)], [&] { return codes_.forward(step); }));
    if (step < 0 && -step < codes_.columns)
      consider(Cached(backwards_[std::size_t(-step)], [&] { return codes_.backward(-step); }));
    if (step < 0 && step >= -2 && !codes_.left.empty()) {
      for (int k = 0; k < -step; ++k) lefts += codes_.left;
      consider(lefts);
    }
  }
  out_ += *best;
  cursor_known_ = true;
  row_ = row;
  column_ = column;
}

void CellWriter::SetInk(int ink) {
  if (ink_known_ && ink == ink_) return;
  const CellInks& inks = *inks_;
  if (!ink_known_ || inks.flags[ink] != inks.flags[ink_]) {
    out_ += inks.full[ink];
    if (!enter_alternate_.empty()) shift_ = reset_exits_alternate_ ? Shift::Normal : Shift::Unknown;
  } else {
    if (inks.foreground[ink] != inks.foreground[ink_]) out_ += inks.foreground[ink];
    if (inks.background[ink] != inks.background[ink_]) out_ += inks.background[ink];
  }
  ink_known_ = true;
  coloured_ = true;
  ink_ = ink;
}

// A terminal without smacs takes its line-drawing bytes as they are.
void CellWriter::SetCharset(bool alternate) {
  if (enter_alternate_.empty()) return;
  Shift wanted = alternate ? Shift::Alternate : Shift::Normal;
  if (shift_ == wanted) return;
  out_ += alternate ? enter_alternate_ : exit_alternate_;
  shift_ = wanted;
}

}  // namespace velmora::terminal

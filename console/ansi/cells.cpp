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

std::string Repeated(const std::string& move, int times) {
  if (move.empty()) return {};
  std::string moves;
  for (int k = 0; k < times; ++k) moves += move;
  return moves;
}

void Append(std::string& parameters, const std::string& more) {
  if (more.empty()) return;
  if (!parameters.empty()) parameters += ';';
  parameters += more;
}

const std::string kCsi = "\x1b[";

}  // namespace

void CellWriter::Setup(const CellInks& inks, CursorCodes codes) {
  inks_ = &inks;
  codes_ = std::move(codes);
  positions_.assign(std::size_t(codes_.rows * codes_.columns), std::nullopt);
  forwards_.assign(std::size_t(codes_.columns), std::nullopt);
  backwards_.assign(std::size_t(codes_.columns), std::nullopt);
  downwards_.assign(std::size_t(codes_.rows), std::nullopt);
  upwards_.assign(std::size_t(codes_.rows), std::nullopt);
  erases_.assign(std::size_t(codes_.columns + 1), std::nullopt);
  for (int times = 0; times <= kRepeats; ++times) {
    lefts_[times] = Repeated(codes_.left, times);
    feeds_[times] = Repeated(codes_.line_feed, times);
    downs_[times] = Repeated(codes_.down, times);
    ups_[times] = Repeated(codes_.up, times);
  }
  for (int times = 0; times <= 2; ++times) rights_[times] = Repeated(codes_.right, times);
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
  wrap_to_.reset();
  ink_known_ = false;
  if (!enter_alternate_.empty()) shift_ = Shift::Unknown;
}

CellWriter::Mark CellWriter::Save() const {
  return {out_.size(), cursor_known_, ink_known_, coloured_, row_, column_, ink_, int(shift_), wrap_to_};
}

void CellWriter::Restore(const Mark& mark) {
  out_.resize(mark.gathered);
  cursor_known_ = mark.cursor_known;
  ink_known_ = mark.ink_known;
  coloured_ = mark.coloured;
  row_ = mark.row;
  column_ = mark.column;
  ink_ = mark.ink;
  shift_ = Shift(mark.shift);
  wrap_to_ = mark.wrap_to;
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
  if (!(wrap_to_ == row && column == 0)) MoveTo(row, column);
  SetInk(ink);
  SetCharset(alternate);
  out_ += glyph;
  cursor_known_ = true;
  wrap_to_.reset();
  row_ = row;
  column_ = column + 1;
  if (origin_column_ + column_ < columns_) return;
  // In the last column the cursor stays put with a wrap pending, or moves
  // on: terminals differ, but with automatic margins on all of them the
  // next glyph goes to the start of the next line.
  cursor_known_ = false;
  bool room = origin_column_ == 0 && row + 1 < codes_.rows && origin_row_ + row + 1 < lines_;
  if (room && (codes_.automatic_margins || wraps_at_margin_)) wrap_to_ = row + 1;
}

void CellWriter::Park(int row, int column) {
  if (row < 0 || row >= codes_.rows || column < 0 || column >= codes_.columns) return;
  MoveTo(row, column);
}

bool CellWriter::CanErase(int count) const {
  if (!codes_.background_erase || count < 0) return false;
  if (count == 0) return !codes_.erase_line.empty() && origin_column_ + codes_.columns == columns_;
  return bool(codes_.erase_characters);
}

void CellWriter::Erase(int row, int column, int count, int ink) {
  if (!CanErase(count) || row < 0 || row >= codes_.rows || column < 0 || column >= codes_.columns) return;
  MoveTo(row, column);
  SetInk(ink);
  out_ += count == 0 ? codes_.erase_line
                     : count <= codes_.columns ? Cached(erases_[std::size_t(count)], [&] { return codes_.erase_characters(count); })
                                               : codes_.erase_characters(count);
}

std::size_t CellWriter::MoveSize(int row, int column) {
  if (cursor_known_ && row == row_ && column == column_) return 0;
  std::string scratch;
  return BestMove(row, column, scratch).size();
}

void CellWriter::MoveTo(int row, int column) {
  if (cursor_known_ && row == row_ && column == column_) return;
  std::string scratch;
  out_ += BestMove(row, column, scratch);
  cursor_known_ = true;
  wrap_to_.reset();
  row_ = row;
  column_ = column;
}

// The shortest of an absolute move and, from where the cursor is, the moves
// along the row, up or down and then along, or from the line's start (CR).
const std::string& CellWriter::BestMove(int row, int column, std::string& scratch) {
  const std::string* best = &Cached(positions_[std::size_t(row * codes_.columns + column)],
                                  [&] { return codes_.position(row, column); });
  if (!cursor_known_) return *best;
  const std::string* vertical = Vertical(row - row_);
  if (vertical == nullptr) return *best;
  const std::string* along = nullptr;
  auto consider = [&](const std::string* horizontal, const std::string* start) {
    if (horizontal == nullptr ||
        (start ? start->size() : 0) + vertical->size() + horizontal->size() >= (along ? scratch.size() : best->size()))
      return;
    along = horizontal;
    scratch.assign(start ? *start : std::string());
    scratch += *vertical;
    scratch += *horizontal;
  };
  consider(Horizontal(column_, column), nullptr);
  // A carriage return goes to the terminal's first column, the page's only
  // where the page starts there.
  if (!codes_.carriage_return.empty() && origin_column_ == 0)
    consider(Horizontal(0, column), &codes_.carriage_return);
  return along ? scratch : *best;
}

const std::string* CellWriter::Shorter(const std::string* best, const std::string& move) {
  return !move.empty() && (best == nullptr || move.size() < best->size()) ? &move : best;
}

const std::string* CellWriter::Horizontal(int from, int to) {
  static const std::string kStay;
  int step = to - from;
  if (step == 0) return &kStay;
  const std::string* best = nullptr;
  if (step > 0 && step < codes_.columns)
    best = Shorter(best, Cached(forwards_[std::size_t(step)], [&] { return codes_.forward(step); }));
  if (step < 0 && -step < codes_.columns)
    best = Shorter(best, Cached(backwards_[std::size_t(-step)], [&] { return codes_.backward(-step); }));
  if (step < 0 && step >= -kRepeats) best = Shorter(best, lefts_[-step]);
  if (step > 0 && step <= 2) best = Shorter(best, rights_[step]);
  return best;
}

// Down by line feeds or cud1 repeated, or cud; up by cuu1 or cuu. The row
// is on the page, so a line feed never reaches past the last line to scroll.
const std::string* CellWriter::Vertical(int step) {
  static const std::string kStay;
  if (step == 0) return &kStay;
  const std::string* best = nullptr;
  int lines = step > 0 ? step : -step;
  const auto& by_count = step > 0 ? codes_.downward : codes_.upward;
  auto& made = step > 0 ? downwards_ : upwards_;
  if (by_count && lines < codes_.rows)
    best = Shorter(best, Cached(made[std::size_t(lines)], [&] { return by_count(lines); }));
  if (lines <= kRepeats) {
    if (step > 0) best = Shorter(best, feeds_[lines]);
    best = Shorter(best, step > 0 ? downs_[lines] : ups_[lines]);
  }
  return best;
}

void CellWriter::SetInk(int ink) {
  if (ink_known_ && ink == ink_) return;
  const CellInks& inks = *inks_;
  if (inks.sgr.usable) {
    bool reset = false;
    out_ += SgrChange(ink, &reset);
    if (reset && !enter_alternate_.empty())
      shift_ = reset_exits_alternate_ ? Shift::Normal : Shift::Unknown;
  } else if (!ink_known_ || inks.flags[ink] != inks.flags[ink_]) {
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

std::size_t CellWriter::InkChangeSize(int ink) const {
  if (ink_known_ && ink == ink_) return 0;
  const CellInks& inks = *inks_;
  if (inks.sgr.usable) return SgrChange(ink).size();
  if (!ink_known_ || inks.flags[ink] != inks.flags[ink_]) return inks.full[ink].size();
  return (inks.foreground[ink] != inks.foreground[ink_] ? inks.foreground[ink].size() : 0) +
         (inks.background[ink] != inks.background[ink_] ? inks.background[ink].size() : 0);
}

// One SGR sequence: the differences from the ink now set, or a reset and the
// whole look. With the line-drawing set in use, and where nothing is known,
// the reset is all of sgr0, which may leave the set or choose the terminal's
// normal one; elsewhere that part of it is sent only the first time.
std::string CellWriter::SgrChange(int ink, bool* reset_sent) const {
  const SgrParameters& sgr = inks_->sgr;
  unsigned long to = inks_->flags[ink];
  bool whole_reset = !ink_known_ || !enter_alternate_.empty();
  std::string look;
  for (int bit = 0; bit < 3; ++bit)
    if (to & (1ul << bit)) Append(look, sgr.on[bit]);
  Append(look, sgr.foreground[ink]);
  Append(look, sgr.background[ink]);
  std::string reset = whole_reset ? sgr.reset : sgr.short_reset;
  std::string from_reset = (whole_reset ? sgr.reset_outside : std::string()) + kCsi +
                           (look.empty() && reset == "0" ? std::string() : reset) + (look.empty() ? "" : ";" + look) +
                           "m";
  if (reset_sent) *reset_sent = true;
  if (!ink_known_) return from_reset;
  unsigned long from = inks_->flags[ink_];
  std::string difference;
  for (int bit = 0; bit < 3; ++bit) {
    unsigned long mask = 1ul << bit;
    if ((from & mask) == (to & mask)) continue;
    if (to & mask) Append(difference, sgr.on[bit]);
    else if (!sgr.off[bit].empty()) Append(difference, sgr.off[bit]);
    else if (!sgr.on[bit].empty()) return from_reset;
  }
  if (sgr.foreground[ink] != sgr.foreground[ink_]) Append(difference, sgr.foreground[ink]);
  if (sgr.background[ink] != sgr.background[ink_]) Append(difference, sgr.background[ink]);
  if (difference.size() + 3 > from_reset.size()) return from_reset;
  if (reset_sent) *reset_sent = false;
  return difference.empty() ? std::string() : kCsi + difference + "m";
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

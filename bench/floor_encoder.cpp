/*
 * Works out a short byte string that changes one terminal screen into another, and counts the
 * bytes spent on moves, colours and erases. EncodeFloor checks the sizes and runs an Encoder,
 * which goes down the rows and chooses for a changed cell between writing and erasing by trying
 * each on a copy of itself. It tracks the cursor, the pen and the current row as the terminal
 * would have them; what it emits must keep these true, since later choices are weighed from them.
 */
#include "bench/floor_encoder.h"

#include <algorithm>
#include <stdexcept>

namespace velmora::bench {

namespace {

using e2e::Colour;

// Code page 437 as a PC-ANSI terminal shows it: codes 1-31 and 127-255.
constexpr char16_t kCp437Low[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
// Indexed by code - 127: the first entry is code 127 and the last, at 128, is code 255.
constexpr char16_t kCp437High[129] = {
    0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF,
    0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1,
    0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593,
    0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5,
    0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264,
    0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Codes a terminal acts on rather than shows.
bool IsControl(unsigned code) {
  // The code page has glyphs for these too, but a terminal would act on the byte. GlyphBytes skips
  // them: U+2022 sits only at code 7, so it has no bytes in CP437.
  return code == 0 || code == 7 || code == 8 || code == 9 || code == 10 || code == 12 || code == 13 || code == 27;
}

// U+2502 takes the third branch and gives E2 94 82. GlyphBytes has already kept out surrogates and
// values above 10FFFF.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

bool SameColour(const Colour& a, const Colour& b) {
  // A default colour equals only another default, and an indexed one only the same index. Red,
  // green and blue count when neither side has an index.
  if (a.is_default || b.is_default) return a.is_default == b.is_default;
  if (a.index >= 0 || b.index >= 0) return a.index == b.index;
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::string ColourParameter(const Colour& colour, bool background, const TerminalTraits& traits) {
  if (colour.is_default) return background ? "49" : "39";
  int index = colour.index;
  if (index < 0) throw std::invalid_argument("a direct RGB colour");
  if (index < 8) return std::to_string((background ? 40 : 30) + index);
  // Index 9 as a foreground gives 90 + 9 - 8 = 91. This comes before the 256-colour form, which
  // would need the longer "38;5;9".
  if (index < 16 && traits.colours >= 16) return std::to_string((background ? 100 : 90) + index - 8);
  if (index < 256 && traits.colours >= 256) return (background ? "48;5;" : "38;5;") + std::to_string(index);
  throw std::invalid_argument("colour " + std::to_string(index) + " outside the terminal's " +
                              std::to_string(traits.colours));
}

std::string Sequence(const std::vector<std::string>& parameters) {
  std::string out = "\x1b[";
  for (std::size_t k = 0; k < parameters.size(); ++k) out += (k > 0 ? ";" : "") + parameters[k];
  return out + "m";
}

// The shortest SGR from one look to another: only the differences, or a
// reset and the whole look.
std::string SgrChange(const ScreenCell& from, const ScreenCell& to, const TerminalTraits& traits) {
  std::vector<std::string> full{"0"};
  if (to.bold) full.push_back("1");
  if (to.blink) full.push_back("5");
  if (to.reverse) full.push_back("7");
  if (!to.foreground.is_default) full.push_back(ColourParameter(to.foreground, false, traits));
  if (!to.background.is_default) full.push_back(ColourParameter(to.background, true, traits));
  // An empty result means that nothing need be sent. Sgr and MoveAndSgr test for it.
  if (SameLook(from, to)) return {};
  // A reset alone can drop its 0, which saves a byte.
  std::string reset = full.size() == 1 ? "\x1b[m" : Sequence(full);

  std::vector<std::string> changes;
  // Becomes false when an attribute must go off and the terminal has no code for that. Then only
  // the reset will do.
  bool possible = true;
  auto attribute = [&](bool was, bool is, const char* on, const char* off) {
    if (was == is) return;
    if (is) changes.push_back(on);
    else if (traits.attributes_off) changes.push_back(off);
    else possible = false;
  };
  attribute(from.bold, to.bold, "1", "22");
  attribute(from.blink, to.blink, "5", "25");
  attribute(from.reverse, to.reverse, "7", "27");
  if (!SameColour(from.foreground, to.foreground)) changes.push_back(ColourParameter(to.foreground, false, traits));
  if (!SameColour(from.background, to.background)) changes.push_back(ColourParameter(to.background, true, traits));
  if (!possible) return reset;
  std::string difference = Sequence(changes);
  // From bold red to plain red, "\x1b[22m" takes 5 bytes and "\x1b[0;31m" takes 7, so the
  // difference wins.
  return difference.size() <= reset.size() ? difference : reset;
}

std::string Csi(int count, char final) {
  // A count of 1 is the default and is left out. Zero must not be passed, as terminals take it as
  // 1.
  return count == 1 ? std::string("\x1b[") + final : "\x1b[" + std::to_string(count) + final;
}

std::string AbsoluteMove(int row, int column) {
  // Rows and columns count from 0 here and from 1 in the sequence, so row 4, column 0 gives
  // "\x1b[5H".
  if (row == 0 && column == 0) return "\x1b[H";
  if (column == 0) return "\x1b[" + std::to_string(row + 1) + "H";
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

void KeepShorter(std::optional<std::string>& best, std::optional<std::string> candidate) {
  // On a tie the earlier candidate stays.
  if (candidate && (!best || candidate->size() < best->size())) best = std::move(candidate);
}

bool IsBlank(const ScreenCell& cell) { return cell.character == U' '; }

// What an erase leaves with bce: blanks in the pen's background, no attributes.
bool Erasable(const ScreenCell& cell) { return IsBlank(cell) && !cell.blink && !cell.reverse; }

// The cheapest pens that show a blank as `cell` does: the pen as it is, with
// only what shows changed, or a reset and only what shows.
std::pair<ScreenCell, std::string> BlankPen(const ScreenCell& pen, const ScreenCell& cell,
                                            const TerminalTraits& traits) {
  // A reversed blank shows the foreground, which bold may change, so both are set. Otherwise only
  // the background shows. If the pen already has the right background and no reverse or blink,
  // `kept` equals it and the blank costs no SGR.
  ScreenCell kept = pen, plain;
  for (ScreenCell* look : {&kept, &plain}) {
    look->character = U' ';
    look->reverse = cell.reverse;
    look->blink = cell.blink;
    if (cell.reverse) {
      look->foreground = cell.foreground;
      look->bold = cell.bold;
    } else {
      look->background = cell.background;
    }
  }
  std::string to_kept = SgrChange(pen, kept, traits), to_plain = SgrChange(pen, plain, traits);
  if (to_plain.size() < to_kept.size()) return {plain, to_plain};
  return {kept, to_kept};
}

// Made to be copied: trials run on copies, and a better copy is assigned back. That is why the
// screens and traits are held by pointer, and they must outlive the encoder.
class Encoder {
 public:
  Encoder(const Screen& before, const Screen& after, const TerminalTraits& traits)
      : before_(&before), after_(&after), traits_(&traits), cursor_(before.cursor), pen_(before.pen) {}

  FloorEncoding Run() {
    for (int row = 0; row < after_->rows; ++row) {
      // Starts the row from the old screen. Rows below the current one are still untouched, which
      // Onward relies on.
      shown_.assign(before_->cells.begin() + row * after_->columns, before_->cells.begin() + (row + 1) * after_->columns);
      // The choices are greedy, and erases of characters can mislead them:
      // the row both with and without them, whichever is shorter with the
      // way on to the next row.
      Encoder without = *this;
      without.characters_erased_ = false;
      without.EncodeRow(row, 0, true);
      EncodeRow(row, 0, true);
      // Both hold the same bytes from the earlier rows, so comparing the totals compares this row
      // alone.
      if (without.out_.bytes.size() + without.Onward(row) < out_.bytes.size() + Onward(row)) {
        // The copy had character erases switched off for this row only. The next row must try them
        // again.
        without.characters_erased_ = true;
        *this = std::move(without);
      }
    }
    // Comes last, since each write moves the cursor. If the final screen has no known cursor, it
    // is left where it is.
    if (after_->cursor) Emit(Motion(after_->cursor->first, after_->cursor->second, pen_), out_.move_bytes);
    return out_;
  }

 private:
  enum class Step { Write, EraseCharacters, EraseLine };

  // The current row's cells as the terminal shows them now.
  bool Changed(int row, int column) const { return !SameShow(shown_[std::size_t(column)], after_->at(row, column)); }

  // Each changed cell written, or erased where bce allows. With `look_ahead`
  // each choice is weighed by the bytes of the whole rest of the row.
  void EncodeRow(int row, int column, bool look_ahead) {
    for (; column < after_->columns; ++column) {
      if (!Changed(row, column)) continue;
      Step step = Step::Write;
      // Without bce an erase would not leave the pen's background, so the cell is written.
      if (traits_->bce && Erasable(after_->at(row, column))) step = Choose(row, column, look_ahead);
      Take(step, row, column);
    }
  }

  // The bytes from here to the first changed cell after this row, and its look.
  std::size_t Onward(int row) const {
    for (int next = row + 1; next < after_->rows; ++next)
      for (int column = 0; column < after_->columns; ++column) {
        const ScreenCell& cell = after_->at(next, column);
        if (SameShow(before_->at(next, column), cell)) continue;
        // An estimate of the way on: the move is weighed with the pen as it is, while MoveAndSgr
        // may later find a shorter order.
        std::string sgr = IsBlank(cell) ? BlankPen(pen_, cell, *traits_).second : SgrChange(pen_, cell, *traits_);
        return Motion(next, column, pen_, true).size() + sgr.size();
      }
    return 0;
  }

  void Take(Step step, int row, int column) {
    if (step == Step::Write) WriteCell(row, column);
    else if (step == Step::EraseLine) Erase(row, column, after_->columns - column, "\x1b[K");
    else Erase(row, column, RunEnd(row, column) - column, Csi(RunEnd(row, column) - column, 'X'));
  }

  // The end of the run of cells from `column` that an erase in its background leaves as wanted.
  int RunEnd(int row, int column) const {
    // Cells that already look right count as well, since the erase leaves them as wanted. A run
    // over columns 3 to 9 returns 10.
    const ScreenCell& fill = after_->at(row, column);
    int end = column;
    while (end < after_->columns && Erasable(after_->at(row, end)) &&
           SameColour(after_->at(row, end).background, fill.background))
      ++end;
    return end;
  }

  Step Choose(int row, int column, bool look_ahead) const {
    int end = RunEnd(row, column);
    std::vector<Step> steps{Step::Write, Step::EraseLine};
    // When the run reaches the end of the row, erasing the line does the same in no more bytes.
    if (traits_->erase_characters && characters_erased_ && end < after_->columns)
      steps.push_back(Step::EraseCharacters);
    Step best = Step::Write;
    std::size_t best_size = 0;
    for (Step step : steps) {
      // Erasing past the run blanks cells that must then be written again. The short weighing
      // below doesn't count that cost, so it leaves this step out.
      if (!look_ahead && step == Step::EraseLine && end < after_->columns) continue;
      Encoder trial = *this;
      trial.Take(step, row, column);
      std::size_t size = 0;
      if (look_ahead) {
        // The rest of the row is encoded without looking ahead. This keeps the trials one level
        // deep; otherwise each choice would start full trials of its own.
        trial.EncodeRow(row, column + 1, false);
        size = trial.out_.bytes.size() + trial.Onward(row);
      } else {
        // The run, and the move on to the next changed cell.
        for (int k = column + 1; k < end; ++k)
          if (trial.Changed(row, k)) trial.WriteCell(row, k);
        size = trial.out_.bytes.size();
        int next = end;
        while (next < after_->columns && !trial.Changed(row, next)) ++next;
        if (next < after_->columns) size += trial.Motion(row, next, trial.pen_, true).size();
      }
      // Write is tried first and sets the size to beat. A later step must be strictly shorter to
      // replace it.
      if (step == Step::Write || size < best_size) best = step, best_size = size;
    }
    return best;
  }

  // `count` cells from `column` erased to blanks in the cell's background.
  void Erase(int row, int column, int count, const std::string& erase) {
    // Only the background shows; reverse video is left off, as terminals
    // differ in how it fills an erase.
    ScreenCell kept = pen_, plain;
    kept.reverse = false;
    kept.background = plain.background = after_->at(row, column).background;
    std::string to_kept = SgrChange(pen_, kept, *traits_), to_plain = SgrChange(pen_, plain, *traits_);
    // Both pens give the same erased cells. On a tie the current pen's other parts are kept, which
    // may spare a change later.
    const ScreenCell& look = to_plain.size() < to_kept.size() ? plain : kept;
    const std::string& sgr = to_plain.size() < to_kept.size() ? to_plain : to_kept;
    // No glyph follows, so a cursor waiting to wrap can't be used: the erase would not act at the
    // start of the next row.
    MoveAndSgr(row, column, sgr, look, false);
    Emit(erase, out_.erase_bytes);
    // The cells are left without attributes. The foreground is noted too, though SameShow ignores
    // it for such blanks.
    ScreenCell erased;
    erased.foreground = pen_.foreground;
    erased.background = pen_.background;
    std::fill(shown_.begin() + column, shown_.begin() + column + count, erased);
    // An erase doesn't move the cursor, so it stays where the move has put it.
    cursor_ = std::pair{row, column};
    wrap_to_.reset();
  }

  void WriteCell(int row, int column) {
    const ScreenCell& cell = after_->at(row, column);
    if (!traits_->pending_wrap && row == after_->rows - 1 && column == after_->columns - 1)
      throw std::invalid_argument("the bottom-right cell changes on a terminal that scrolls there");
    std::string glyph = GlyphBytes(cell.character, traits_->charset);
    if (glyph.empty()) throw std::invalid_argument("a glyph the charset cannot show");
    // A blank shows only its background (or, reversed, its foreground).
    auto [look, sgr] = IsBlank(cell) ? BlankPen(pen_, cell, *traits_)
                                     : std::pair{cell, SgrChange(pen_, cell, *traits_)};
    MoveAndSgr(row, column, sgr, look, true);
    out_.bytes += glyph;
    // For a blank the pen used may differ from the wanted cell in parts that don't show. SameShow
    // still finds the two equal.
    shown_[std::size_t(column)] = look;
    shown_[std::size_t(column)].character = cell.character;
    Advance(row, column);
  }

  // The colour change first or the move first: a move that rewrites cells
  // needs the pen those cells have.
  void MoveAndSgr(int row, int column, const std::string& sgr, const ScreenCell& look, bool glyph_follows) {
    std::string move_first = Motion(row, column, pen_, glyph_follows);
    // The SGR costs the same in either order, so only the moves are compared. The callers record
    // the new cursor afterwards.
    std::string move_after = sgr.empty() ? move_first : Motion(row, column, look, glyph_follows);
    if (move_after.size() < move_first.size()) {
      Sgr(sgr, look);
      Emit(move_after, out_.move_bytes);
    } else {
      Emit(move_first, out_.move_bytes);
      Sgr(sgr, look);
    }
  }

  void Advance(int row, int column) {
    if (column + 1 < after_->columns) {
      cursor_ = std::pair{row, column + 1};
      wrap_to_.reset();
      return;
    }
    // Past the last column the terminals differ until the next glyph,
    // which goes to the start of the next row on all of them.
    cursor_.reset();
    if (row + 1 < after_->rows) wrap_to_ = row + 1;
    else wrap_to_.reset();
  }

  void Sgr(const std::string& sequence, const ScreenCell& look) {
    if (sequence.empty()) return;
    Emit(sequence, out_.sgr_bytes);
    ++out_.sgr_sequences;
    // The one place where the pen changes after the start, so it holds what the last SGR sent has
    // set.
    pen_ = look;
  }

  void Emit(const std::string& bytes, std::size_t& count) {
    // WriteCell adds its glyphs to the bytes directly, so they are in none of the counters. Glyphs
    // repeated by Rewrite count as moves.
    out_.bytes += bytes;
    count += bytes.size();
  }

  // Writing the final cells of a row from `from` up to `to` again, in `pen`.
  std::optional<std::string> Rewrite(int row, int from, int to, const ScreenCell& pen) const {
    // Gives nothing if a cell would look different in this pen or has no bytes in the charset.
    // With `from` equal to `to` the result is an empty string, which is a valid move of no bytes.
    std::string bytes;
    for (int column = from; column < to; ++column) {
      ScreenCell cell = after_->at(row, column), written = pen;
      written.character = cell.character;
      if (!SameShow(cell, written)) return std::nullopt;
      std::string glyph = GlyphBytes(cell.character, traits_->charset);
      if (glyph.empty()) return std::nullopt;
      bytes += glyph;
    }
    return bytes;
  }

  // Along a row: relative moves, Backspaces, or the cells in between again.
  std::string Across(int row, int from, int to, const ScreenCell& pen) const {
    if (from == to) return {};
    std::optional<std::string> best;
    if (to > from) {
      // Two columns to the right cost 4 bytes as "\x1b[2C" but only 2 as plain glyphs, if the pen
      // fits them. One column left costs 3 bytes, or 1 as a Backspace.
      best = Csi(to - from, 'C');
      KeepShorter(best, Rewrite(row, from, to, pen));
    } else {
      best = Csi(from - to, 'D');
      if (traits_->backspace_left) KeepShorter(best, std::string(std::size_t(from - to), '\b'));
    }
    return *best;
  }

  // With the cursor waiting to wrap, no move at all takes the next glyph,
  // but nothing else, to the start of the next row.
  std::string Motion(int row, int column, const ScreenCell& pen, bool glyph_follows = false) const {
    std::optional<std::string> best = AbsoluteMove(row, column);
    if (cursor_) {
      auto [from_row, from_column] = *cursor_;
      std::string down;
      if (row > from_row) {
        // A line feed is counted as one row down in the same column, so the bytes must reach the
        // terminal with no newline translation. Three rows take 3 bytes this way; five take 4 as
        // "\x1b[5B".
        down = std::string(std::size_t(row - from_row), '\n');
        if (Csi(row - from_row, 'B').size() < down.size()) down = Csi(row - from_row, 'B');
      } else if (row < from_row) {
        down = Csi(from_row - row, 'A');
      }
      KeepShorter(best, down + Across(row, from_column, column, pen));
      // The return goes to column 0 first, which pays when the target is near the left edge.
      KeepShorter(best, "\r" + down + Across(row, 0, column, pen));
    } else if (wrap_to_ == row && (glyph_follows || column > 0)) {
      // For column 0 this is the empty string: the next glyph wraps by itself. Further right, the
      // repeated cells do the wrapping.
      KeepShorter(best, Rewrite(row, 0, column, pen));
    }
    return *best;
  }

  const Screen* before_;
  const Screen* after_;
  const TerminalTraits* traits_;
  // Row and column from 0. Empty when the place isn't certain, as after the last column.
  std::optional<std::pair<int, int>> cursor_;
  std::optional<int> wrap_to_;  // the row the next glyph wraps to
  // Changed compares with this and not with the old screen, because an erase can blank cells that
  // were right and must be written again. WriteCell and Erase keep it up to date.
  std::vector<ScreenCell> shown_;
  bool characters_erased_ = true;
  ScreenCell pen_;
  FloorEncoding out_;
};

}  // namespace

TerminalTraits XtermTraits(Charset charset) {
  TerminalTraits traits;
  traits.charset = charset;
  return traits;
}

TerminalTraits AnsiTraits() {
  TerminalTraits traits;
  traits.charset = Charset::Cp437;
  // With this off, EncodeRow never considers an erase and writes each changed cell.
  traits.bce = false;
  traits.erase_characters = false;
  traits.colours = 8;
  // Attributes then go off only by a reset, after which SgrChange sets the rest of the look again.
  traits.attributes_off = false;
  traits.backspace_left = false;
  traits.pending_wrap = false;
  return traits;
}

Screen BlankScreen(int rows, int columns) {
  Screen screen;
  screen.rows = rows;
  screen.columns = columns;
  screen.cells.assign(std::size_t(rows * columns), ScreenCell{});
  return screen;
}

Screen ReadScreen(const e2e::PtyTerminal& terminal) {
  Screen screen = BlankScreen(terminal.rows(), terminal.columns());
  // The terminal counts cells and cursor from 1, the Screen from 0.
  for (int row = 0; row < screen.rows; ++row)
    for (int column = 0; column < screen.columns; ++column)
      screen.cells[std::size_t(row * screen.columns + column)] = terminal.Cell(row + 1, column + 1);
  auto [row, column] = terminal.CursorPosition();
  // In the last column the cursor may be waiting to wrap, so it is kept as unknown. At 80 columns,
  // column 79 is stored as 78 and column 80 isn't stored.
  if (column < screen.columns) screen.cursor = std::pair{row - 1, column - 1};
  else screen.cursor.reset();
  screen.pen = terminal.Pen();
  return screen;
}

bool SameLook(const ScreenCell& a, const ScreenCell& b) {
  return a.bold == b.bold && a.blink == b.blink && a.reverse == b.reverse &&
         SameColour(a.foreground, b.foreground) && SameColour(a.background, b.background);
}

bool SameCell(const ScreenCell& a, const ScreenCell& b) { return a.character == b.character && SameLook(a, b); }

bool SameShow(const ScreenCell& a, const ScreenCell& b) {
  // Two blanks are equal when what shows is equal: a bold red blank on blue matches a plain one on
  // blue. With reverse it is the foreground and bold that count.
  if (!IsBlank(a) || !IsBlank(b)) return SameCell(a, b);
  if (a.reverse != b.reverse || a.blink != b.blink) return false;
  if (a.reverse) return a.bold == b.bold && SameColour(a.foreground, b.foreground);
  return SameColour(a.background, b.background);
}

std::string GlyphBytes(char32_t character, Charset charset) {
  if (character >= 0x20 && character < 0x7F) return std::string(1, char(character));
  if (charset == Charset::Utf8)
    return character < 0xA0 || character > 0x10FFFF || (character >= 0xD800 && character < 0xE000) ? ""
                                                                                                    : Utf8(character);
  for (unsigned code = 1; code < 32; ++code)
    if (kCp437Low[code] == character && !IsControl(code)) return std::string(1, char(code));
  for (unsigned code = 127; code < 256; ++code)
    if (kCp437High[code - 127] == character) return std::string(1, char(code));
  return {};
}

FloorEncoding EncodeFloor(const Screen& before, const Screen& after, const TerminalTraits& traits) {
  // The encoder indexes both screens by the new one's rows and columns, so a difference in size
  // would make it read the wrong cells.
  if (before.rows != after.rows || before.columns != after.columns ||
      after.cells.size() != std::size_t(after.rows * after.columns) || before.cells.size() != after.cells.size())
    throw std::invalid_argument("screens of different sizes");
  return Encoder(before, after, traits).Run();
}

}  // namespace velmora::bench

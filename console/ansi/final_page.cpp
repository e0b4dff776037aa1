#include "console/ansi/final_page.h"

#include <string_view>

namespace velmora::terminal {

namespace {

constexpr unsigned char kFullBlock = 219;
constexpr int kDefaultInk = -1;  // after a reset: the terminal's own colours

bool Blank(Cell cell) {
  unsigned char code = CellCode(cell);
  return code == ' ' || code == 0 || code == 255;
}

// Black, not blinking: what the shell's screen shows without colours.
bool DarkBackground(int ink) { return ink == kDefaultInk || (ink < kAttributeInks && (ink & 0xF0) == 0); }

bool ShowsNothing(Cell cell) { return Blank(cell) && DarkBackground(CellAttribute(cell)); }

class RowWriter {
 public:
  RowWriter(const GlyphTable& glyphs, const CellInks& inks, const FinalPageCodes& codes, std::string& out)
      : glyphs_(glyphs), inks_(inks), codes_(codes), out_(out) {}

  // Writes the cells of one row up to its last that shows anything; the
  // column the cursor is left in.
  int Write(const Cell* row) {
    int last = kColumns - 1;
    while (last >= 0 && ShowsNothing(row[last])) --last;
    int column = 0;
    for (int x = 0; x <= last; ++x) {
      if (ShowsNothing(row[x])) continue;
      if (x > column) Skip(x - column);
      Put(row[x]);
      column = x + 1;
    }
    Shift(false);
    if (ink_ != kDefaultInk) out_ += codes_.reset;
    ink_ = kDefaultInk;
    return column;
  }

 private:
  // Over cells that show nothing: blanks where the ink's background is
  // black and they cost less than a move.
  void Skip(int cells) {
    std::string move = codes_.forward ? codes_.forward(cells) : std::string();
    if (!move.empty() && (!DarkBackground(ink_) || move.size() < std::size_t(cells))) {
      out_ += move;
      return;
    }
    if (!DarkBackground(ink_)) {
      Shift(false);
      out_ += codes_.reset;
      ink_ = kDefaultInk;
    }
    out_.append(std::size_t(cells), ' ');
  }

  // Without a block glyph a block is a blank in the block's ink, as the
  // page painter draws it.
  void Put(Cell cell) {
    unsigned char code = CellCode(cell);
    bool bare_block = code == kFullBlock && !glyphs_.has_block();
    int ink = bare_block ? BlockInk(CellAttribute(cell)) : CellAttribute(cell);
    if (ink != ink_) SetInk(ink);
    if (bare_block) {
      Shift(false);
      out_ += ' ';
      return;
    }
    const Glyph& glyph = glyphs_[code];
    Shift(glyph.alternate);
    out_ += glyph.bytes;
  }

  // Only the colours that change where the rest of the look stays; else
  // the whole look, whose reset is left out right after one.
  void SetInk(int ink) {
    if (ink_ != kDefaultInk && inks_.flags[ink] == inks_.flags[ink_]) {
      if (inks_.foreground[ink] != inks_.foreground[ink_]) out_ += inks_.foreground[ink];
      if (inks_.background[ink] != inks_.background[ink_]) out_ += inks_.background[ink];
    } else {
      Shift(false);  // the look starts from a reset, which may leave the set or not
      std::string_view look = inks_.full[ink];
      if (ink_ == kDefaultInk && !codes_.reset.empty() && look.starts_with(codes_.reset))
        look.remove_prefix(codes_.reset.size());
      out_ += look;
    }
    ink_ = ink;
  }

  void Shift(bool alternate) {
    if (alternate == alternate_) return;
    out_ += alternate ? codes_.enter_alternate : codes_.exit_alternate;
    alternate_ = alternate;
  }

  const GlyphTable& glyphs_;
  const CellInks& inks_;
  const FinalPageCodes& codes_;
  std::string& out_;
  int ink_ = kDefaultInk;
  bool alternate_ = false;
};

}  // namespace

std::string FinalPageText(const ScreenBlock& page, const FinalPageLayout& layout, const GlyphTable& glyphs,
                          const CellInks& inks, const FinalPageCodes& codes) {
  auto row_cells = [&](int row) { return page.data() + (row - 1) * kColumns; };
  auto row_shows = [&](int row) {
    for (int x = 0; x < kColumns; ++x)
      if (!ShowsNothing(row_cells(row)[x])) return true;
    return false;
  };
  int last_row = kRows;
  while (last_row >= layout.first_row && !row_shows(last_row)) --last_row;

  std::string out = codes.reset + codes.clear_below;
  RowWriter writer(glyphs, inks, codes, out);
  for (int row = layout.first_row; row <= last_row; ++row) {
    int column = writer.Write(row_cells(row));
    if (codes.clear_below.empty()) {
      if (!codes.clear_line.empty()) {
        out += codes.clear_line;
      } else {
        out.append(std::size_t(kColumns - column), ' ');
        column = kColumns;
      }
    }
    if (column == kColumns && layout.wraps_after_last_column) continue;  // on the next line already
    out += column > 0 ? "\r\n" : "\n";
  }
  return out;
}

}  // namespace velmora::terminal

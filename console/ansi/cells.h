#pragma once
// The page's changed cells as terminal output in few bytes: the cursor is
// moved only where the next cell does not follow the last one (a glyph after
// the last column goes on to the next line by itself), by the shortest of
// the moves the terminal has; a change of look is one SGR sequence where the
// terminal's are all CSI ... m, of what changes or from a reset; and the
// colours stay set between updates, so a key that changes two cells costs
// little more than those two glyphs.
//
// Anything else that writes to the terminal makes the writer's knowledge of
// it stale: Release() before curses draws or the terminal is left, Forget()
// after something else moved the cursor.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::terminal {

// Inks 0-255 are the PC attributes. Above them, for a terminal without a
// block glyph, a full block of each colour but black, with and without
// blink, drawn as a blank: the colour's own look in reverse video, which
// shows the colour itself, bright ones too. A black block is a blank.
constexpr int kAttributeInks = 256;
constexpr int kInkCount = kAttributeInks + 2 * 15;

// The ink of a full block in the attribute's foreground, its blink kept.
constexpr int BlockInk(unsigned char attribute) {
  int colour = attribute & 15, blink = attribute & 0x80;
  return colour == 0 ? blink : kAttributeInks + (blink ? 15 : 0) + colour - 1;
}

// The looks as SGR parameters, where every sequence they are made of is a
// plain CSI ... m: then any change of look goes out as one sequence, of the
// differences alone or of a reset and the whole look, whichever is shorter.
struct SgrParameters {
  bool usable = false;
  std::string reset_outside;  // what sgr0 sends besides its CSI m (xterm's ESC ( B)
  std::string reset;          // sgr0's parameters ("0" where it has none)
  std::string short_reset;    // without those that only leave the line-drawing set (the 10 of ansi)
  // By the bits of CellInks::flags: on; off, empty where only a reset ends it.
  std::string on[3], off[3];
  std::string foreground[kInkCount], background[kInkCount];  // empty without colours
};

// How each ink looks, as terminal sequences.
struct CellInks {
  std::string full[kInkCount];        // from a reset (sgr0): the whole look
  std::string foreground[kInkCount];  // one colour alone; empty without colours
  std::string background[kInkCount];
  unsigned long flags[kInkCount] = {};  // bold, blink, reverse, default colours: a change needs `full`
  SgrParameters sgr;
};

// Cursor moves on the terminal's page area, 0-based; an empty string is a
// move the terminal lacks. The writer makes each parametrised move when it
// first needs it: an update uses few of the 2000 positions.
struct CursorCodes {
  int rows = 0, columns = 0;
  std::function<std::string(int row, int column)> position;  // absolute (cup)
  std::string left;                                          // one cell left (cub1)
  std::string right;                                         // one cell right (cuf1)
  std::function<std::string(int cells)> forward;             // right on the row (cuf)
  std::function<std::string(int cells)> backward;            // left (cub)
  std::string release;  // the terminal's own colours and no attributes (op sgr0)
  // Where the terminal has them: cr, a line feed that keeps the column (cud1
  // or ind as LF, with no CR added on the way), cud1 and cuu1 otherwise.
  std::string carriage_return, line_feed, down, up;
  std::function<std::string(int lines)> downward, upward;  // cud, cuu
  // Writing the last column moves the next glyph to the next line (am).
  bool automatic_margins = false;
  // Erases in the current background (bce): el, and ech of a count.
  bool background_erase = false;
  std::string erase_line;
  std::function<std::string(int cells)> erase_characters;
};

class CellWriter {
 public:
  // The inks must outlive the writer.
  void Setup(const CellInks& inks, CursorCodes codes);

  // The terminal's size and whether writing its last column moves the cursor
  // to the next line at once (automatic margins without the xterm delay):
  // there the bottom-right cell is left out, as writing it would scroll.
  // The page area starts at the origin (0-based terminal row and column);
  // the codes' absolute moves must already include it.
  void SetTerminal(int lines, int columns, bool wraps_at_margin, int origin_row = 0, int origin_column = 0);

  // The terminal's line-drawing set: the strings that enter and leave it,
  // and whether a reset of the attributes (sgr0) leaves it too.
  void SetAlternateCharset(std::string enter, std::string exit, bool reset_exits);

  // The cell at row and column of the page area (0-based) in an ink (a PC
  // attribute or a BlockInk); alternate: the glyph is from the line-drawing set.
  void Put(int row, int column, int ink, const std::string& glyph, bool alternate = false);

  // Leaves the cursor at the cell, moving it only when it is elsewhere.
  void Park(int row, int column);

  // Erases in the ink's background, where bce allows: `count` cells from the
  // cell, or with count 0 the rest of the terminal's line. False, and
  // nothing sent, where the terminal cannot; the cursor stays on the cell.
  bool CanErase(int count) const;
  void Erase(int row, int column, int count, int ink);
  // The bytes of the shortest move to the cell; 0 where the cursor is on it.
  std::size_t MoveSize(int row, int column);

  // The ink now set, where it is known.
  std::optional<int> ink() const { return ink_known_ ? std::optional<int>(ink_) : std::nullopt; }
  // The bytes that set an ink from the one now set.
  std::size_t InkChangeSize(int ink) const;

  // A point to come back to, for trying another way to write the same
  // cells: what was gathered by then and what was known.
  struct Mark {
    std::size_t gathered;
    bool cursor_known, ink_known, coloured;
    int row, column, ink, shift;
    std::optional<int> wrap_to;
  };
  Mark Save() const;
  void Restore(const Mark& mark);
  std::size_t Gathered() const { return out_.size(); }

  std::string Take();     // the bytes gathered since the last Take
  void Forget();          // the cursor and colours are unknown
  std::string Release();  // Take(), then the terminal's own colours, then Forget()

 private:
  void MoveTo(int row, int column);
  const std::string& BestMove(int row, int column, std::string& scratch);
  void SetInk(int ink);
  std::string SgrChange(int ink, bool* reset_sent = nullptr) const;
  // The shortest move along or up and down; none where the terminal has none.
  const std::string* Horizontal(int from, int to);
  const std::string* Vertical(int step);
  static const std::string* Shorter(const std::string* best, const std::string& move);
  void SetCharset(bool alternate);
  using Made = std::optional<std::string>;

  std::vector<Made> positions_, forwards_, backwards_, downwards_, upwards_, erases_;
  static constexpr int kRepeats = 4;  // moves of one cell or line repeated, up to
  std::string lefts_[kRepeats + 1], feeds_[kRepeats + 1], downs_[kRepeats + 1], ups_[kRepeats + 1], rights_[3];
  const CellInks* inks_ = nullptr;
  CursorCodes codes_;
  int lines_ = 0, columns_ = 0;
  int origin_row_ = 0, origin_column_ = 0;
  bool wraps_at_margin_ = false;
  std::string out_;
  bool cursor_known_ = false, ink_known_ = false;
  bool coloured_ = false;  // the terminal may show our colours: Release resets them
  int row_ = 0, column_ = 0;
  std::optional<int> wrap_to_;  // the row the next glyph goes to, at its start, with the cursor unknown
  int ink_ = 0;
  std::string enter_alternate_, exit_alternate_;
  bool reset_exits_alternate_ = true;
  enum class Shift { Normal, Alternate, Unknown } shift_ = Shift::Unknown;
};

}  // namespace velmora::terminal

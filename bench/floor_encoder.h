#pragma once
// The byte floor of a screen update: a greedy encoder that takes the cells a
// terminal shows before and after, and writes each changed cell in row order
// with the shortest cursor motion and the shortest change of colours and
// attributes the terminal takes. A blank shows only its background, so it
// is compared and written by that; with bce a run of blanks may be erased
// instead (ECH, or EL to the end of the row). What a program sends is
// measured against it. No REP: many terminals do not take it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"

namespace velmora::bench {

using e2e::ScreenCell;

enum class Charset { Utf8, Cp437 };

// What the encoder may send, as the terminal's terminfo entry says.
struct TerminalTraits {
  Charset charset = Charset::Utf8;  // CP437: one byte a glyph
  bool bce = true;                  // an erase fills with the current background
  bool erase_characters = true;     // ech: CSI n X
  int colours = 256;                // 8: 30-37 and 40-47; 16: also 90-97 and 100-107; 256: also 38;5;n and 48;5;n
  bool attributes_off = true;       // 22, 25 and 27 end bold, blink and reverse; else only a reset does
  bool backspace_left = true;       // cub1 is ^H
  bool pending_wrap = true;         // xenl: the last column waits to wrap, so the bottom-right cell can be written
};

TerminalTraits XtermTraits(Charset charset);  // xterm-256color, in either charset
TerminalTraits AnsiTraits();                  // ansi: a PC-ANSI terminal in CP437

// Cells row by row, as the terminal holds them; rows and columns 0-based.
struct Screen {
  int rows = 0, columns = 0;
  std::vector<ScreenCell> cells;
  // Where the cursor stands; none: unknown (only an absolute move is safe).
  std::optional<std::pair<int, int>> cursor = std::pair{0, 0};
  ScreenCell pen;  // the colours and attributes the next character takes

  const ScreenCell& at(int row, int column) const { return cells[std::size_t(row * columns + column)]; }
};

// A cleared terminal: default blanks, the cursor home, the pen reset.
Screen BlankScreen(int rows, int columns);
// The terminal's cells, cursor and pen now. A cursor in the last column may
// be waiting to wrap, so it counts as unknown.
Screen ReadScreen(const e2e::PtyTerminal& terminal);

bool SameLook(const ScreenCell& a, const ScreenCell& b);  // colours and attributes
bool SameCell(const ScreenCell& a, const ScreenCell& b);  // and the character
// As the cells show: a blank shows only its background, or with reverse
// video its foreground (bold may brighten it); blink counts, as PC-ANSI
// terminals may show it as a bright background.
bool SameShow(const ScreenCell& a, const ScreenCell& b);

struct FloorEncoding {
  std::string bytes;
  std::size_t sgr_sequences = 0, sgr_bytes = 0;
  std::size_t move_bytes = 0;   // cursor motions, cells rewritten in place of one included
  std::size_t erase_bytes = 0;  // erases of characters or to the end of the line
};

// From `before` to `after` (same size): every cell of `after`, and the
// cursor where `after` has it unless that is unknown. Throws
// std::invalid_argument for a cell the traits cannot show (a colour outside
// their range, direct RGB, a glyph outside CP437, a changed bottom-right
// cell without pending wrap).
FloorEncoding EncodeFloor(const Screen& before, const Screen& after, const TerminalTraits& traits);

// The glyph's bytes in the charset; empty when the charset has none that a
// terminal shows (a CP437 code the terminal takes as a control).
std::string GlyphBytes(char32_t character, Charset charset);

}  // namespace velmora::bench

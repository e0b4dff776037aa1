#pragma once
// The PC attributes as the terminal shows them (console/ansi/inks.h), in the
// colours its terminfo entry, curses and the environment say it takes; none
// where NO_COLOR asks for it.
//
// An entry of 8 or 16 colours says nothing of the terminal's red, which on
// xterm is #cd0000 with a bright red of #ff0000 beside it: light red on red
// would be barely readable. There the colours come from the terminal's
// direct or 256-colour forms where the terminal makes known that it takes
// them, or the terminal's palette is set to the VGA colours where terminfo
// says it can be changed (and set back on every way out).
#include <functional>
#include <string>

#include "console/ansi/cells.h"
#include "console/ansi/inks.h"
#include "console/pc_colors.h"

namespace velmora::terminal {

struct Colouring {
  ColourMode mode = ColourMode::Mono;
  bool sets_palette = false;  // the terminal's colours 0-15 are set to the VGA ones
};

// What the terminal and the environment tell of the colours.
struct ColourFacts {
  int colors = 0;                 // terminfo's count, 0 without colours
  bool ansi = false;              // setaf is ANSI's SGR 30-37
  bool settable_palette = false;  // ccc, initc and oc
  bool vga_palette = false;       // the Linux console, whose bold colours are the VGA ones
  bool no_color = false;          // NO_COLOR is set and not empty
  bool direct = false;            // COLORTERM is truecolor or 24bit
  bool takes_256 = false;         // an emulator or multiplexer known to take SGR 38;5
};

using Environment = std::function<const char*(const char* name)>;

// The facts of the environment; those of terminfo stay as given.
ColourFacts WithEnvironment(ColourFacts facts, const char* term, const Environment& environment);

Colouring ChooseColouring(const ColourFacts& facts);

// The colour a PC colour shows as, on a terminal with xterm's default
// palette unless the palette is set; a bright foreground is bold in Eight.
// Mono: none.
Rgb ShownColour(int pc_color, bool foreground, Colouring colouring);

class TerminalPalette {
 public:
  // Starts colour and finds how many colours there are; call once the
  // screen is set up.
  void Setup();

  // The escape sequence that selects the attribute from a reset.
  const std::string& Sgr(unsigned char attribute) const { return inks_.full[attribute]; }

  // The same looks for the cell writer, with each colour alone.
  const CellInks& inks() const { return inks_; }

  ColourMode mode() const { return colouring_.mode; }

  // The terminal's palette set to the VGA colours, and back to its own;
  // both empty unless the mode changes it.
  const std::string& palette_set() const { return palette_set_; }
  const std::string& palette_reset() const { return palette_reset_; }

 private:
  Colouring colouring_;
  CellInks inks_;
  std::string palette_set_, palette_reset_;
};

}  // namespace velmora::terminal

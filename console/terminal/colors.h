#pragma once
// The 256 PC attributes, and the blocks drawn as blanks (cells.h), as
// terminal colour pairs and attributes, for the colours the terminal has: 256
// (the xterm entries nearest the VGA colours), 16 (the ANSI colours), 8
// (bright foregrounds through bold) or none.
#include <string>

#include "console/ansi/cells.h"

namespace velmora::terminal {

class TerminalPalette {
 public:
  // Starts colour and finds how many colours there are; call once the
  // screen is set up.
  void Setup();

  // The escape sequence that selects the attribute from a reset.
  const std::string& Sgr(unsigned char attribute) const { return inks_.full[attribute]; }

  // The same looks for the cell writer, with each colour alone.
  const CellInks& inks() const { return inks_; }

 private:
  CellInks inks_;
};

}  // namespace velmora::terminal

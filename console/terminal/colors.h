#pragma once
// The PC attributes as the terminal shows them (console/ansi/inks.h), in the
// colours its terminfo entry and curses say it has.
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

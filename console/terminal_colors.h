#pragma once
// The 256 PC attributes as terminal colour pairs and attributes, for the
// colours the terminal has: 256 (the xterm entries nearest the VGA colours),
// 16 (the ANSI colours), 8 (bright foregrounds through bold) or none.
#include <string>

namespace velmora::terminal {

struct CellStyle {
  unsigned long attributes = 0;  // curses attr_t
  short pair = 0;
};

class TerminalPalette {
 public:
  // Starts colour and defines the pairs; call once the screen is set up.
  void Setup();

  const CellStyle& Style(unsigned char attribute) const { return styles_[attribute]; }

  // The escape sequence that selects the attribute, for text written
  // outside curses (the final page at the end).
  const std::string& Sgr(unsigned char attribute) const { return sgr_[attribute]; }

 private:
  enum class Mode { Mono, Eight, Sixteen, Xterm256 };
  void Define(int attribute, Mode mode);

  CellStyle styles_[256];
  std::string sgr_[256];
};

}  // namespace velmora::terminal

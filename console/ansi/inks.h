#pragma once
// The 256 PC attributes, and the blocks drawn as blanks (cells.h), as
// terminal sequences for the colours the terminal has: 256 (the xterm
// entries nearest the VGA colours), 24-bit VGA colours, 16 (the ANSI
// colours), 8 (bright foregrounds through bold) or none (bold and reverse
// video).
#include <functional>
#include <string>

#include "console/ansi/cells.h"

namespace velmora::terminal {

enum class ColourMode {
  Mono,      // bold and reverse video
  Eight,     // setaf 0-7, bright foregrounds through bold
  Sixteen,   // setaf 0-15
  Xterm256,  // the 256-colour palette's entries nearest the VGA colours
  Direct,    // the VGA colours as 24-bit RGB
};

// The terminal's own sequences the looks are made of (terminfo sgr0, blink,
// bold, rev, and setaf and setab with a colour number of its palette).
struct SgrCodes {
  std::string reset, blink, bold, reverse;
  std::function<std::string(int colour)> foreground, background;
  int colors = 0;  // how many colours the numbers reach: below 256, SGR 38;5 and 48;5 are written as they are
  // rmso and rmacs: an entry that ends standout with SGR 27 takes 22 and 25
  // too; rmacs may be a parameter of sgr0 (ansi's 10).
  std::string standout_end, alternate_end;
};

// What a change of these needs a full look (CellInks::full) for.
constexpr unsigned long kInkBlink = 1, kInkBold = 2, kInkReverse = 4;

CellInks BuildInks(ColourMode mode, const SgrCodes& codes);

// Without colours, whether an attribute is shown in reverse video.
bool MonoReverse(unsigned char attribute);

// The look of a cell under the mouse pointer: the attribute inverted, or
// without colours the cell's own look in the other video.
unsigned char PointerAttributeIn(ColourMode mode, unsigned char attribute);

}  // namespace velmora::terminal

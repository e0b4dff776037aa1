#pragma once
// The 256 PC attributes, and the blocks drawn as blanks (cells.h), as
// terminal sequences for the colours the terminal has: 256 (the xterm
// entries nearest the VGA colours), 16 (the ANSI colours), 8 (bright
// foregrounds through bold) or none (bold and reverse video).
#include <functional>
#include <string>

#include "console/ansi/cells.h"

namespace velmora::terminal {

enum class ColourMode { Mono, Eight, Sixteen, Xterm256 };

// The terminal's own sequences the looks are made of (terminfo sgr0, blink,
// bold, rev, and setaf and setab with a terminal colour number).
struct SgrCodes {
  std::string reset, blink, bold, reverse;
  std::function<std::string(int colour)> foreground, background;
};

// What a change of these needs a full look (CellInks::full) for.
constexpr unsigned long kInkBlink = 1, kInkBold = 2, kInkReverse = 4;

CellInks BuildInks(ColourMode mode, const SgrCodes& codes);

}  // namespace velmora::terminal

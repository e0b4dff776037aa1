#include "console/ansi/inks.h"

#include "console/pc_colors.h"

namespace velmora::terminal {

namespace {

using Mode = ColourMode;

int TerminalForeground(int pc_color, Mode mode) {
  if (mode == Mode::Xterm256) return Xterm256ForPcColor(pc_color);
  return mode == Mode::Eight ? AnsiForPcColor(pc_color) & 7 : AnsiForPcColor(pc_color);
}

int TerminalBackground(int pc_color, Mode mode) {
  return mode == Mode::Xterm256 ? Xterm256ForPcColor(pc_color) : AnsiForPcColor(pc_color);
}

}  // namespace

CellInks BuildInks(ColourMode mode, const SgrCodes& codes) {
  CellInks inks;
  // Each sequence is made once; the 256 looks are put together from them.
  const std::string &reset = codes.reset, &blink = codes.blink, &bold = codes.bold, &reverse = codes.reverse;
  std::string foregrounds[16], backgrounds[8];
  if (mode != Mode::Mono) {
    for (int c = 0; c < 16; ++c) foregrounds[c] = codes.foreground(TerminalForeground(c, mode));
    for (int c = 0; c < 8; ++c) backgrounds[c] = codes.background(TerminalBackground(c, mode));
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    int foreground = attribute & 15, background = attribute >> 4 & 7;
    unsigned long flags = attribute & 0x80 ? kInkBlink : 0;
    std::string sgr = reset;
    if (attribute & 0x80) sgr += blink;
    bool bright_by_bold = mode == Mode::Mono || mode == Mode::Eight;
    if (bright_by_bold && (foreground & 8)) flags |= kInkBold, sgr += bold;
    if (mode == Mode::Mono) {
      if (background != 0) flags |= kInkReverse, sgr += reverse;
    } else {
      inks.foreground[attribute] = foregrounds[foreground];
      inks.background[attribute] = backgrounds[background];
      sgr += foregrounds[foreground] + backgrounds[background];
    }
    inks.full[attribute] = sgr;
    inks.flags[attribute] = flags;
  }
  for (int colour = 1; colour < 16; ++colour)
    for (int blink : {0, 0x80}) {
      int attribute = blink | colour, block = BlockInk(static_cast<unsigned char>(attribute));
      inks.full[block] = inks.full[attribute] + reverse;
      inks.foreground[block] = inks.foreground[attribute];
      inks.background[block] = inks.background[attribute];
      inks.flags[block] = inks.flags[attribute] | kInkReverse;
    }
  return inks;
}

}  // namespace velmora::terminal

#include "console/terminal/colors.h"

#include "console/pc_colors.h"
#include "console/terminal/curses.h"

namespace velmora::terminal {

namespace {

enum class Mode { Mono, Eight, Sixteen, Xterm256 };

int TerminalForeground(int pc_color, Mode mode) {
  if (mode == Mode::Xterm256) return Xterm256ForPcColor(pc_color);
  return mode == Mode::Eight ? AnsiForPcColor(pc_color) & 7 : AnsiForPcColor(pc_color);
}

int TerminalBackground(int pc_color, Mode mode) {
  return mode == Mode::Xterm256 ? Xterm256ForPcColor(pc_color) : AnsiForPcColor(pc_color);
}

}  // namespace

void TerminalPalette::Setup() {
  Mode mode = Mode::Mono;
  if (has_colors() && start_color() == OK) {
    // The terminal's own colours stay for the cells beyond the page and the
    // notice, and so that leaving curses does not blank the last line to
    // reset them.
    use_default_colors();
    if (COLORS >= 256)
      mode = Mode::Xterm256;
    else if (COLORS >= 16)
      mode = Mode::Sixteen;
    else if (COLORS >= 8)
      mode = Mode::Eight;
  }
  // Each capability is read once and each colour made once; the 256 looks
  // are put together from them.
  const std::string reset = Capability("sgr0"), blink = Capability("blink"), bold = Capability("bold"),
                    reverse = Capability("rev");
  std::string foregrounds[16], backgrounds[8];
  if (mode != Mode::Mono) {
    for (int c = 0; c < 16; ++c) foregrounds[c] = Capability("setaf", TerminalForeground(c, mode));
    for (int c = 0; c < 8; ++c) backgrounds[c] = Capability("setab", TerminalBackground(c, mode));
  }
  for (int attribute = 0; attribute < 256; ++attribute) {
    int foreground = attribute & 15, background = attribute >> 4 & 7;
    unsigned long flags = attribute & 0x80 ? A_BLINK : A_NORMAL;
    std::string sgr = reset;
    if (attribute & 0x80) sgr += blink;
    bool bright_by_bold = mode == Mode::Mono || mode == Mode::Eight;
    if (bright_by_bold && (foreground & 8)) flags |= A_BOLD, sgr += bold;
    if (mode == Mode::Mono) {
      if (background != 0) flags |= A_REVERSE, sgr += reverse;
    } else {
      inks_.foreground[attribute] = foregrounds[foreground];
      inks_.background[attribute] = backgrounds[background];
      sgr += foregrounds[foreground] + backgrounds[background];
    }
    inks_.full[attribute] = sgr;
    inks_.flags[attribute] = flags;
  }
  for (int colour = 1; colour < 16; ++colour)
    for (int blink : {0, 0x80}) {
      int attribute = blink | colour, block = BlockInk(static_cast<unsigned char>(attribute));
      inks_.full[block] = inks_.full[attribute] + reverse;
      inks_.foreground[block] = inks_.foreground[attribute];
      inks_.background[block] = inks_.background[attribute];
      inks_.flags[block] = inks_.flags[attribute] | A_REVERSE;
    }
}

}  // namespace velmora::terminal

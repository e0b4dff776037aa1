#include "console/terminal_colors.h"

#include "console/pc_colors.h"
#include "console/terminal_curses.h"

namespace velmora::terminal {

void TerminalPalette::Setup() {
  Mode mode = Mode::Mono;
  if (has_colors() && start_color() == OK) {
    // Pair 0 stays the terminal's own colours, for the cells beyond the page
    // and so that leaving curses does not blank the last line to reset them.
    use_default_colors();
    if (COLORS >= 256 && COLOR_PAIRS > 128)
      mode = Mode::Xterm256;
    else if (COLORS >= 16 && COLOR_PAIRS > 128)
      mode = Mode::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
      mode = Mode::Eight;
  }
  for (int attribute = 0; attribute < 256; ++attribute) Define(attribute, mode);
}

void TerminalPalette::Define(int attribute, Mode mode) {
  int foreground = attribute & 15, background = attribute >> 4 & 7;
  bool blink = attribute & 0x80;
  CellStyle& style = styles_[attribute];
  std::string& sgr = sgr_[attribute];
  sgr = Capability("sgr0");
  style.attributes = blink ? A_BLINK : A_NORMAL;
  if (blink) sgr += Capability("blink");

  int fg = 0, bg = 0;
  switch (mode) {
    case Mode::Mono:
      if (foreground & 8) style.attributes |= A_BOLD, sgr += Capability("bold");
      if (background != 0) style.attributes |= A_REVERSE, sgr += Capability("rev");
      return;
    case Mode::Xterm256:
      fg = Xterm256ForPcColor(foreground);
      bg = Xterm256ForPcColor(background);
      style.pair = short(1 + background * 16 + foreground);
      break;
    case Mode::Sixteen:
      fg = AnsiForPcColor(foreground);
      bg = AnsiForPcColor(background);
      style.pair = short(1 + background * 16 + foreground);
      break;
    case Mode::Eight: {
      fg = AnsiForPcColor(foreground) & 7;
      bg = AnsiForPcColor(background);
      if (foreground & 8) style.attributes |= A_BOLD, sgr += Capability("bold");
      // 63 pairs besides pair 0, the terminal's default (light grey on
      // black where there are only 8 colours): that combination uses it.
      int combination = bg * 8 + fg;
      style.pair = short(combination == 7 ? 0 : combination < 7 ? combination + 1 : combination);
      break;
    }
  }
  if (style.pair != 0) init_pair(style.pair, short(fg), short(bg));
  sgr += Capability("setaf", fg) + Capability("setab", bg);
}

}  // namespace velmora::terminal

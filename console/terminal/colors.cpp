#include "console/terminal/colors.h"

#include "console/pc_colors.h"
#include "console/terminal/curses.h"

namespace velmora::terminal {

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
  for (int attribute = 0; attribute < 256; ++attribute) Define(attribute, mode);
}

void TerminalPalette::Define(int attribute, Mode mode) {
  int foreground = attribute & 15, background = attribute >> 4 & 7;
  bool blink = attribute & 0x80;
  unsigned long flags = blink ? A_BLINK : A_NORMAL;
  std::string sgr = Capability("sgr0");
  if (blink) sgr += Capability("blink");

  int fg = 0, bg = 0;
  switch (mode) {
    case Mode::Mono:
      if (foreground & 8) flags |= A_BOLD, sgr += Capability("bold");
      if (background != 0) flags |= A_REVERSE, sgr += Capability("rev");
      inks_.full[attribute] = sgr;
      inks_.flags[attribute] = flags;
      return;
    case Mode::Xterm256:
      fg = Xterm256ForPcColor(foreground);
      bg = Xterm256ForPcColor(background);
      break;
    case Mode::Sixteen:
      fg = AnsiForPcColor(foreground);
      bg = AnsiForPcColor(background);
      break;
    case Mode::Eight:
      fg = AnsiForPcColor(foreground) & 7;
      bg = AnsiForPcColor(background);
      if (foreground & 8) flags |= A_BOLD, sgr += Capability("bold");
      break;
  }
  inks_.foreground[attribute] = Capability("setaf", fg);
  inks_.background[attribute] = Capability("setab", bg);
  inks_.full[attribute] = sgr + inks_.foreground[attribute] + inks_.background[attribute];
  inks_.flags[attribute] = flags;
}

}  // namespace velmora::terminal

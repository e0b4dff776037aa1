#include "console/terminal/colors.h"

#include "console/ansi/inks.h"
#include "console/terminal/curses.h"

namespace velmora::terminal {

void TerminalPalette::Setup() {
  ColourMode mode = ColourMode::Mono;
  if (has_colors() && start_color() == OK) {
    // The terminal's own colours stay for the cells beyond the page and the
    // notice, and so that leaving curses does not blank the last line to
    // reset them.
    use_default_colors();
    if (COLORS >= 256)
      mode = ColourMode::Xterm256;
    else if (COLORS >= 16)
      mode = ColourMode::Sixteen;
    else if (COLORS >= 8)
      mode = ColourMode::Eight;
  }
  // Each capability is read once and each colour made once.
  SgrCodes codes{Capability("sgr0"), Capability("blink"), Capability("bold"), Capability("rev"),
                 [setaf = Capability("setaf")](int colour) { return Formatted(setaf, colour); },
                 [setab = Capability("setab")](int colour) { return Formatted(setab, colour); }};
  inks_ = BuildInks(mode, codes);
}

}  // namespace velmora::terminal

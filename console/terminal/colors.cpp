#include "console/terminal/colors.h"

#include <cstdlib>
#include <cstring>

#include "console/terminal/curses.h"

namespace velmora::terminal {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// initc takes each part as 0-1000, which it scales back to 0-255 truncated:
// rounded up here, so that each part comes back as it was.
int Thousandths(int part) { return (part * 1000 + 254) / 255; }

}  // namespace

ColourFacts WithEnvironment(ColourFacts facts, const char* term, const Environment& environment) {
  facts.no_color = Set(environment("NO_COLOR"));
  const char* colorterm = environment("COLORTERM");
  facts.direct = Set(colorterm) && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  facts.takes_256 = false;
  // Set by xterm, VTE, Konsole, mlterm, kitty, Windows Terminal, the macOS
  // terminals and tmux; GNU screen maps the colours to its terminal's.
  for (const char* name : {"XTERM_VERSION", "VTE_VERSION", "KONSOLE_VERSION", "MLTERM", "KITTY_WINDOW_ID",
                           "WT_SESSION", "TERM_PROGRAM", "TMUX", "STY"})
    facts.takes_256 = facts.takes_256 || Set(environment(name));
  facts.vga_palette = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  return facts;
}

Colouring ChooseColouring(const ColourFacts& facts) {
  if (facts.no_color || facts.colors < 8) return {ColourMode::Mono};
  if (facts.colors >= 256) return {ColourMode::Xterm256};
  ColourMode mode = facts.colors >= 16 ? ColourMode::Sixteen : ColourMode::Eight;
  if (facts.vga_palette) return {mode};
  if (facts.ansi && facts.direct) return {ColourMode::Direct};
  if (facts.ansi && facts.takes_256) return {ColourMode::Xterm256};
  return {mode, facts.settable_palette};
}

Rgb ShownColour(int pc_color, bool foreground, Colouring colouring) {
  int colour = foreground ? pc_color & 15 : pc_color & 7;
  if (colouring.sets_palette) return VgaColor(colour);
  switch (colouring.mode) {
    case ColourMode::Mono: return {};
    case ColourMode::Eight:  // bold brightens, as xterm's boldColors does
    case ColourMode::Sixteen: return XtermDefaultColor(AnsiForPcColor(colour));
    case ColourMode::Xterm256: return Xterm256Color(Xterm256ForPcColor(colour));
    case ColourMode::Direct: return VgaColor(colour);
  }
  return {};
}

void TerminalPalette::Setup() {
  ColourFacts facts;
  std::string set_foreground = Capability("setaf");
  facts.ansi = set_foreground.starts_with("\x1b[3");
  facts.settable_palette = Flag("ccc") && !Capability("initc").empty() && !Capability("oc").empty();
  facts = WithEnvironment(facts, std::getenv("TERM"), [](const char* name) { return std::getenv(name); });
  // NO_COLOR leaves curses' colours off too.
  if (!facts.no_color && has_colors() && start_color() == OK) {
    // The terminal's own colours stay for the cells beyond the page and the
    // notice, and so that leaving curses does not blank the last line to
    // reset them.
    use_default_colors();
    facts.colors = COLORS;
  }
  colouring_ = ChooseColouring(facts);
  if (colouring_.sets_palette) {
    std::string initc = Capability("initc");
    palette_set_.clear();
    for (int pc_color = 0; pc_color < 16; ++pc_color) {
      Rgb vga = VgaColor(pc_color);
      palette_set_ += Formatted(initc, AnsiForPcColor(pc_color), Thousandths(vga.red), Thousandths(vga.green),
                                Thousandths(vga.blue));
    }
    palette_reset_ = Capability("oc");
  }
  // Each capability is read once and each colour made once.
  SgrCodes codes{Capability("sgr0"), Capability("blink"), Capability("bold"), Capability("rev"),
                 [setaf = set_foreground](int colour) { return Formatted(setaf, colour); },
                 [setab = Capability("setab")](int colour) { return Formatted(setab, colour); }, facts.colors,
                 Capability("rmso"), Capability("rmacs")};
  inks_ = BuildInks(colouring_.mode, codes);
}

}  // namespace velmora::terminal

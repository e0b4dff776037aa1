#include "console/terminal/colors.h"

#include <cstdlib>
#include <cstring>

#include "console/device.h"
#include "console/terminal/curses.h"

namespace velmora::terminal {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool BrightByBold(ColourMode mode) { return mode == ColourMode::Mono || mode == ColourMode::Eight; }

std::string Rgb24(int layer, Rgb colour) {
  return "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(colour.red) + ";" + std::to_string(colour.green) +
         ";" + std::to_string(colour.blue) + "m";
}

// One colour as the terminal takes it; layer 38 is the foreground, 48 the
// background. A 256-colour entry gives the form itself, an 8-colour one does
// not know it.
std::string Ink(int pc_color, int layer, ColourMode mode, int colors) {
  const char* set = layer == 38 ? "setaf" : "setab";
  switch (mode) {
    case ColourMode::Mono: return {};
    case ColourMode::Eight: return Capability(set, AnsiForPcColor(pc_color) & 7);
    case ColourMode::Sixteen: return Capability(set, AnsiForPcColor(pc_color));
    case ColourMode::Xterm256:
      if (colors >= 256) return Capability(set, Xterm256ForPcColor(pc_color));
      return "\x1b[" + std::to_string(layer) + ";5;" + std::to_string(Xterm256ForPcColor(pc_color)) + "m";
    case ColourMode::Direct: return Rgb24(layer, VgaColor(pc_color));
  }
  return {};
}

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

// A coloured background is reverse video, so that panels and windows keep
// their shape. Light grey behind a coloured ink is how a bar inverts its
// window's colours: it shows the other way round, so the bar stands out.
bool MonoReverse(unsigned char attribute) {
  int foreground = attribute & 15, background = attribute >> 4 & 7;
  return background != 0 && !(background == 7 && foreground != 0);
}

unsigned char PointerAttributeIn(ColourMode mode, unsigned char attribute) {
  if (mode != ColourMode::Mono) return velmora::PointerAttribute(attribute);
  return static_cast<unsigned char>((attribute & 0x88) | (MonoReverse(attribute) ? 0x07 : 0x17));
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
  const ColourMode mode = colouring_.mode;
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
  // Each capability is read once and each colour made once; the 256 looks
  // are put together from them.
  const std::string reset = Capability("sgr0"), blink = Capability("blink"), bold = Capability("bold"),
                    reverse = Capability("rev");
  std::string foregrounds[16], backgrounds[8];
  for (int c = 0; c < 16; ++c) foregrounds[c] = Ink(c, 38, mode, facts.colors);
  for (int c = 0; c < 8; ++c) backgrounds[c] = Ink(c, 48, mode, facts.colors);
  for (int attribute = 0; attribute < 256; ++attribute) {
    int foreground = attribute & 15, background = attribute >> 4 & 7;
    unsigned long flags = attribute & 0x80 ? A_BLINK : A_NORMAL;
    std::string sgr = reset;
    if (attribute & 0x80) sgr += blink;
    if (BrightByBold(mode) && (foreground & 8)) flags |= A_BOLD, sgr += bold;
    if (mode == ColourMode::Mono) {
      if (MonoReverse(static_cast<unsigned char>(attribute))) flags |= A_REVERSE, sgr += reverse;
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

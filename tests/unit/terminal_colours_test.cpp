#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/pc_colors.h"
#include "console/terminal/colors.h"

namespace velmora::terminal {
namespace {

// What terminfo says of some entries: colours, ANSI SGR, a palette that can be set.
constexpr ColourFacts kXterm{8, true, false}, kXterm16{16, true, true}, kXterm256{256, true, true},
    kPutty{8, true, true}, kLinux{8, true, true}, kVt100{0, false, false}, kNotAnsi{8, false, false};

Colouring Chosen(ColourFacts terminfo, const char* term, std::map<std::string, std::string> variables = {}) {
  return ChooseColouring(WithEnvironment(terminfo, term, [&](const char* name) -> const char* {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  }));
}

TEST(ColourChoice, FollowsWhatTheTerminalAndTheEnvironmentMakeKnown) {
  using enum ColourMode;
  struct {
    const char* what;
    Colouring chosen;
    ColourMode mode;
    bool sets_palette;
  } cases[] = {
      {"xterm-256color", Chosen(kXterm256, "xterm-256color"), Xterm256, false},
      {"xterm-256color, truecolor", Chosen(kXterm256, "xterm-256color", {{"COLORTERM", "truecolor"}}), Xterm256, false},
      {"xterm, nothing known", Chosen(kXterm, "xterm"), Eight, false},
      {"xterm, truecolor", Chosen(kXterm, "xterm", {{"COLORTERM", "truecolor"}}), Direct, false},
      {"xterm, 24bit", Chosen(kXterm, "xterm", {{"COLORTERM", "24bit"}}), Direct, false},
      {"xterm, COLORTERM=yes", Chosen(kXterm, "xterm", {{"COLORTERM", "yes"}}), Eight, false},
      {"xterm itself", Chosen(kXterm, "xterm", {{"XTERM_VERSION", "XTerm(379)"}}), Xterm256, false},
      {"VTE", Chosen(kXterm, "xterm", {{"VTE_VERSION", "7006"}}), Xterm256, false},
      {"mlterm", Chosen(kXterm, "mlterm", {{"MLTERM", "3.9.3"}}), Xterm256, false},
      {"screen in tmux", Chosen(kXterm, "screen", {{"TMUX", "/tmp/tmux-0/default,42,0"}}), Xterm256, false},
      {"GNU screen", Chosen(kXterm, "screen", {{"STY", "42.pts-1.host"}}), Xterm256, false},
      {"truecolor beats 256", Chosen(kXterm, "xterm", {{"COLORTERM", "truecolor"}, {"TMUX", "x"}}), Direct, false},
      {"PuTTY: palette", Chosen(kPutty, "putty"), Eight, true},
      {"xterm-16color: palette", Chosen(kXterm16, "xterm-16color"), Sixteen, true},
      {"xterm-16color, truecolor", Chosen(kXterm16, "xterm-16color", {{"COLORTERM", "truecolor"}}), Direct, false},
      {"Linux console: VGA already", Chosen(kLinux, "linux", {{"COLORTERM", "truecolor"}}), Eight, false},
      {"not ANSI: no ANSI forms", Chosen(kNotAnsi, "hpterm", {{"COLORTERM", "truecolor"}}), Eight, false},
      {"vt100", Chosen(kVt100, "vt100", {{"XTERM_VERSION", "XTerm(379)"}}), Mono, false},
      {"NO_COLOR", Chosen(kXterm256, "xterm-256color", {{"NO_COLOR", "1"}}), Mono, false},
      {"NO_COLOR empty", Chosen(kXterm256, "xterm-256color", {{"NO_COLOR", ""}}), Xterm256, false},
      {"NO_COLOR on PuTTY", Chosen(kPutty, "putty", {{"NO_COLOR", "1"}}), Mono, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.chosen.mode, c.mode) << c.what;
    EXPECT_EQ(c.chosen.sets_palette, c.sets_palette) << c.what;
  }
}

// Every foreground on every background, as the terminal shows it against
// the VGA pair: where the terminal's own red is not known to be the PC's,
// the colours chosen keep at least 90% of each pair's distance.
TEST(ColourChoice, EveryPairKeepsItsContrast) {
  Colouring chosen[] = {
      Chosen(kXterm, "xterm", {{"COLORTERM", "truecolor"}}),  Chosen(kXterm, "xterm", {{"XTERM_VERSION", "XTerm(379)"}}),
      Chosen(kXterm, "screen", {{"TMUX", "x"}}),              Chosen(kPutty, "putty"),
      Chosen(kXterm16, "xterm-16color"),                      Chosen(kXterm256, "xterm-256color"),
  };
  for (const Colouring& colouring : chosen) {
    SCOPED_TRACE(int(colouring.mode) * 10 + colouring.sets_palette);
    for (int foreground = 0; foreground < 16; ++foreground)
      for (int background = 0; background < 8; ++background) {
        double vga = ColorDistance(VgaColor(foreground), VgaColor(background));
        double shown = ColorDistance(ShownColour(foreground, true, colouring), ShownColour(background, false, colouring));
        EXPECT_GE(shown, 0.9 * vga) << foreground << " on " << background;
      }
    // "Press Any Key to Continue": light red on red, 147 apart in VGA.
    EXPECT_GE(ColorDistance(ShownColour(12, true, colouring), ShownColour(4, false, colouring)), 140);
  }
}

// Without colours a window is reverse video, bright text bold; its bar (the
// window's colours swapped) is not, and the mouse pointer turns any cell's
// look over.
TEST(ColourChoice, WithoutColoursBarsAndThePointerStandOut) {
  struct {
    int foreground, background;
  } windows[] = {{15, 4}, {15, 1}, {7, 2}};  // the menus' and the mailer list's, and one in light grey
  for (auto window : windows) {
    auto attribute = static_cast<unsigned char>(window.background * 16 + window.foreground);
    auto bar = static_cast<unsigned char>((window.foreground & 7) * 16 + window.background);
    EXPECT_TRUE(MonoReverse(attribute)) << int(attribute);
    EXPECT_FALSE(MonoReverse(bar)) << int(bar);
  }
  EXPECT_FALSE(MonoReverse(0x07));
  EXPECT_FALSE(MonoReverse(0x0A));
  EXPECT_TRUE(MonoReverse(0x70));
  for (int attribute = 0; attribute < 256; ++attribute) {
    auto cell = static_cast<unsigned char>(attribute);
    unsigned char pointer = PointerAttributeIn(ColourMode::Mono, cell);
    EXPECT_NE(MonoReverse(pointer), MonoReverse(cell)) << attribute;
    EXPECT_EQ(pointer & 0x88, attribute & 0x88) << attribute;  // bold and blink stay
  }
}

}  // namespace
}  // namespace velmora::terminal

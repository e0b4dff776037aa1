// The velmora binary's colours where terminfo gives 8 of them, or none:
// light red on red as readable as on the PC, the terminal's palette set
// and set back on every way out, and without colours bars that stand out
// and a cursor that covers no text.
#include <gtest/gtest.h>
#include <signal.h>
#include <vterm.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "tests/e2e/velmora_faults.h"

namespace velmora::e2e {
namespace {

// The PC's light red and red, as the VGA shows them.
constexpr Colour kVgaLightRed{-1, false, 255, 85, 85}, kVgaRed{-1, false, 170, 0, 0};

double Distance(const Colour& a, const Colour& b) {
  return std::hypot(a.red - b.red, a.green - b.green, a.blue - b.blue);
}

// The colour of the glyph, as xterm shows it: bold brightens the eight base colours.
Colour ShownForeground(const ScreenCell& cell) {
  ScreenCell swapped = cell;
  swapped.reverse = true;
  return ShownBackground(swapped);
}

class VelmoraColours : public VelmoraFaults {
 protected:
  // A tmux server left by a test that failed half-way goes with it.
  void TearDown() override {
    terminal.reset();
    std::string kill = "TMUX_TMPDIR='" + directory.string() + "' tmux kill-server 2>/dev/null";
    int no_server = std::system(kill.c_str());  // none was started, or it ended with its session
    (void)no_server;
    VelmoraFaults::TearDown();
  }

  void StartWith(std::map<std::string, std::string> environment, std::vector<std::string> command = {}) {
    TerminalOptions options = Options();
    for (auto& [name, value] : environment) options.environment[name] = value;
    if (command.empty()) command = {VELMORA_BINARY};
    terminal.emplace(command, options);
  }

  // The cell where a text starts on the screen, 1-based; {0, 0} when it is not there.
  std::pair<int, int> Find(const std::string& text) const {
    for (int row = 1; row <= terminal->rows(); ++row) {
      std::u32string cells;
      for (int column = 1; column <= terminal->columns(); ++column) cells += terminal->Cell(row, column).character;
      std::u32string wanted(text.begin(), text.end());
      if (std::size_t at = cells.find(wanted); at != std::u32string::npos) return {row, int(at) + 1};
    }
    return {0, 0};
  }

  // From the menu: Quit, then Esc on the quit screen.
  void QuitFromTheMenu() {
    terminal->SendKey(VTERM_KEY_UP);
    terminal->Send("\r");
    ASSERT_TRUE(Shows("Press ESC to exit"));
    terminal->Send("\x1b");
  }

  static constexpr const char* kPaletteSet = "\x1b]4;1;rgb:AA/00/00\x1b\\";  // ANSI red: the PC's red
  static constexpr const char* kPaletteReset = "\x1b]104\a";
  // The palette is the terminal's own again: reset since it was last set.
  bool PaletteReset() const {
    const std::string& bytes = terminal->transcript();
    std::size_t set = bytes.rfind(kPaletteSet);
    return set != std::string::npos && bytes.find(kPaletteReset, set) != std::string::npos;
  }
};

// TERM=xterm says 8 colours; what the terminal makes known of itself gives
// the PC's colours instead of bold on xterm's red (50 apart, against 147).
TEST_F(VelmoraColours, LightRedOnRedIsReadableWhereTheTerminalTakesMoreColours) {
  struct {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<std::string> command;
    double least_distance;
  } cases[] = {
      {"direct colour", {{"TERM", "xterm"}, {"COLORTERM", "truecolor"}}, {}, 147},
      {"xterm's 256 colours", {{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, {}, 140},
      {"TERM=screen inside tmux", {{"TMUX_TMPDIR", directory.string()}},
       {"tmux", "-f", "/dev/null", "new-session", VELMORA_BINARY}, 140},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartWith(c.environment, c.command);
    ASSERT_TRUE(Shows("Press Any Key to Continue"));
    auto [row, column] = Find("Press Any Key");
    ScreenCell cell = terminal->Cell(row, column);
    Colour foreground = ShownForeground(cell), background = ShownBackground(ScreenCell{U' ', {}, cell.background});
    EXPECT_GE(Distance(foreground, background), c.least_distance)
        << foreground.red << "," << foreground.green << "," << foreground.blue << " on " << background.red << ","
        << background.green << "," << background.blue;
    EXPECT_LE(Distance(foreground, kVgaLightRed), 15);
    EXPECT_LE(Distance(background, kVgaRed), 15);
    // The program's end ends the tmux session and its server.
    ASSERT_TRUE(PassTitleScreen());
    QuitFromTheMenu();
    auto status = terminal->WaitExit();
    ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
    EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  }
}

// An 8-colour entry whose palette can be set (st's, as PuTTY's): the VGA
// colours while velmora runs, the terminal's own after every end.
TEST_F(VelmoraColours, ThePaletteIsSetBackOnEveryEnd) {
  std::map<std::string, std::string> st{{"TERM", "st-0.7"}};
  StartWith(st);
  ASSERT_TRUE(PassTitleScreen());
  EXPECT_NE(terminal->transcript().find(kPaletteSet), std::string::npos);
  EXPECT_FALSE(PaletteReset());
  QuitFromTheMenu();
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value() && status->exited && status->code == 0);
  EXPECT_TRUE(PaletteReset()) << "quit";

  for (int signal : {SIGTERM, SIGSEGV}) {
    SCOPED_TRACE(signal);
    StartWith(st);
    ASSERT_TRUE(PassTitleScreen());
    terminal->Signal(signal);
    ASSERT_TRUE(terminal->WaitExit().has_value());
    EXPECT_TRUE(PaletteReset());
  }

  // Ctrl+Z under a job-control shell, then fg.
  StartWith(st, {"bash", "--norc", "--noprofile", "-m", "-c", "\"$0\"; echo SUSPENDED; read -r; fg", VELMORA_BINARY});
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\x1a");
  ASSERT_TRUE(terminal->WaitForText("SUSPENDED")) << terminal->ScreenText();
  EXPECT_TRUE(PaletteReset()) << "suspended";
  terminal->Send("\r");
  ASSERT_TRUE(terminal->WaitFor([&] { return !PaletteReset(); })) << "resumed";
  EXPECT_TRUE(Shows("Network Velmora"));
}

// Without colours (vt100, or NO_COLOR) the menu is reverse video and its
// bar is not; on vt100, which cannot hide its cursor, the cursor rests on
// a blank cell, on the menu a blank of the bar, in a field the cursor
// block, never on a letter.
TEST_F(VelmoraColours, WithoutColoursTheBarStandsOutAndTheCursorCoversNoText) {
  auto cursor_cell = [&] {
    auto [row, column] = terminal->CursorPosition();
    return terminal->Cell(row, column);
  };
  for (const char* term : {"vt100", "xterm-256color"}) {
    SCOPED_TRACE(term);
    StartWith({{"TERM", term}, {"NO_COLOR", "1"}});
    ASSERT_TRUE(Shows("Press Any Key to Continue"));
    auto [row, column] = Find("Press Any Key");
    ScreenCell press = terminal->Cell(row, column);
    EXPECT_TRUE(press.foreground.is_default && press.background.is_default && press.reverse && press.bold);
    bool visible_cursor = term == std::string("vt100");
    if (visible_cursor) {
      EXPECT_EQ(cursor_cell().character, U' ') << "title";
      auto resting = terminal->CursorPosition();
      for (int tick = 0; tick < 2; ++tick) {
        std::size_t before = terminal->bytes_written();
        ASSERT_TRUE(terminal->WaitFor([&] { return terminal->bytes_written() > before; })) << "the clock";
        ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(50)));
        EXPECT_EQ(terminal->CursorPosition(), resting) << "after the clock";
      }
    }

    ASSERT_TRUE(PassTitleScreen());
    auto [bar_row, bar_column] = Find("Fill Out Application");
    auto [item_row, item_column] = Find("Quit Velmora");
    ScreenCell bar = terminal->Cell(bar_row, bar_column), item = terminal->Cell(item_row, item_column);
    EXPECT_FALSE(bar.reverse || bar.bold);
    EXPECT_TRUE(item.reverse && item.bold);
    if (visible_cursor) {
      EXPECT_EQ(cursor_cell().character, U' ') << "menu";
      EXPECT_EQ(terminal->CursorPosition().first, bar_row) << "menu";
    }
    if (visible_cursor) {
      terminal->Send("\r");
      ASSERT_TRUE(Shows("First Name"));
      Field("Jo", false);
      ASSERT_TRUE(Shows("Jo"));
      EXPECT_EQ(terminal->CursorPosition(), std::pair(10, 51)) << "the cursor block";
    }
    EXPECT_FALSE(std::regex_search(terminal->transcript(), std::regex("\x1b\\[([0-9]*;)*[34][0-7](;[0-9]*)*m")))
        << "a colour sent";
  }
}

}  // namespace
}  // namespace velmora::e2e

// The pseudo-terminal harness against a known ncurses program: what it reads
// back must be what the program drew, and the modes it reports must change
// when the program changes them.
#include "tests/support/pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <vterm.h>

#include <filesystem>

namespace velmora::e2e {
namespace {

// Holds the harness in an optional so that each test can settle its options before the probe runs.
// Start has to come first in a test, because everything after it dereferences the terminal.
class ProbeTerminal : public ::testing::Test {
 protected:
  void Start(TerminalOptions options = {}) {
    terminal.emplace(std::vector<std::string>{CURSES_PROBE}, options);
    // The line it draws last.
    ASSERT_TRUE(terminal->WaitForText("TERM ")) << terminal->ScreenText();
  }
  std::optional<PtyTerminal> terminal;
};

TEST_F(ProbeTerminal, ReadsBackGlyphsColoursAndAttributes) {
  Start();
  EXPECT_EQ(terminal->RowText(1), "probe 25 x 80");
  // The probe counts from 0 and the harness from 1, so what it draws at (1, 0) is read back at row
  // 2, column 1. The four glyphs take columns 1-4, which puts B, K and R in 5, 6 and 7.
  EXPECT_EQ(terminal->RowText(2), "┌▲▼☺BKR");
  ScreenCell corner = terminal->Cell(2, 1);
  EXPECT_EQ(corner.character, U'┌');
  // 130 on 19 is the probe's colour pair 1. The red, green and blue below are the xterm palette's
  // entry 130, #af5f00.
  EXPECT_EQ(corner.foreground.index, 130);
  EXPECT_EQ(corner.background.index, 19);
  EXPECT_FALSE(corner.foreground.is_default);
  EXPECT_EQ(corner.foreground.red, 0xAF);
  EXPECT_EQ(corner.foreground.green, 0x5F);
  EXPECT_EQ(corner.foreground.blue, 0x00);
  EXPECT_EQ(terminal->Cell(2, 4).character, U'☺');

  ScreenCell bold = terminal->Cell(2, 5), blink = terminal->Cell(2, 6), reverse = terminal->Cell(2, 7);
  EXPECT_TRUE(bold.bold && !bold.blink && !bold.reverse);
  EXPECT_TRUE(blink.blink && !blink.bold && !blink.reverse);
  EXPECT_TRUE(reverse.reverse && !reverse.bold && !reverse.blink);
  // ncurses's colour pair 0: white on black, set explicitly.
  EXPECT_EQ(reverse.foreground.index, 7);
  EXPECT_EQ(reverse.foreground.red, 229);
  EXPECT_EQ(terminal->Cell(25, 80).character, U' ');
}

TEST_F(ProbeTerminal, DeliversKeysMouseReportsAndResizes) {
  Start();
  // Each key overwrites the same row of the probe, so every result is awaited before the next key
  // goes out.
  terminal->SendKey(VTERM_KEY_UP);
  EXPECT_TRUE(terminal->WaitForText("key KEY_UP")) << terminal->ScreenText();
  terminal->Send("a");
  EXPECT_TRUE(terminal->WaitForText("key a")) << terminal->ScreenText();
  terminal->SendKey(VTERM_KEY_FUNCTION(5));
  EXPECT_TRUE(terminal->WaitForText("key KEY_F(5)")) << terminal->ScreenText();
  // The probe adds 1 to the 0-based position ncurses gives it, so a click sent to row 7, column 33
  // must come back as the same numbers.
  terminal->SendMouse(0, 7, 33, true);
  terminal->SendMouse(0, 7, 33, false);
  EXPECT_TRUE(terminal->WaitForText("mouse 7 33")) << terminal->ScreenText();

  terminal->Resize(30, 100);
  EXPECT_TRUE(terminal->WaitForText("probe 30 x 100")) << terminal->ScreenText();
  EXPECT_EQ(terminal->rows(), 30);
  EXPECT_EQ(terminal->columns(), 100);
}

TEST_F(ProbeTerminal, StartsInTheGivenDirectoryAndEnvironment) {
  TerminalOptions options;
  options.environment["TERM"] = "screen-256color";
  options.directory = std::filesystem::temp_directory_path();
  Start(options);
  EXPECT_EQ(terminal->RowText(5), "cwd " + options.directory);
  EXPECT_EQ(terminal->RowText(9), "TERM screen-256color");
}

TEST_F(ProbeTerminal, ReportsModesWhileRunningAndRestoredAfterANormalEnd) {
  Start();
  TerminalModes running = terminal->Modes();
  EXPECT_FALSE(running.echo);
  EXPECT_FALSE(running.canonical);
  EXPECT_FALSE(running.cursor_visible);
  EXPECT_NE(running.mouse, 0);
  EXPECT_TRUE(running.alternate_screen);
  // The probe is blocked in getch, so this short wait has to run out and give no status.
  EXPECT_FALSE(terminal->WaitExit(Milliseconds(100)).has_value());

  terminal->Send("q");
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited) << Describe(*status);
  EXPECT_EQ(status->code, 0);
  // Read only after the exit, since it is endwin, on the probe's way out, that puts the modes
  // back.
  TerminalModes after = terminal->Modes();
  EXPECT_TRUE(after.echo && after.canonical && after.cursor_visible && after.mouse == 0 &&
              !after.alternate_screen)
      << Describe(after);
  EXPECT_GT(terminal->bytes_written(), 0u);
}

TEST_F(ProbeTerminal, ReportsATerminalLeftBrokenByAKilledProgram) {
  Start();
  // SIGKILL cannot be caught, so endwin never runs and the modes stay as ncurses set them.
  terminal->Signal(SIGKILL);
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signal, SIGKILL) << Describe(*status);
  TerminalModes after = terminal->Modes();
  EXPECT_FALSE(after.echo);
  EXPECT_FALSE(after.canonical);
  EXPECT_FALSE(after.cursor_visible);
  EXPECT_NE(after.mouse, 0);
  // With the program gone, a wait for text that cannot come must still end, with false.
  EXPECT_FALSE(terminal->WaitForText("never shown", Milliseconds(100)));
}

// Needs no fixture, as the probe is not run. The failed start shows up both as text on the screen
// and as exit status 127, the shell's code for a command not found.
TEST(PtyTerminal, ReportsAProgramThatCannotStart) {
  PtyTerminal terminal({"/nonexistent/program"});
  EXPECT_TRUE(terminal.WaitForText("cannot start the program")) << terminal.ScreenText();
  auto status = terminal.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 127);
}

}  // namespace
}  // namespace velmora::e2e

// The console layer on the terminal device, run in a pseudo-terminal and read
// back through libvterm: glyphs, colours, keys, the terminal's size and the
// terminal's modes after every kind of end.
#include <gtest/gtest.h>
#include <signal.h>
#include <vterm.h>

#include <climits>
#include <ostream>

#include "tests/support/pty_terminal.h"

namespace velmora::e2e {
namespace {

// The standard VGA text colours, by PC colour number.
constexpr int kVga[16][3] = {{0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                             {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                             {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                             {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

// The PC colour number whose VGA colour is nearest to what the terminal shows.
int NearestPcColour(const Colour& colour) {
  int best = -1, best_distance = INT_MAX;
  for (int n = 0; n < 16; ++n) {
    int dr = colour.red - kVga[n][0], dg = colour.green - kVga[n][1], db = colour.blue - kVga[n][2];
    int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) best = n, best_distance = distance;
  }
  return best;
}

class ConsoleTerminal : public ::testing::Test {
 protected:
  void Start(int rows = 25, int columns = 80) {
    TerminalOptions options;
    options.rows = rows;
    options.columns = columns;
    terminal.emplace(std::vector<std::string>{CONSOLE_DEMO}, options);
  }
  // The page is up once its last line is on the screen.
  void StartAndShowPage(int rows = 25, int columns = 80) {
    Start(rows, columns);
    ASSERT_TRUE(terminal->WaitForText("row 25")) << terminal->ScreenText();
  }
  void ExpectRestored() {
    TerminalModes modes = terminal->Modes();
    EXPECT_TRUE(modes.echo && modes.canonical && modes.cursor_visible && modes.mouse == 0 &&
                !modes.alternate_screen)
        << Describe(modes);
  }
  std::optional<PtyTerminal> terminal;
};

TEST_F(ConsoleTerminal, ShowsThePcGlyphs) {
  StartAndShowPage();
  EXPECT_EQ(terminal->RowText(1), "");
  EXPECT_EQ(terminal->RowText(2), "row 2");
  EXPECT_EQ(terminal->RowText(3), "    ┌▲▼☺");
  EXPECT_EQ(terminal->Cell(3, 5).character, U'┌');
  EXPECT_EQ(terminal->Cell(3, 6).character, U'▲');
  EXPECT_EQ(terminal->Cell(3, 7).character, U'▼');
  EXPECT_EQ(terminal->Cell(3, 8).character, U'☺');
  EXPECT_EQ(terminal->RowText(25), "row 25");
}

TEST_F(ConsoleTerminal, ShowsThePcColours) {
  StartAndShowPage();
  ScreenCell brown_on_blue = terminal->Cell(5, 5);
  EXPECT_EQ(brown_on_blue.character, U'b');
  // #af5f00, the xterm entry nearest VGA brown #aa5500; olive (3) is wrong.
  EXPECT_EQ(brown_on_blue.foreground.index, 130);
  EXPECT_EQ(NearestPcColour(brown_on_blue.foreground), 6);
  EXPECT_EQ(NearestPcColour(brown_on_blue.background), 1);

  ScreenCell white_on_red = terminal->Cell(6, 5);
  EXPECT_EQ(white_on_red.character, U'w');
  EXPECT_EQ(NearestPcColour(white_on_red.foreground), 15);
  EXPECT_EQ(NearestPcColour(white_on_red.background), 4);
  for (const ScreenCell& cell : {brown_on_blue, white_on_red})
    EXPECT_FALSE(cell.blink || cell.reverse || cell.foreground.is_default || cell.background.is_default);
}

TEST_F(ConsoleTerminal, GivesKeyResults) {
  StartAndShowPage();
  struct Case {
    const char* name;
    std::function<void()> press;
    const char* shown;
  };
  const Case cases[] = {
      {"Up", [&] { terminal->SendKey(VTERM_KEY_UP); }, "key 1: 0 72"},
      {"a", [&] { terminal->Send("a"); }, "key 2: 97"},
      {"F1", [&] { terminal->SendKey(VTERM_KEY_FUNCTION(1)); }, "key 3: 0 59"},
      {"Backspace 127", [&] { terminal->Send("\x7f"); }, "key 4: 8"},
      {"Enter", [&] { terminal->Send("\r"); }, "key 5: 13"},
      {"lone Esc", [&] { terminal->Send("\x1b"); }, "key 6: 27"},
      {"Delete", [&] { terminal->SendKey(VTERM_KEY_DEL); }, "key 7: 0 83"},
      // Flow control is off: Ctrl+S is a key, and the output goes on after it.
      {"Ctrl+S", [&] { terminal->Send("\x13"); }, "key 8: 19"},
      {"Ctrl+Q", [&] { terminal->Send("\x11"); }, "key 9: 17"},
      {"e acute in UTF-8", [&] { terminal->Send("\xc3\xa9"); }, "key 10: 130"},
      {"Ctrl+A", [&] { terminal->Send("\x01"); }, "key 11: 1"},
  };
  for (const Case& c : cases) {
    c.press();
    EXPECT_TRUE(terminal->WaitForText(c.shown, Milliseconds(3000))) << c.name << "\n" << terminal->ScreenText();
  }
}

// TERM=pcansi takes code page 437 whatever the locale: the picture
// characters go out as their bytes (1, 30, 31 too), and a byte typed there
// is the key of that code.
TEST_F(ConsoleTerminal, SpeaksCodePage437ToAPcAnsiTerminal) {
  TerminalOptions options;
  options.cp437 = true;
  options.environment["TERM"] = "pcansi";
  terminal.emplace(std::vector<std::string>{CONSOLE_DEMO}, options);
  ASSERT_TRUE(terminal->WaitForText("row 25")) << terminal->ScreenText();
  EXPECT_EQ(terminal->RowText(3), "    ┌▲▼☺");
  EXPECT_EQ(terminal->transcript().find("\xe2"), std::string::npos);
  terminal->Send("\x82\xdb");
  EXPECT_TRUE(terminal->WaitForText("key 2: 219")) << terminal->ScreenText();
}

TEST_F(ConsoleTerminal, ShowsPageRows2To25InA24RowTerminal) {
  Start(24, 80);
  ASSERT_TRUE(terminal->WaitForText("row 25")) << terminal->ScreenText();
  EXPECT_EQ(terminal->RowText(1), "row 2");
  EXPECT_EQ(terminal->Cell(2, 5).character, U'┌');
  EXPECT_EQ(NearestPcColour(terminal->Cell(4, 5).foreground), 6);
  EXPECT_EQ(terminal->RowText(24), "row 25");
  terminal->SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(terminal->WaitForText("key 1: 0 80")) << terminal->ScreenText();
  EXPECT_EQ(terminal->RowText(9).find("key 1: 0 80"), 4u);
}

// 31 x 100: the page stands 3 rows down and 10 columns in, on black; the
// 24-row view of the test above and the notice below are not affected.
TEST_F(ConsoleTerminal, CentresThePageOnBlackInALargerWindow) {
  Start(31, 100);
  ASSERT_TRUE(terminal->WaitForText("row 25")) << terminal->ScreenText();
  EXPECT_EQ(terminal->RowText(5), std::string(10, ' ') + "row 2") << terminal->ScreenText();
  EXPECT_EQ(terminal->Cell(6, 15).character, U'┌');
  EXPECT_EQ(NearestPcColour(terminal->Cell(8, 15).foreground), 6);
  EXPECT_EQ(terminal->RowText(28), std::string(10, ' ') + "row 25");
  for (auto [row, column] : {std::pair{1, 1}, {4, 50}, {10, 10}, {10, 91}, {29, 50}, {31, 100}}) {
    ScreenCell border = terminal->Cell(row, column);
    EXPECT_FALSE(border.background.is_default) << row << "," << column;
    EXPECT_EQ(NearestPcColour(border.background), 0) << row << "," << column;
  }
  // A resize centres it anew.
  terminal->Resize(27, 84);
  ASSERT_TRUE(terminal->WaitFor([&] { return terminal->RowText(3) == "  row 2"; })) << terminal->ScreenText();
  EXPECT_EQ(terminal->RowText(26), "  row 25");
}

TEST_F(ConsoleTerminal, NoticesATooSmallTerminalAndShowsThePageOnceItIsLargeEnough) {
  Start(20, 60);
  // The notice gives the size needed and the size there is.
  ASSERT_TRUE(terminal->WaitFor([&] { return terminal->ScreenContains("80 x") && terminal->ScreenContains("60 x 20"); }))
      << terminal->ScreenText();
  EXPECT_FALSE(terminal->ScreenContains("white on red")) << terminal->ScreenText();

  terminal->Resize(25, 80);
  ASSERT_TRUE(terminal->WaitForText("row 25")) << terminal->ScreenText();
  EXPECT_EQ(terminal->RowText(6), "    white on red");
  EXPECT_EQ(terminal->Cell(3, 5).character, U'┌');
  terminal->SendKey(VTERM_KEY_UP);
  EXPECT_TRUE(terminal->WaitForText(": 0 72")) << terminal->ScreenText();
}

TEST_F(ConsoleTerminal, RestoresTheTerminalAtANormalEndAndLeavesTheScreen) {
  StartAndShowPage();
  TerminalModes running = terminal->Modes();
  EXPECT_FALSE(running.echo);
  EXPECT_FALSE(running.canonical);
  EXPECT_FALSE(running.cursor_visible);

  terminal->Send("q");
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  ExpectRestored();
  EXPECT_TRUE(terminal->ScreenContains("white on red")) << terminal->ScreenText();
}

// vt100's entry asks for padding ("$<5>" in its cursor and attribute
// strings), which is for delays and must never reach the screen as text.
TEST_F(ConsoleTerminal, LeavesTheTerminfoPaddingOutOfItsOutput) {
  TerminalOptions options;
  options.environment["TERM"] = "vt100";
  terminal.emplace(std::vector<std::string>{CONSOLE_DEMO}, options);
  ASSERT_TRUE(terminal->WaitForText("row 25")) << terminal->ScreenText();
  terminal->Send("a");
  ASSERT_TRUE(terminal->WaitForText("key 1: 97")) << terminal->ScreenText();
  EXPECT_EQ(terminal->RowText(6), "    white on red");
  terminal->Send("q");
  ASSERT_TRUE(terminal->WaitExit().has_value());
  EXPECT_EQ(terminal->transcript().find("$<"), std::string::npos);
  EXPECT_FALSE(terminal->ScreenContains("$<")) << terminal->ScreenText();
  EXPECT_TRUE(terminal->ScreenContains("white on red")) << terminal->ScreenText();
}

// Ways the program is ended from outside, with the exit status it must give.
struct Ending {
  const char* name;
  int signal;         // sent to the program, or
  const char* typed;  // typed into the terminal
  int status;
};
void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class ConsoleTerminalEnding : public ConsoleTerminal, public ::testing::WithParamInterface<Ending> {};

TEST_P(ConsoleTerminalEnding, RestoresTheTerminal) {
  StartAndShowPage();
  if (GetParam().signal != 0) terminal->Signal(GetParam().signal);
  else terminal->Send(GetParam().typed);
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited) << Describe(*status);
  EXPECT_EQ(status->code, GetParam().status);
  ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Endings, ConsoleTerminalEnding,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM, nullptr, 128 + SIGTERM},
                                           Ending{"SIGHUP", SIGHUP, nullptr, 128 + SIGHUP},
                                           Ending{"SIGINT", SIGINT, nullptr, 128 + SIGINT},
                                           Ending{"SIGQUIT", SIGQUIT, nullptr, 128 + SIGQUIT},
                                           Ending{"CtrlC", 0, "\x03", 128 + SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });


// A terminal that is gone ends the program; it does not wait or spin on it.
TEST_F(ConsoleTerminal, EndsWhenTheTerminalHangsUp) {
  StartAndShowPage();
  terminal->HangUp();
  auto status = terminal->WaitExit(Milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
  EXPECT_TRUE(status->exited) << Describe(*status);
  EXPECT_TRUE(status->code == 128 + SIGHUP || status->code == 1) << Describe(*status);
}

// Ctrl+Z under a job-control shell, which a stopped job needs (a process
// group without one is orphaned, and the kernel does not stop those): the
// terminal is restored while stopped, and the page comes back on fg.
TEST_F(ConsoleTerminal, SuspendsOnCtrlZAndRepaintsThePageOnResume) {
  TerminalOptions options;
  terminal.emplace(std::vector<std::string>{"bash", "--norc", "--noprofile", "-m", "-c",
                                            "\"$0\"; echo SUSPENDED; read -r; fg", CONSOLE_DEMO},
                   options);
  ASSERT_TRUE(terminal->WaitForText("row 25")) << terminal->ScreenText();
  terminal->Send("\x1a");
  ASSERT_TRUE(terminal->WaitForText("SUSPENDED")) << terminal->ScreenText();
  ExpectRestored();

  terminal->Send("\r");  // fg
  ASSERT_TRUE(terminal->WaitFor([&] {
    return !terminal->ScreenContains("SUSPENDED") && terminal->ScreenContains("white on red") &&
           terminal->ScreenContains("row 25");
  })) << terminal->ScreenText();
  EXPECT_EQ(terminal->Cell(3, 5).character, U'┌');
  terminal->Send("a");
  EXPECT_TRUE(terminal->WaitForText("key 1: 97")) << terminal->ScreenText();
  terminal->Send("q");
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  ExpectRestored();
}

}  // namespace
}  // namespace velmora::e2e

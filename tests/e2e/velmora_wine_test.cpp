// velmora.exe of the Windows build under wine in a pseudo-terminal: wine's
// console draws the console's cells into the terminal and turns the keys
// typed there into key events. The same pages as the terminal device shows,
// and the whole application, as on Unix.
#include <gtest/gtest.h>
#include <vterm.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/door_session.h"

namespace velmora::e2e {
namespace {

class VelmoraUnderWine : public DoorSession {
 protected:
  void SetUp() override {
    DoorSession::SetUp();
    wait = Milliseconds(60000);  // wine's first start in a prefix brings up its services
  }
  void StartUnderWine(const Command& options = {}) {
    Command command = {WINE_RUN, WINE_PREFIX, VELMORA_BINARY};
    command.insert(command.end(), options.begin(), options.end());
    terminal.emplace(command, Options(25, 80));
  }
  // For a screen that did not come: whether wine ended, and how.
  std::string Ending() {
    auto status = terminal->WaitExit(Milliseconds(0));
    return status ? "the program ended: " + Describe(*status) : "the program still runs";
  }
  // Rows 1-24: row 25 holds the clock.
  std::string Page() const {
    std::string rows;
    for (int row = 1; row <= 24; ++row) rows += terminal->RowText(row) + "\n";
    return rows;
  }
  // The title's first page, the main menu and the form's first page.
  std::vector<std::string> FirstPages() {
    std::vector<std::string> pages;
    if (!Shows("Press Any Key to Continue")) return pages;
    pages.push_back(Page());
    if (!PassTitleScreen()) return pages;
    pages.push_back(Page());
    terminal->Send("\r");
    if (Shows("First Name")) pages.push_back(Page());
    return pages;
  }
};

// wine's console sends the PC colours as the terminal's sixteen: the
// PC's blue is bit 0, ANSI's is bit 2.
int AnsiColour(int pc_colour) { return (pc_colour & 0b1010) | (pc_colour & 1) << 2 | (pc_colour & 4) >> 2; }

TEST_F(VelmoraUnderWine, ShowsThePagesOfTheTerminalDeviceInTheirColours) {
  terminal.emplace(std::vector<std::string>{UNIX_BINARY}, Options(25, 80));
  std::vector<std::string> expected = FirstPages();
  ASSERT_EQ(expected.size(), 3u);

  StartUnderWine();
  std::vector<std::string> shown = FirstPages();
  ASSERT_EQ(shown.size(), 3u) << Ending();
  for (std::size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k], expected[k]) << "page " << k;

  terminal->Send("\x1B");  // back to the menu: white on red, its title light red, the bar red on grey
  ASSERT_TRUE(Shows("CAUTION: Each time you enter Fill Out App."));
  struct Expected {
    int row, column;
    char32_t character;
    int foreground, background;  // PC colours; -1: the terminal's default (black)
  };
  for (Expected cell : {Expected{10, 40, U'═', 15, 4}, Expected{11, 29, U'N', 12, 4}, Expected{13, 26, U'F', 4, 7},
                        Expected{14, 26, U'S', 15, 4}, Expected{24, 10, U'I', 12, -1}}) {
    ScreenCell got = terminal->Cell(cell.row, cell.column);
    SCOPED_TRACE(testing::Message() << "row " << cell.row << ", column " << cell.column);
    EXPECT_EQ(got.character, cell.character);
    EXPECT_EQ(got.foreground.index, AnsiColour(cell.foreground));
    EXPECT_EQ(got.background.index, cell.background < 0 ? -1 : AnsiColour(cell.background));
  }
}

TEST_F(VelmoraUnderWine, ReadFillOutSaveAndSayBye) {
  StartUnderWine();
  ASSERT_TRUE(PassTitleScreen()) << Ending();
  ASSERT_TRUE(FillWholeForm());
  ASSERT_TRUE(SaveAndSayBye());
  auto status = terminal->WaitExit(wait);
  // The last page stays, a row up: the shell's prompt line takes the 26th.
  ExpectByeBox(1);
  ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  TerminalModes after = terminal->Modes();
  EXPECT_TRUE(after.echo && after.canonical && after.cursor_visible) << Describe(after);
}

// Ctrl+C is the console's interrupt: the program unwinds, gives the console
// back (the cursor shows again) and ends as after SIGINT, writing nothing.
TEST_F(VelmoraUnderWine, CtrlCEndsTheProgramWithTheConsoleGivenBack) {
  std::string information = ReadFile(directory / "NETWORK.INF");
  StartUnderWine();
  ASSERT_TRUE(PassTitleScreen()) << Ending();
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  terminal->Send("Smith");
  terminal->Send("\x03");
  auto status = terminal->WaitExit(wait);
  ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
  EXPECT_TRUE(status->exited && status->code == 130) << Describe(*status);
  EXPECT_TRUE(terminal->Modes().cursor_visible);
  EXPECT_EQ(Entries(directory), std::set<std::string>{"NETWORK.INF"});
  EXPECT_EQ(ReadFile(directory / "NETWORK.INF"), information);
}

// A DOOR32.SYS of comm type 0 is the sysop's own session on the console:
// the caller's folder, the time left on row 25, and Ctrl+C ending the door
// as the BBS ending it does, with status 4 and the answers kept as a draft.
TEST_F(VelmoraUnderWine, ALocalDoorSessionRunsOnTheConsole) {
  WriteDoor32("0", "0");
  StartUnderWine({"--door", "DOOR32.SYS"});
  ASSERT_TRUE(PassTitleScreen()) << Ending();
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  EXPECT_NE(terminal->RowText(25).find("60 min"), std::string::npos) << terminal->RowText(25);
  Field("John Paul");
  Field("Smith");
  ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(300)));
  terminal->Send("\x03");
  auto status = terminal->WaitExit(wait);
  ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
  EXPECT_TRUE(status->exited && status->code == 4) << Describe(*status);
  std::string draft = ReadFile(directory / "JOHNNY" / "DRAFT.TXT");
  EXPECT_NE(draft.find("\r\nJohn Paul\r\nSmith\r\n"), std::string::npos) << testing::PrintToString(draft);
}

// Without a console to draw in, one line says so and nothing is touched.
TEST_F(VelmoraUnderWine, WithoutAConsoleItSaysSoAndEnds) {
  std::string command = std::string("'") + WINE_RUN + "' '" + WINE_PREFIX + "' '" + VELMORA_BINARY + "' </dev/null 2>&1 | cat";
  terminal.emplace(std::vector<std::string>{"/bin/sh", "-c", command}, Options(25, 80));
  auto status = terminal->WaitExit(wait);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(terminal->ScreenContains("velmora: standard input and output must be a console")) << terminal->ScreenText();
  EXPECT_EQ(Entries(directory), std::set<std::string>{"NETWORK.INF"});
}

}  // namespace
}  // namespace velmora::e2e

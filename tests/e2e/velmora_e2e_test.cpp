// The real velmora binary in a pseudo-terminal: read the information text,
// fill in the whole application, save it and compare the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vterm.h>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {
namespace {

using VelmoraInTerminal = VelmoraSession;

TEST_F(VelmoraInTerminal, ReadFillOutSaveAndSayBye) {
  Start();
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  EXPECT_TRUE(terminal->ScreenContains("Velmora ver.1.1"));
  terminal->Send(" ");
  ASSERT_TRUE(Shows("Welcome to the Velmora test network"));
  EXPECT_TRUE(terminal->ScreenContains("Information line 15"));
  EXPECT_FALSE(terminal->ScreenContains("Information line 16"));
  terminal->Send(" ");
  ASSERT_TRUE(Shows("Information line 20"));
  EXPECT_FALSE(terminal->ScreenContains("Welcome to the Velmora test network"));
  terminal->Send(" ");
  ASSERT_TRUE(Shows("Network Velmora"));
  EXPECT_TRUE(Shows("CAUTION: Each time you enter Fill Out App. Previous Data is Cleared!"));

  ASSERT_TRUE(FillWholeForm());

  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->Send("\r");  // Save Application
  ASSERT_TRUE(Shows("Press ESC to exit"));
  EXPECT_EQ(ReadFile(directory / "Smith.APP"), ReadFile(fs::path(FIXTURE_DIR) / "Smith.APP"));
  terminal->Send("\x1B");
  ASSERT_TRUE(Shows("Bye!"));
  // The box: rows 12-14, columns 36-43, double frame, "Bye!" at row 13, column 38.
  auto row_cells = [&](int row) {
    std::u32string cells;
    for (int column = 36; column <= 43; ++column) cells += terminal->Cell(row, column).character;
    return cells;
  };
  EXPECT_EQ(row_cells(12), U"╔══════╗") << terminal->ScreenText();
  EXPECT_EQ(row_cells(13), U"║ Bye! ║") << terminal->ScreenText();
  EXPECT_EQ(row_cells(14), U"╚══════╝") << terminal->ScreenText();

  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  TerminalModes after = terminal->Modes();
  EXPECT_TRUE(after.echo && after.canonical && after.cursor_visible && after.mouse == 0)
      << Describe(after);
}

// A NETWORK.INF that cannot be read (here a FIFO, which would block a
// plain open) ends the program: the terminal restored first, then one line
// naming the failure and the file, status 1; the FIFO is left as it was.
TEST_F(VelmoraInTerminal, AnUnreadableInformationTextEndsTheProgramNamingIt) {
  fs::remove(directory / "NETWORK.INF");
  ASSERT_EQ(mkfifo((directory / "NETWORK.INF").c_str(), 0644), 0);
  Start();
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  terminal->Send(" ");
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
  EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status);
  TerminalModes after = terminal->Modes();
  EXPECT_TRUE(after.echo && after.canonical && after.cursor_visible && after.mouse == 0 &&
              !after.alternate_screen)
      << Describe(after);
  EXPECT_TRUE(terminal->ScreenContains("velmora: ") && terminal->ScreenContains("reading NETWORK.INF"))
      << terminal->ScreenText();
  EXPECT_TRUE(fs::is_fifo(directory / "NETWORK.INF"));
}

}  // namespace
}  // namespace velmora::e2e

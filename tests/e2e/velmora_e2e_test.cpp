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

  ASSERT_TRUE(SaveAndSayBye());
  ExpectByeBox();

  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  terminal->WaitForQuiet(Milliseconds(100), Milliseconds(2000));
  TerminalModes after = terminal->Modes();
  EXPECT_TRUE(after.echo && after.canonical && after.cursor_visible && after.mouse == 0 &&
              !after.alternate_screen)
      << Describe(after);
  // The shell's screen, from the row the program started on: the box where
  // the page had it, in its colours, nothing above it, the clock on the
  // page's last row and the cursor on the line below, for the prompt.
  ExpectByeBox();
  EXPECT_FALSE(ShownBackground(terminal->Cell(13, 38)).is_default) << "Bye! in the box's colours";
  for (int row = 1; row <= 11; ++row) EXPECT_EQ(terminal->RowText(row), "") << row;
  std::string clock_row = terminal->RowText(25);
  EXPECT_TRUE(clock_row.find(" AM") != std::string::npos || clock_row.find(" PM") != std::string::npos)
      << terminal->ScreenText();
  EXPECT_EQ(terminal->CursorPosition(), std::make_pair(26, 1));
  EXPECT_EQ(terminal->RowText(26), "");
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

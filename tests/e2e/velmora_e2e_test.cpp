// The real velmora binary in a pseudo-terminal: read the information text,
// fill in the whole application, save it and compare the file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <vterm.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/pty_terminal.h"

namespace velmora::e2e {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class VelmoraInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmora-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    std::ofstream info(directory / "NETWORK.INF", std::ios::binary);
    info << "Welcome to the Velmora test network\r\n";
    for (int k = 2; k <= 20; ++k) info << "Information line " << k << "\r\n";
  }
  void TearDown() override { fs::remove_all(directory); }

  void Start() {
    TerminalOptions options;
    options.directory = directory;
    // A row more than the page, so the line left for the shell prompt after
    // the end does not scroll the page that stays on the screen.
    options.rows = 26;
    terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
  }

  // Types a field's text; Enter unless the text reached the field's
  // maximum length, where the form moves on by itself.
  void Field(const std::string& text, bool enter = true) {
    terminal->Send(text);
    if (enter) terminal->Send("\r");
  }

  bool Shows(const std::string& text) {
    // Then a pause in the output, so the rest of the screen has arrived too.
    bool shown = terminal->WaitForText(text) && terminal->WaitForQuiet(Milliseconds(50));
    EXPECT_TRUE(shown) << "waiting for \"" << text << "\"\n" << terminal->ScreenText();
    return shown;
  }

  fs::path directory;
  std::optional<PtyTerminal> terminal;
};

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

  terminal->Send("\r");  // Fill Out Application
  ASSERT_TRUE(Shows("First Name"));
  Field("John Paul");
  Field("Smith");
  Field("Johnny B");
  Field("r", false);
  Field("m", false);
  Field("05/29/65", false);
  Field("1-217-555-0000", false);
  Field("12 Main Street");
  Field("Springfield");
  Field("il", false);
  Field("62701");
  Field("usa");
  ASSERT_TRUE(Shows("BBS Name"));
  Field("The Board");
  Field("Boardkit 2.0");
  Field("1-217-555-1234", false);
  Field("24");
  Field("y", false);
  Field("");
  Field("386DX-33");
  ASSERT_TRUE(Shows("What Front End Mailer do you use?"));
  terminal->Send("\r");  // the first mailer: XA
  Field("");
  Field("cm");
  ASSERT_TRUE(Shows("Modem's Bytes Per Second"));
  Field("14400", false);
  for (const char* answer : {"y", "y", "n", "y", "x", "y", "n", "n", "n", "y"}) Field(answer, false);
  ASSERT_TRUE(Shows("Can you act as a hub/host"));
  Field("Echomail and files");
  Field("Yes, two years as a hub.");
  Field("No");
  ASSERT_TRUE(Shows("Network Velmora"));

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

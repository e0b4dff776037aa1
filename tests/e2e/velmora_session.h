#pragma once
// The velmora binary in a pseudo-terminal, run in a temporary directory of
// its own that holds a NETWORK.INF of 20 lines: what the whole-program tests
// share.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <vterm.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "tests/support/process_figure.h"
#include "tests/support/pty_terminal.h"

namespace velmora::e2e {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
  return names;
}

// The most memory the process has held so far, in kB (VmHWM), or -1.
inline long PeakMemoryKb(pid_t pid) { return ProcessFigure(pid, "status", "VmHWM"); }

class VelmoraSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmora-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    WriteNetworkInfo();
  }
  void TearDown() override {
    terminal.reset();
    fs::remove_all(directory);
  }

  void WriteNetworkInfo() {
    std::ofstream info(directory / "NETWORK.INF", std::ios::binary);
    info << "Welcome to the Velmora test network\r\n";
    for (int k = 2; k <= 20; ++k) info << "Information line " << k << "\r\n";
  }

  // A terminal in the session's directory; 26 rows by default: a row more
  // than the page, so the line left for the shell prompt after the end does
  // not scroll the page that stays on the screen.
  TerminalOptions Options(int rows = 26, int columns = 80) const {
    TerminalOptions options;
    options.directory = directory;
    options.rows = rows;
    options.columns = columns;
    return options;
  }

  void Start(int rows = 26, int columns = 80) {
    terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, Options(rows, columns));
  }

  // Types a field's text; Enter unless the text reached the field's
  // maximum length, where the form moves on by itself.
  void Field(const std::string& text, bool enter = true) {
    terminal->Send(text);
    if (enter) terminal->Send("\r");
  }

  bool Shows(const std::string& text) {
    // Then a pause in the output, so the rest of the screen has arrived too;
    // an animated screen (the quit screen) never pauses, but a fifth of a
    // second brings its rest as well.
    bool shown = terminal->WaitForText(text, wait);
    if (shown && !terminal->WaitForQuiet(Milliseconds(50), Milliseconds(200)))
      shown = terminal->ScreenContains(text);
    EXPECT_TRUE(shown) << "waiting for \"" << text << "\"\n" << terminal->ScreenText();
    return shown;
  }

  // From the credit lines through both pages of NETWORK.INF to the menu.
  bool PassTitleScreen() {
    if (!Shows("Press Any Key to Continue")) return false;
    terminal->Send(" ");
    if (!Shows("Welcome to the Velmora test network")) return false;
    terminal->Send(" ");
    if (!Shows("Information line 20")) return false;
    terminal->Send(" ");
    return Shows("Network Velmora");
  }

  // Fill Out Application from the menu, with the answers of
  // fixtures/Smith.APP, back to the menu.
  bool FillWholeForm() {
    terminal->Send("\r");
    if (!Shows("First Name")) return false;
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
    if (!Shows("BBS Name")) return false;
    Field("The Board");
    Field("Boardkit 2.0");
    Field("1-217-555-1234", false);
    Field("24");
    Field("y", false);
    Field("");
    Field("386DX-33");
    if (!Shows("What Front End Mailer do you use?")) return false;
    terminal->Send("\r");  // the first mailer: XA
    Field("");
    Field("cm");
    if (!Shows("Modem's Bytes Per Second")) return false;
    Field("14400", false);
    for (const char* answer : {"y", "y", "n", "y", "x", "y", "n", "n", "n", "y"}) Field(answer, false);
    if (!Shows("Can you act as a hub/host")) return false;
    Field("Echomail and files");
    Field("Yes, two years as a hub.");
    Field("No");
    return Shows("Network Velmora");
  }

  // Save Application from the menu after FillWholeForm: the file saved is
  // fixtures/Smith.APP. Then Esc on the quit screen, to the end screen.
  bool SaveAndSayBye() {
    terminal->SendKey(VTERM_KEY_DOWN);
    terminal->Send("\r");
    if (!Shows("Press ESC to exit")) return false;
    EXPECT_EQ(ReadFile(directory / "Smith.APP"), ReadFile(fs::path(FIXTURE_DIR) / "Smith.APP"));
    terminal->Send("\x1B");
    return Shows("Bye!");
  }

  // The end screen's box: rows 12-14 of the page, columns 36-43, double
  // frame, "Bye!" at row 13, column 38; `scrolled` rows higher in the terminal.
  void ExpectByeBox(int scrolled = 0) {
    auto row_cells = [&](int row) {
      std::u32string cells;
      for (int column = 36; column <= 43; ++column) cells += terminal->Cell(row - scrolled, column).character;
      return cells;
    };
    EXPECT_EQ(row_cells(12), U"╔══════╗") << terminal->ScreenText();
    EXPECT_EQ(row_cells(13), U"║ Bye! ║") << terminal->ScreenText();
    EXPECT_EQ(row_cells(14), U"╚══════╝") << terminal->ScreenText();
  }

  fs::path directory;
  std::optional<PtyTerminal> terminal;
  Milliseconds wait = kDefaultWait;  // for each screen to show
};

}  // namespace velmora::e2e

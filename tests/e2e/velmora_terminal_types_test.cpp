// The velmora binary with the terminal types people use, with entries that
// give no size or a huge one, with the BBS terminals' names terminfo lacks,
// with a terminal that speaks no ANSI, and with types it cannot work with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {
namespace {

constexpr const char* kTitle = "Press Any Key to Continue";

class TerminalTypes : public VelmoraSession {
 protected:
  void StartAs(const std::string& type, TerminalOptions options) {
    options.environment["TERM"] = type;
    terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
  }

  // Rows 1-24 of the screen (row 25 holds the clock).
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= 24; ++row) rows.push_back(terminal->RowText(row));
    return rows;
  }

  // The title's rows 1-24 in an 80 x 25 xterm.
  std::vector<std::string> XtermTitle() {
    StartAs("xterm-256color", Options(25, 80));
    EXPECT_TRUE(Shows(kTitle));
    return Rows();
  }

  bool Written(const std::string& text) {
    return terminal->WaitFor([&] { return terminal->transcript().find(text) != std::string::npos; });
  }

  // A terminfo entry of its own, compiled into the session's directory.
  fs::path CompileEntry(const std::string& source) {
    fs::path entries = directory / "terminfo";
    std::ofstream(directory / "entry.src") << source;
    std::string command = "tic -o " + entries.string() + " " + (directory / "entry.src").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return entries;
  }

  static constexpr long kMemoryLimitKb = 64 * 1024;
};

// Each in an 80 x 25 terminal shows the title as xterm does; ansi in code
// page 437. linux, putty and cygwin give no size of their own.
TEST_F(TerminalTypes, TheTypesPeopleUseShowTheTitle) {
  std::vector<std::string> title = XtermTitle();
  for (std::string type : {"linux", "putty", "cygwin", "screen", "tmux", "vt100", "ansi"}) {
    SCOPED_TRACE(type);
    TerminalOptions options = Options(25, 80);
    options.cp437 = type == "ansi";
    StartAs(type, options);
    ASSERT_TRUE(Shows(kTitle));
    EXPECT_EQ(Rows(), title);
  }
}

// The window's size first, then LINES and COLUMNS, then the entry's own
// (vt100 says 24 lines: the page's rows 2-25 are shown).
TEST_F(TerminalTypes, TheSizeComesFromTheWindowThenTheEnvironmentThenTheEntry) {
  std::vector<std::string> title = XtermTitle();
  struct Case {
    const char* type;
    bool window_size;
    std::map<std::string, std::string> environment;
    int hidden_rows;
  };
  const Case cases[] = {
      {"linux", false, {{"LINES", "25"}, {"COLUMNS", "80"}}, 0},
      {"linux", true, {{"LINES", "24"}, {"COLUMNS", "80"}}, 0},
      {"vt100", false, {}, 1},
      {"vt100", false, {{"LINES", "25"}, {"COLUMNS", "80"}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.window_size ? " with" : " without") + " the window's size, " +
                 std::to_string(c.environment.size()) + " variables");
    TerminalOptions options = Options(25, 80);
    options.reports_size = c.window_size;
    options.environment.insert(c.environment.begin(), c.environment.end());
    StartAs(c.type, options);
    ASSERT_TRUE(Shows(kTitle));
    for (int row = 1; row + c.hidden_rows <= 24; ++row)
      EXPECT_EQ(terminal->RowText(row), title[row - 1 + c.hidden_rows]) << "row " << row;
  }
}

// Curses is given no more than the page needs, whatever the entry says: in
// the window's 80 x 25, and where the entry's 32767 x 32767 is the size.
TEST_F(TerminalTypes, AHugeEntrySizeCostsNoMoreThanThePage) {
  fs::path entries = CompileEntry("velmora-huge|a terminal of 32767 x 32767,\n"
                                  "\tlines#32767, cols#32767, use=xterm-256color,\n");
  for (bool window_size : {true, false}) {
    SCOPED_TRACE(window_size ? "the window's size" : "the entry's size");
    TerminalOptions options = Options(25, 80);
    options.reports_size = window_size;
    options.emulate = window_size;
    options.environment["TERMINFO"] = entries.string();
    StartAs("velmora-huge", options);
    ASSERT_TRUE(Written(kTitle)) << terminal->transcript().substr(0, 300);
    if (window_size) {
      EXPECT_TRUE(Shows(kTitle));
    }
    long peak = PeakMemoryKb(terminal->pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, kMemoryLimitKb);
  }
}

// SyncTERM and a PC-ANSI name have no entry, pc3 has one in ncurses-term:
// each is a PC-ANSI terminal in code page 437, one byte per glyph.
TEST_F(TerminalTypes, TheBbsTerminalsStartInCodePage437WithOrWithoutAnEntry) {
  std::vector<std::string> title = XtermTitle();
  for (const char* type : {"syncterm", "ansi-bbs", "pc3"}) {
    SCOPED_TRACE(type);
    TerminalOptions options = Options(25, 80);
    options.cp437 = true;
    StartAs(type, options);
    ASSERT_TRUE(Shows(kTitle));
    EXPECT_EQ(Rows(), title);
    EXPECT_NE(terminal->transcript().find("\xda\xc4\xc4"), std::string::npos) << "CP437's frame corner and lines";
    EXPECT_EQ(terminal->transcript().find("\xe2\x94"), std::string::npos) << "UTF-8 box drawing sent";
  }
}

// A VT52 gets no status or position request, the first one included, and
// is paced without; an ANSI terminal is asked from the start.
TEST_F(TerminalTypes, StatusRequestsGoOnlyToTerminalsThatSpeakAnsi) {
  for (std::string type : {"vt52", "xterm-256color"}) {
    SCOPED_TRACE(type);
    TerminalOptions options = Options(25, 80);
    options.emulate = false;
    StartAs(type, options);
    ASSERT_TRUE(Written(kTitle));
    terminal->Send(" ");
    ASSERT_TRUE(Written("Welcome to the Velmora test network"));
    EXPECT_EQ(terminal->transcript().find("\x1b[5n") != std::string::npos, type != "vt52");
    if (type == "vt52") {
      EXPECT_EQ(terminal->transcript().find("\x1b[6n"), std::string::npos);
    }
  }
}

// One line on stderr naming the cause and what to set instead, status 1,
// nothing sent to the terminal before it.
TEST_F(TerminalTypes, ATypeThatCannotWorkIsRefusedSayingWhatToSet) {
  struct Case {
    const char* type;
    bool window_size;
    const char* cause;
    const char* instead;
  };
  const Case cases[] = {
      {"dumb", true, "the terminal type \"dumb\" cannot place the cursor", "set TERM to"},
      {"lpr", true, "the terminal type \"lpr\" is a hard-copy terminal", "set TERM to"},
      {"no-such-terminal", true, "the terminal type \"no-such-terminal\" is not known to terminfo", "set TERM to"},
      {"linux", false, "the terminal's size is unknown", "set LINES and COLUMNS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    TerminalOptions options = Options(25, 80);
    options.reports_size = c.window_size;
    StartAs(c.type, options);
    auto status = terminal->WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status);
    const std::string& said = terminal->transcript();
    EXPECT_TRUE(said.starts_with(std::string("velmora: ") + c.cause)) << said;
    EXPECT_NE(said.find(c.instead), std::string::npos) << said;
    EXPECT_EQ(said.find("\r\n"), said.size() - 2) << "one line: " << said;
  }
}

}  // namespace
}  // namespace velmora::e2e

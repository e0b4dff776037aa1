// The door device end to end: door_demo behind a pseudo-terminal whose
// screen libvterm keeps, on the terminal itself (--tty) or through
// socket_relay on a socket pair (--stdio, --socket), as a caller's terminal
// in code page 437 or UTF-8 would show it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"

namespace velmora::e2e {
namespace {

using Command = std::vector<std::string>;

// Both fives must agree: the relay puts its socket on that descriptor before it starts the demo,
// which is told to use the same number.
Command OverSocket(Command arguments = {}) {
  Command command = {SOCKET_RELAY, "--fd", "5", DOOR_DEMO, "--socket", "5"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}
// The first --stdio is the relay's and the second the demo's.
Command OverStdio(Command arguments = {}) {
  Command command = {SOCKET_RELAY, "--stdio", DOOR_DEMO, "--stdio"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}
// With no relay between, signals reach the demo directly and the terminal's modes are those the
// demo sets.
Command OnTty(Command arguments = {}) {
  Command command = {DOOR_DEMO, "--tty"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

// TERM is the same for a CP437 and a UTF-8 caller, so the name cannot tell the program which of
// them it faces.
TerminalOptions Caller(bool cp437, int rows = 25) {
  TerminalOptions options;
  options.rows = rows;
  options.cp437 = cp437;
  options.environment = {{"TERM", "ansi"}};
  return options;
}

// An empty row adds only its newline to ScreenText, so a blank screen of 25 rows is 25 newlines.
bool ScreenBlank(const PtyTerminal& terminal) {
  return terminal.ScreenText() == std::string(std::size_t(terminal.rows()), '\n');
}

// The closing bytes, then nothing: the caller's screen is left clean.
void ExpectClosedCleanly(const PtyTerminal& terminal) {
  // In order: attributes reset, screen erased, cursor home, cursor shown, automatic margins on.
  // The reset comes first because many terminals erase with the current background colour.
  EXPECT_TRUE(terminal.transcript().ends_with("\x1b[0m\x1b[2J\x1b[H\x1b[?25h\x1b[?7h"));
  EXPECT_TRUE(ScreenBlank(terminal)) << terminal.ScreenText();
  EXPECT_TRUE(terminal.Modes().cursor_visible);
}

TEST(DoorDevice, PageInCp437WithTheLastCellWrittenAndNothingScrolled) {
  PtyTerminal terminal(OverSocket(), Caller(true));
  // The demo draws this cell last, so once it shows, the rest of the page can be checked without
  // waiting.
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Cell(25, 80).character == U'\u2588'; }))
      << terminal.ScreenText();
  // Had writing row 25, column 80 scrolled the screen, "row 1" would have moved off the top.
  EXPECT_EQ(terminal.RowText(1), "row 1");
  EXPECT_EQ(terminal.RowText(3), "    \u250c\u25b2\u25bc\u263a");
  EXPECT_EQ(terminal.RowText(25).substr(0, 6), "row 25");
  ScreenCell brown_on_blue = terminal.Cell(5, 5);
  // The demo's attribute 0x16 is colour 6 on colour 1. PC numbering has the red and blue bits the
  // other way round from ANSI, so 6 (110) becomes 3 (011) and 1 (001) becomes 4 (100).
  EXPECT_EQ(brown_on_blue.foreground.index, 3);
  EXPECT_EQ(brown_on_blue.background.index, 4);
  EXPECT_TRUE(terminal.Cell(25, 80).bold);  // yellow is brown made bright
  const std::string& bytes = terminal.transcript();
  EXPECT_LT(bytes.find("\x1b[?7l"), bytes.find("row 1"));  // margins off before any cell
  EXPECT_NE(bytes.find('\xDA'), std::string::npos);
  EXPECT_FALSE(terminal.Modes().alternate_screen);
  terminal.Send("q");
  auto status = terminal.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  ExpectClosedCleanly(terminal);
}

// The title screen in whichever set the probe found, and in the view the
// window's size calls for: 80x24 shows rows 2-25.
TEST(DoorDevice, ProbeFindsTheCharacterSetAndTheSize) {
  // Both byte fields are the same frame corner, in the set expected and in the other one; the
  // first must appear and the second must not.
  struct Case {
    bool cp437;
    int rows;
    const char* corner_bytes;
    const char* other_bytes;
  } cases[] = {{true, 25, "\xDA", "\xE2\x94\x8C"}, {false, 24, "\xE2\x94\x8C", "\xDA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp437 ? "cp437" : "utf-8");
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char scratch[] = "/tmp/door_title_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    TerminalOptions options = Caller(c.cp437, c.rows);
    options.directory = scratch;
    {
      PtyTerminal terminal(OverStdio({"--title"}), options);
      ASSERT_TRUE(terminal.WaitForText("Press Any Key to Continue")) << terminal.ScreenText();
      // With 24 rows the view starts at row 2, so the corner on page row 3 appears on screen row
      // 2. The bottom corner is 20 rows lower: 23 or 22.
      int top = c.rows == 25 ? 3 : 2;
      EXPECT_EQ(terminal.Cell(top, 5).character, U'\u250c') << terminal.ScreenText();
      EXPECT_EQ(terminal.Cell(top + 20, 5).character, U'\u2514');
      const std::string& bytes = terminal.transcript();
      // The search starts at the last cursor query, so that bytes sent by the probe are not taken
      // for the page's.
      std::size_t probe_end = bytes.rfind("\x1b[6n");
      EXPECT_NE(bytes.find(c.corner_bytes, probe_end), std::string::npos);
      EXPECT_EQ(bytes.find(c.other_bytes, probe_end), std::string::npos);
    }
    // Done after the inner block, so the PtyTerminal that was given this directory is already
    // gone.
    std::filesystem::remove_all(scratch);
  }
}

TEST(DoorDevice, KeysOfBothFamilies) {
  struct Family {
    const char* name;
    bool cp437;  // the probe finds CP437 on a PC-ANSI terminal, UTF-8 on xterm and PuTTY
    // Bytes sent, then the codes the demo shows in decimal. An extended key is 0 and its PC scan
    // code, as in "0 71" for Home. The same byte can differ by family: 0x7F is Delete ("0 83") for
    // PC-ANSI but Backspace ("8") for xterm.
    std::vector<std::pair<std::string, std::string>> keys;
  } families[] = {
      {"pc-ansi", true,
       {{"\x1b[H", "0 71"}, {"\x1b[K", "0 79"}, {"\x1b[V", "0 73"}, {"\x1b[U", "0 81"}, {"\x1b[@", "0 82"},
        {"\x7f", "0 83"}, {"\x08", "8"}, {"\x1b[A", "0 72"}, {"\x1b[11~", "0 59"}, {"\x1b[Z", "0 15"},
        {"\x82", "130"}}},
      {"xterm", false,
       {{"\x1b[1~", "0 71"}, {"\x1b[4~", "0 79"}, {"\x1b[5~", "0 73"}, {"\x1b[6~", "0 81"}, {"\x1b[2~", "0 82"},
        {"\x1b[3~", "0 83"}, {"\x7f", "8"}, {"\x1bOP", "0 59"}, {"\x1b[F", "0 79"}, {"\xc3\xa9", "130"}}},
  };
  for (const Family& family : families) {
    SCOPED_TRACE(family.name);
    PtyTerminal terminal(OverSocket(), Caller(family.cp437));
    ASSERT_TRUE(terminal.WaitForText("q ends."));
    // Keeps step with the demo's own counter, which rises once for each key it reads. A sequence
    // wrongly split into two keys would therefore put the following numbers out, and an old line
    // cannot pass for a new key.
    int count = 0;
    for (const auto& [bytes, codes] : family.keys) {
      terminal.Send(bytes);
      std::string shown = "key " + std::to_string(++count) + ": " + codes;
      EXPECT_TRUE(terminal.WaitFor([&] { return terminal.RowText(10) == "    " + shown; }))
          << "sent " << testing::PrintToString(bytes) << ", shown: " << terminal.RowText(10);
    }
  }
}

// A caller who is gone gets nothing more: not even the closing bytes.
TEST(DoorDevice, HangUpEndsTheDeviceWithNothingMoreSent) {
  struct End {
    const char* name;
    Command command;
    // The demo returns 1 when the device ended without a signal, else 128 plus the signal: 143 for
    // SIGTERM, 129 for SIGHUP. The relay exits with the demo's status, so the same numbers hold
    // behind it.
    int exit_code;
    std::function<void(PtyTerminal&)> hang_up;
  } ends[] = {
      {"the peer closes its side", OverSocket(), 1, [](PtyTerminal& t) { t.Send("\x1d"); }},
      {"sigterm over stdio", OverStdio(), 128 + SIGTERM, [](PtyTerminal& t) { t.Signal(SIGTERM); }},
      {"sighup on the terminal", OnTty(), 128 + SIGHUP, [](PtyTerminal& t) { t.Signal(SIGHUP); }},
      {"sigterm on the terminal", OnTty(), 128 + SIGTERM, [](PtyTerminal& t) { t.Signal(SIGTERM); }},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    PtyTerminal terminal(end.command, Caller(true));
    ASSERT_TRUE(terminal.WaitForText("q ends."));
    // Page output still on its way would otherwise be counted as sent after the hang-up.
    ASSERT_TRUE(terminal.WaitForQuiet(Milliseconds(300)));
    std::size_t sent = terminal.bytes_written();
    end.hang_up(terminal);
    auto status = terminal.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited && status->code == end.exit_code) << Describe(*status);
    // In the first case the relay shuts only the sending half of its socket and goes on relaying
    // output, so a late byte from the demo would show up here.
    EXPECT_EQ(terminal.bytes_written(), sent) << testing::PrintToString(terminal.transcript().substr(sent));
    // The relay makes the terminal raw and does not set it back, so the modes say something about
    // the device only when the demo holds the terminal.
    if (end.command[0] == DOOR_DEMO) {  // on the terminal itself, not behind the relay
      TerminalModes modes = terminal.Modes();
      EXPECT_TRUE(modes.echo && modes.canonical) << Describe(modes);
    }
  }
}

// The BBS's terminal arrives cooked with echo on; the device makes it raw
// and sets it back however it ends, leaving the screen clean.
TEST(DoorDevice, TerminalModesRawWhileOpenAndRestoredAfterEveryEnd) {
  struct End {
    const char* name;
    std::function<void(PtyTerminal&)> end;
    bool exits;
    // An exit code where exits is true, otherwise the signal that killed the program. Abort is the
    // false case: it skips the cleanup in the demo's main, yet the terminal must still be
    // restored.
    int code_or_signal;
  } ends[] = {
      {"q", [](PtyTerminal& t) { t.Send("q"); }, true, 0},
      {"sigint", [](PtyTerminal& t) { t.Signal(SIGINT); }, true, 128 + SIGINT},
      {"abort", [](PtyTerminal& t) { t.Send("a"); }, false, SIGABRT},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.name);
    PtyTerminal terminal(OnTty(), Caller(true));
    ASSERT_TRUE(terminal.WaitForText("q ends."));
    // Checked while the device is open, since without a change to raw the later check for restored
    // modes would prove nothing.
    TerminalModes open = terminal.Modes();
    EXPECT_FALSE(open.echo || open.canonical) << Describe(open);
    end.end(terminal);
    auto status = terminal.WaitExit();
    ASSERT_TRUE(status);
    if (end.exits)
      EXPECT_TRUE(status->exited && status->code == end.code_or_signal) << Describe(*status);
    else
      EXPECT_EQ(status->signal, end.code_or_signal) << Describe(*status);
    TerminalModes after = terminal.Modes();
    EXPECT_TRUE(after.echo && after.canonical) << Describe(after);
    // SIGINT does get the closing bytes, unlike SIGTERM and SIGHUP, after which nothing more is
    // sent.
    ExpectClosedCleanly(terminal);
  }
}

TEST(DoorDevice, DescriptorThatIsNoSocketIsRefusedAtOnce) {
  // Descriptor 0 is open but is the pseudo-terminal, while 9 is expected not to be open at all, so
  // each gets its own message.
  const std::pair<const char*, const char*> cases[] = {{"0", "descriptor 0 is not a socket"},
                                                       {"9", "descriptor 9 is not open"}};
  for (const auto& [fd, message] : cases) {
    // Run without the relay, so that the demo's standard error appears on the screen being
    // checked.
    PtyTerminal terminal({DOOR_DEMO, "--socket", fd}, Caller(true));
    EXPECT_TRUE(terminal.WaitForText(std::string("door_demo: ") + message)) << terminal.ScreenText();
    auto status = terminal.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status);
  }
}

}  // namespace
}  // namespace velmora::e2e

// The terminal's size: the window's, else LINES and COLUMNS, else the
// terminfo entry's, each of lines and columns on its own.
#include "console/terminal/window_size.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

namespace velmora::terminal {
namespace {

// A null value removes the variable, so the cases below can tell an unset variable from an empty
// one.
void SetOrUnset(const char* name, const char* value) {
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

TEST(TerminalSize, TheWindowThenTheEnvironmentThenTheEntry) {
  struct Case {
    const char* lines;
    const char* columns;
    TerminalSize entry;
    int expected_lines, expected_columns;
  };
  // LINES "40" with COLUMNS unset gives 40 by 80: only the columns fall back to the entry. "0",
  // "-5", "25x" and a number too large for an int are passed over like an unset variable, and
  // where the entry has -1 as well the result is 0.
  const Case cases[] = {
      {"30", "100", {24, 80}, 30, 100},
      {nullptr, nullptr, {24, 80}, 24, 80},
      {"40", nullptr, {24, 80}, 40, 80},
      {"0", "-5", {24, 80}, 24, 80},
      {"25x", "abc", {-1, -1}, 0, 0},
      {"99999999999", "", {-1, 132}, 0, 132},
      {nullptr, nullptr, {-1, -1}, 0, 0},
  };
  // This descriptor is open but has no window size, so only the variables and the entry can
  // decide.
  int not_a_terminal = open("/dev/null", O_RDONLY);
  ASSERT_GE(not_a_terminal, 0);
  for (const Case& c : cases) {
    SetOrUnset("LINES", c.lines);
    SetOrUnset("COLUMNS", c.columns);
    TerminalSize size = FindTerminalSize(not_a_terminal, c.entry);
    EXPECT_EQ(size.lines, c.expected_lines) << (c.lines ? c.lines : "unset");
    EXPECT_EQ(size.columns, c.expected_columns) << (c.columns ? c.columns : "unset");
  }
  close(not_a_terminal);

  // A pseudo-terminal does have a window size, and its 50 by 160 must win over both the variables
  // and the entry.
  int controller = -1, window = -1;
  winsize given{};
  given.ws_row = 50;
  given.ws_col = 160;
  ASSERT_EQ(openpty(&controller, &window, nullptr, nullptr, &given), 0);
  SetOrUnset("LINES", "30");
  SetOrUnset("COLUMNS", "100");
  TerminalSize size = FindTerminalSize(window, {24, 80});
  EXPECT_EQ(size.lines, 50);
  EXPECT_EQ(size.columns, 160);
  close(controller);
  close(window);
  // The environment belongs to the whole process, so a test run later would otherwise see these
  // values.
  unsetenv("LINES");
  unsetenv("COLUMNS");
}

}  // namespace
}  // namespace velmora::terminal

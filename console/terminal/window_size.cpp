/*
 * Works out lines and columns separately, so a size may mix sources, such as rows from the window
 * and columns from COLUMNS. Nothing is kept between calls.
 */
#include "console/terminal/window_size.h"

#include <cerrno>
#include <cstdlib>

#include <sys/ioctl.h>

namespace velmora::terminal {

namespace {

constexpr long kLargest = 65535;  // what a window's size can hold

// A size from the environment: a positive whole number, else 0.
int FromEnvironment(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return 0;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // The whole text must be the number: "80x" stops at the x and 70000 exceeds the limit, so both
  // give 0.
  if (errno != 0 || *end != '\0' || value <= 0 || value > kLargest) return 0;
  return int(value);
}

int FirstGiven(int window, const char* variable, int entry) {
  if (window > 0) return window;
  if (int value = FromEnvironment(variable); value > 0) return value;
  return entry > 0 && entry <= kLargest ? entry : 0;
}

}  // namespace

TerminalSize FindTerminalSize(int fd, TerminalSize entry) {
  winsize window{};
  // A failed query counts as 0 by 0, which sends both values on to the environment.
  if (ioctl(fd, TIOCGWINSZ, &window) != 0) window = {};
  return {FirstGiven(window.ws_row, "LINES", entry.lines), FirstGiven(window.ws_col, "COLUMNS", entry.columns)};
}

}  // namespace velmora::terminal

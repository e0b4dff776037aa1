#pragma once
// The terminal's size in lines and columns: each from the window
// (TIOCGWINSZ), else from LINES and COLUMNS in the environment, else from
// the terminfo entry; 0 where none of them gives it.
namespace velmora::terminal {

struct TerminalSize {
  int lines = 0;
  int columns = 0;
  bool known() const { return lines > 0 && columns > 0; }
};

// entry: the terminfo entry's lines# and cols#, 0 or less where it has none.
TerminalSize FindTerminalSize(int fd, TerminalSize entry);

}  // namespace velmora::terminal

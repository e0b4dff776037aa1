#pragma once
// The terminfo entry the terminal is set up from: TERM's, or for a PC-ANSI
// terminal that has none (SyncTERM) a stand-in; checked before anything is
// sent to the terminal, and handed to curses with the size it is to use.
#include <string>

#include "console/terminal/window_size.h"

struct screen;  // curses SCREEN

namespace velmora::terminal {

struct TerminalType {
  std::string description;  // the entry's name
  TerminalSize entry_size;  // its own lines# and cols#, -1 where it has none
};

// False with a one-line reason that says what to set instead: TERM unknown
// to terminfo, a hard-copy terminal, one that cannot place the cursor, or a
// size that neither the window nor the entry gives.
bool FindTerminalType(const char* term, int fd, TerminalType& type, std::string& error);

// newterm on the type's entry, with curses given `size` whatever the window
// or the entry says; null with a reason where curses fails.
::screen* SetUpCurses(const TerminalType& type, TerminalSize size, std::string& error);

}  // namespace velmora::terminal

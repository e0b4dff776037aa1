#pragma once
// Keys for the benchmark drivers: written as C escapes ("\e[A", "\x7f") or as
// a name the terminal encodes itself in the program's modes ("@down").
#include <string>

#include "tests/support/pty_terminal.h"

namespace velmora::bench {

// "\e \r \n \t \xHH" become bytes; "@name" stays a name for SendKey.
// Throws std::invalid_argument for an unknown "@name".
std::string ParseKey(const std::string& text);

// Names: @up @down @left @right @home @end @pgup @pgdn @ins @del @enter @tab
// @esc @backspace @f1-@f12.
void SendKey(e2e::PtyTerminal& terminal, const std::string& key);

// One byte from space to tilde: a key that types a character.
bool IsPrintable(const std::string& key);

}  // namespace velmora::bench

#pragma once
// The terminal device: the page shown through ncursesw, keys and mouse read
// from the terminal. Destroying it restores the terminal.
#include <memory>
#include <optional>
#include <string>

#include "console/device.h"
#include "console/ansi/charset.h"

namespace velmora {

// Opens the terminal on stdin and stdout, in the character set given or else
// the one the terminal and the locale call for. Returns null with a one-line
// reason when they are not a terminal or the terminal type is unknown.
std::unique_ptr<Device> OpenTerminalDevice(std::string& error,
                                           std::optional<terminal::Charset> charset = std::nullopt);

// For an exit from inside curses (which ends the process where it finds no
// memory): restores the terminal as a crash would. True when the program's
// screen was up, taking with it what curses printed on it.
bool RestoreTerminalOnExit();

}  // namespace velmora

#pragma once
// The terminal device: the page shown through ncursesw, keys and mouse read
// from the terminal. Destroying it restores the terminal.
#include <memory>
#include <string>

#include "console/device.h"

namespace velmora {

// Opens the terminal on stdin and stdout. Returns null with a one-line
// reason when they are not a terminal or the terminal type is unknown.
std::unique_ptr<Device> OpenTerminalDevice(std::string& error);

}  // namespace velmora

#pragma once
// The device of the platform the program was built for: the terminal device
// on Unix, the console device on Windows. Only main opens one.
#include <memory>
#include <string>

#include "console/device.h"

namespace velmora {

// Whether --charset=name names a character set this platform's device takes.
bool KnownCharset(const std::string& name);

// Opens the device on the program's terminal or console, in the character
// set named (empty: the one the terminal and the locale call for). Returns
// null with a one-line reason when there is none to open.
std::unique_ptr<Device> OpenPlatformDevice(std::string& error, const std::string& charset);

// For an exit the program did not choose (a library that ends the process
// where it finds no memory): restores the terminal as a crash would. True
// when the program's screen was up, taking with it what was printed on it.
bool RestoreDeviceOnExit();

}  // namespace velmora

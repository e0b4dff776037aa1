#pragma once
// The Windows console device: the page in a screen buffer of its own, keys
// and mouse from the console's input records. Destroying it gives the
// console back as it was: its screen buffer, modes and code pages.
#include <memory>
#include <string>

#include "console/device.h"

namespace velmora {

// Opens the console of standard input and output. Returns null with a
// one-line reason when they are not a console.
std::unique_ptr<Device> OpenConsoleDevice(std::string& error);

// For an exit the program did not choose: gives the console back at once.
// True when the program's screen was up.
bool RestoreConsoleOnExit();

}  // namespace velmora

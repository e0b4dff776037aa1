#include "console/platform_device.h"

#include <cctype>

#include "console/windows/device.h"

namespace velmora {

// The console takes every glyph as Unicode: the character sets a terminal
// may be given are accepted, spelt as on Unix, and change nothing.
bool KnownCharset(const std::string& name) {
  std::string plain;
  for (char c : name)
    if (c != '-' && c != '_') plain += char(std::tolower(static_cast<unsigned char>(c)));
  return plain == "cp437" || plain == "utf8" || plain == "ascii";
}

std::unique_ptr<Device> OpenPlatformDevice(std::string& error, const std::string&) { return OpenConsoleDevice(error); }

bool RestoreDeviceOnExit() { return RestoreConsoleOnExit(); }

}  // namespace velmora

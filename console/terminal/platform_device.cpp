/*
 * Passes the general device calls on to the terminal's, parsing the character set's name.
 */
#include "console/platform_device.h"

#include "console/ansi/charset.h"
#include "console/terminal/device.h"

namespace velmora {

bool KnownCharset(const std::string& name) { return terminal::ParseCharset(name).has_value(); }

std::unique_ptr<Device> OpenPlatformDevice(std::string& error, const std::string& charset) {
  if (charset.empty()) return OpenTerminalDevice(error);
  // A name KnownCharset refuses arrives as an empty optional.
  return OpenTerminalDevice(error, terminal::ParseCharset(charset));
}

bool RestoreDeviceOnExit() { return RestoreTerminalOnExit(); }

}  // namespace velmora

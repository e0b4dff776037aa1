#include "console/platform_device.h"

#include "console/ansi/charset.h"
#include "console/windows/device.h"

namespace velmora {

// The console takes every glyph as Unicode: the character sets a terminal
// may be given are accepted, spelt as on Unix, and change nothing.
bool KnownCharset(const std::string& name) { return terminal::ParseCharset(name).has_value(); }

std::unique_ptr<Device> OpenPlatformDevice(std::string& error, const std::string&) { return OpenConsoleDevice(error); }

bool RestoreDeviceOnExit() { return RestoreConsoleOnExit(); }

}  // namespace velmora

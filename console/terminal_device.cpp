/*
 * Opens no device: each call sets `error` and returns null.
 */
#include "console/terminal_device.h"

namespace velmora {

std::unique_ptr<Device> OpenTerminalDevice(std::string& error) {
  error = "the terminal device is not built yet";
  return nullptr;
}

}  // namespace velmora

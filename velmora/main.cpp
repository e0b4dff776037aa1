#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/terminal_device.h"
#include "velmora/main_program.h"

int main() {
  std::string message;
  std::unique_ptr<velmora::Device> device = velmora::OpenTerminalDevice(message);
  if (!device) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    return 1;
  }
  velmora::InstallConsole(*device);
  int status = 1;
  try {
    status = velmora::RunMainProgram(message);
  } catch (const velmora::DeviceEnded& ended) {
    // A signal ends the program quietly; a terminal that is gone says why,
    // in case stderr still leads somewhere.
    status = ended.signal != 0 ? 128 + ended.signal : 1;
    if (ended.signal == 0) message = "velmora: " + ended.reason;
  } catch (const std::exception& unexpected) {
    message = std::string("velmora: ") + unexpected.what();
  }
  // The terminal is restored before anything is printed on it.
  velmora::UninstallConsole();
  device.reset();
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

#include <cstdio>

#include "console/console.h"
#include "console/terminal_device.h"

int main() {
  std::string error;
  auto device = velmora::OpenTerminalDevice(error);
  if (!device) {
    std::fprintf(stderr, "velmora: %s\n", error.c_str());
    return 1;
  }
  velmora::InstallConsole(*device);
  return 0;
}

#pragma once
// The frame of a demo program on the terminal device: open it, install the
// console, run the demo, and turn an ending from outside into the status a
// shell expects (128 + signal, or 1 for a terminal that is gone).
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/terminal/device.h"

namespace velmora::e2e {

template <typename Demo>
int RunOnTerminal(const char* name, Demo demo) {
  std::string error;
  auto device = OpenTerminalDevice(error);
  if (!device) {
    std::fprintf(stderr, "%s: %s\n", name, error.c_str());
    return 1;
  }
  int status = 0;
  try {
    InstallConsole(*device);
    status = demo();
    device->KeepLastPage();  // a normal end
  } catch (const DeviceEnded& ended) {
    status = ended.signal != 0 ? 128 + ended.signal : 1;
  }
  UninstallConsole();
  device.reset();  // restores the terminal
  return status;
}

}  // namespace velmora::e2e

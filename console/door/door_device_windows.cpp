// The door device on Windows: the socket a BBS hands over in DOOR32.SYS,
// through Winsock, or the console for a local session.
#include "console/door/winsock_line_windows.h"

#include <utility>

#include "console/door/door_device.h"
#include "console/door/door_device_core.h"
#include "console/windows/device.h"

namespace velmora::door {

namespace {

std::unique_ptr<Device> OpenSocketDevice(const DoorSettings& settings, std::string& error) {
  if (settings.socket_fd < 0) {
    error = "handle " + std::to_string(settings.socket_fd) + " is not a socket";
    return nullptr;
  }
  std::unique_ptr<WinsockLine> line = WinsockLine::Open(SOCKET(settings.socket_fd), settings.stall_limit, error);
  if (!line) return nullptr;
  return MakeDoorDevice(settings, std::move(line), error);
}

}  // namespace

std::unique_ptr<Device> OpenDoorDevice(const DoorSettings& settings, std::string& error) {
  if (DoorDeviceOpen()) {
    error = "a door device is open already";
    return nullptr;
  }
  switch (settings.transport) {
    case Transport::Socket:
      return OpenSocketDevice(settings, error);
    case Transport::Tty:  // a local session: the sysop at the console
      return OpenConsoleDevice(error);
    case Transport::Stdio:
      break;
  }
  error = "on Windows the door runs on the socket that a DOOR32.SYS of comm type 2 names, or on the console "
          "(comm type 0), not on standard input and output as a line";
  return nullptr;
}

StandardInput StandardInputKind() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    return StandardInput::Terminal;
  return StandardInput::Other;
}

}  // namespace velmora::door

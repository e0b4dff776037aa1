// The door device on Windows: the socket a BBS hands over in DOOR32.SYS,
// through Winsock, or the console for a local session.
#include "console/door/winsock_line_windows.h"

#include <utility>

#include "console/door/door_device.h"
#include "console/door/door_device_core.h"
#include "console/windows/device.h"

namespace velmora::door {

namespace {

// The handle a BBS wrote into the drop file, which should be a connected
// stream socket this process can use. Inherited sockets fail here when the
// BBS did not start the door with inheritance, or when a layered service
// (security software) keeps them to the BBS.
bool CheckSocket(SOCKET socket, std::string& error) {
  std::string name = "handle " + std::to_string(socket);
  int type = 0, length = sizeof type;
  if (getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0) {
    int code = WSAGetLastError();
    error = code == WSAENOTSOCK ? name + " is not a socket this program can use (" + WinsockError(code) +
                                      "): the BBS must start the door with handle inheritance, and security "
                                      "software may be keeping the socket from it"
                                : name + " is a socket that cannot be used (" + WinsockError(code) + ")";
    return false;
  }
  if (type != SOCK_STREAM) {
    error = name + " is not a stream socket";
    return false;
  }
  sockaddr_storage peer{};
  int peer_length = sizeof peer;
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) {
    error = name + " is a socket with no caller connected (" + WinsockError(WSAGetLastError()) + ")";
    return false;
  }
  return true;
}

std::unique_ptr<Device> OpenSocketDevice(const DoorSettings& settings, std::string& error) {
  WinsockUse winsock;  // for the check; the line keeps its own
  if (!winsock.started()) {
    error = "Winsock could not be started";
    return nullptr;
  }
  SOCKET socket = SOCKET(settings.socket_fd);
  if (settings.socket_fd < 0) {
    error = "handle " + std::to_string(settings.socket_fd) + " is not a socket";
    return nullptr;
  }
  if (!CheckSocket(socket, error)) return nullptr;
  std::unique_ptr<WinsockLine> line = WinsockLine::Open(socket, settings.stall_limit, error);
  if (!line) return nullptr;
  try {
    return MakeDoorDevice(settings, std::move(line));
  } catch (const NoAnswer&) {
    error = "the caller's terminal does not answer as an ANSI terminal";
    return nullptr;
  }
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

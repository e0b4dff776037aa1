#include "console/door/door_device.h"

namespace velmora::door {

// The door device reads and writes POSIX descriptors; the Windows build has
// no door device yet.
std::unique_ptr<Device> OpenDoorDevice(const DoorSettings&, std::string& error) {
  error = "door mode is not available on Windows";
  return nullptr;
}

StandardInput StandardInputKind() { return StandardInput::Other; }

}  // namespace velmora::door

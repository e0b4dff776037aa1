#pragma once
// The door device over any platform's line (door_line.h): the probe of the
// caller's terminal, the paced PC-ANSI page, keys, hang-up and the clean
// end. Each platform's OpenDoorDevice checks what it was handed, makes the
// line and the device on it.
#include <memory>
#include <string>

#include "console/door/door_device.h"
#include "console/door/door_line.h"

namespace velmora::door {

// One at a time: the line's events and handles are process-wide.
bool DoorDeviceOpen();

// The device on the line. Null with the reason (the line destroyed) when
// the caller's terminal answers nothing where the settings need an answer:
// settings.no_answer_notice went out.
std::unique_ptr<Device> MakeDoorDevice(const DoorSettings& settings, std::unique_ptr<DoorLine> line,
                                       std::string& error);

}  // namespace velmora::door

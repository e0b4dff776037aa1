#pragma once
// The door device over any platform's line (door_line.h): the probe of the
// caller's terminal, the paced PC-ANSI page, keys, hang-up and the clean
// end. Each platform's OpenDoorDevice checks what it was handed, makes the
// line and the device on it.
#include <memory>

#include "console/door/door_device.h"
#include "console/door/door_line.h"

namespace velmora::door {

// The caller's terminal answered nothing where the BBS doubts it has ANSI;
// settings.no_answer_notice went out.
struct NoAnswer {};

// One at a time: the line's events and handles are process-wide.
bool DoorDeviceOpen();

// Throws NoAnswer (the line destroyed meanwhile), or what the line throws.
std::unique_ptr<Device> MakeDoorDevice(const DoorSettings& settings, std::unique_ptr<DoorLine> line);

}  // namespace velmora::door

#pragma once
// The local time as the Windows devices report it (the console and the door).
#include <windows.h>

#include "console/device.h"

namespace velmora {

inline LocalTime WindowsLocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds / 10};
}

}  // namespace velmora

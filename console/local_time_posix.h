#pragma once
// The local time as the devices report it, from the C library's clock: for
// the devices built on POSIX systems (the terminal and the door).
#include <chrono>
#include <ctime>

#include "console/device.h"

namespace velmora {

inline LocalTime PosixLocalTime() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  auto since_second = now - std::chrono::system_clock::from_time_t(seconds);
  int hundredths = int(std::chrono::duration_cast<Milliseconds>(since_second).count() / 10);
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                   hundredths < 0 ? 0 : hundredths > 99 ? 99 : hundredths};
}

}  // namespace velmora

/*
 * Looks the line's speed code up in a table and takes a tenth of the baud rate, or the caller's
 * fallback where the speed says nothing.
 */
#include "console/terminal/line_speed.h"

#include <cstring>
#include <utility>

#include <termios.h>
#include <unistd.h>

namespace velmora::terminal {

namespace {

long Baud(speed_t speed) {
  static constexpr std::pair<speed_t, long> kSpeeds[] = {
      {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
      {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
      {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
      {B57600, 57600},   {B115200, 115200}, {B230400, 230400},
#ifdef B460800
      {B460800, 460800}, {B921600, 921600},
#endif
  };
  for (auto [code, baud] : kSpeeds)
    if (code == speed) return baud;
  // B0 and speeds not in the table end here, and the caller reads 0 as unknown.
  return 0;
}

// A descriptor without a terminal name counts as a real line, so its 38400 is believed and gives
// 3840.
bool PseudoTerminal(int fd) {
  const char* name = ttyname(fd);
  return name != nullptr && std::strncmp(name, "/dev/pts/", 9) == 0;
}

}  // namespace

int LineBytesPerSecond(int fd, int unknown) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return unknown;
  speed_t speed = cfgetospeed(&modes);
  long baud = Baud(speed);
  if (baud == 0 || (speed == B38400 && PseudoTerminal(fd))) return unknown;
  // For example, 9600 baud gives 960.
  return int(baud / 10 > 0 ? baud / 10 : 1);
}

}  // namespace velmora::terminal

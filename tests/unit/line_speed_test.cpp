// The line's rate for pacing: the termios speed of a line whose speed was
// set, and the fallback for a pseudo-terminal at the kernel's default or a
// descriptor that is no terminal.
#include "console/terminal/line_speed.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace velmora::terminal {
namespace {

constexpr int kUnknown = 123;

TEST(LineSpeed, ASpeedSetOnAPseudoTerminalIsItsRateAndTheDefaultIsUnknown) {
  struct {
    speed_t speed;
    int bytes_per_second;
  } cases[] = {{B38400, kUnknown}, {B2400, 240}, {B9600, 960}, {B115200, 11520}, {B300, 30}};
  for (const auto& c : cases) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios modes{};
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    cfsetospeed(&modes, c.speed);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
    EXPECT_EQ(LineBytesPerSecond(slave, kUnknown), c.bytes_per_second) << c.bytes_per_second;
    close(slave);
    close(master);
  }
}

TEST(LineSpeed, NoTerminalHasNoSpeed) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(LineBytesPerSecond(ends[1], kUnknown), kUnknown);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace velmora::terminal

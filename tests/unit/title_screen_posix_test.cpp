// The title screen with a NETWORK.INF that only POSIX systems have.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/runtime_failure.h"
#include "tests/unit/title_harness.h"

namespace velmora {
namespace {

// Opening a FIFO with no writer for reading would block.
TEST_F(Title, FifoEndsTheScreenNamingItAndStaysAsItWas) {
  ASSERT_EQ(mkfifo("NETWORK.INF", 0644), 0);
  Press(device, "k");
  auto failure = FailureOf(TitleScreen);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->where(), "reading NETWORK.INF: not a regular file");
  EXPECT_TRUE(fs::is_fifo("NETWORK.INF"));
}

// No repair is tried: it could only replace the link or create its target.
TEST_F(Title, DanglingLinkEndsTheScreenNamingItAndStaysAsItWas) {
  fs::create_symlink("target-elsewhere", "NETWORK.INF");
  Press(device, "k");
  auto failure = FailureOf(TitleScreen);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->where(), "reading NETWORK.INF: a symbolic link to a missing file");
  EXPECT_FALSE(Recovering());
  EXPECT_EQ(fs::read_symlink("NETWORK.INF"), "target-elsewhere");
  EXPECT_FALSE(fs::exists("target-elsewhere"));
}

}  // namespace
}  // namespace velmora

/*
 * Runs CallerLine on one end of a Unix socket pair while the test plays the caller on the other.
 * Each test brings about one way for the line to end: end of input, output left untaken past the
 * stall limit, or a write to a closed peer. The outcome is read from ended() and end_reason().
 */
#include "console/door/caller_line_posix.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace velmora::door {
namespace {

class SocketLine : public ::testing::Test {
 protected:
  // A fatal failure here keeps gtest from running the test body on descriptors that were never
  // opened.
  void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair_), 0); }
  void TearDown() override {
    for (int fd : pair_)
      if (fd >= 0) close(fd);
  }
  void ClosePeer() {
    close(pair_[1]);
    // Cleared so that TearDown does not close the number again, when it could belong to another
    // file.
    pair_[1] = -1;
  }
  int pair_[2] = {-1, -1};
};

TEST_F(SocketLine, EndsAtEndOfInputAndTakesNoMoreOutput) {
  CallerLine line(pair_[0], pair_[0], -1, Milliseconds(30000));
  ASSERT_EQ(write(pair_[1], "ab", 2), 2);
  std::string read;
  line.Read(read);
  EXPECT_EQ(read, "ab");
  EXPECT_FALSE(line.ended());
  ClosePeer();
  line.Read(read);
  EXPECT_TRUE(line.ended());
  EXPECT_EQ(line.end_reason(), "the caller hung up (end of input)");
}

TEST_F(SocketLine, EndsWhenThePeerTakesNothingForTheStallLimit) {
  CallerLine line(pair_[0], pair_[0], -1, Milliseconds(200));
  std::string page(64 * 1024, 'x');
  // 200 pages of 64 KiB come to 12.5 MiB; the loop stops as soon as the line ends.
  for (int i = 0; i < 200 && !line.ended(); ++i) line.Write(page);  // far more than the socket holds
  ASSERT_TRUE(line.ended());
  EXPECT_EQ(line.end_reason(), "the caller took no output for 200 ms");
  EXPECT_GT(line.QueuedBytes(), 0);
}

// What a paced device sees: a little output, which the kernel holds as the
// peer reads none of it, and no write that blocks.
TEST_F(SocketLine, EndsWhenTheKernelHoldsItsBytesForTheStallLimit) {
  CallerLine line(pair_[0], pair_[0], -1, Milliseconds(100));
  line.Write("a page");
  ASSERT_FALSE(line.ended());
  // Nothing more is written, so the stall has to be noticed by WatchQueue. 500 rounds of 10 ms
  // allow at least 5 s for a limit of 100 ms.
  for (int i = 0; i < 500 && !line.ended(); ++i) {
    line.WatchQueue();
    usleep(10'000);
  }
  EXPECT_EQ(line.end_reason(), "the caller took no output for 100 ms");
}

TEST_F(SocketLine, WriteToAClosedPeerEndsTheLine) {
  CallerLine line(pair_[0], pair_[0], -1, Milliseconds(30000));
  ClosePeer();
  // Must come before the write: SIGPIPE's default action would kill the test process, whereas
  // ignoring it makes the write fail with EPIPE.
  signal(SIGPIPE, SIG_IGN);
  line.Write("hello");
  EXPECT_TRUE(line.ended());
  EXPECT_EQ(line.end_reason(), "the caller hung up");
}

}  // namespace
}  // namespace velmora::door

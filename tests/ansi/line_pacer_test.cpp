// The line pacer on its own: the line counts as busy while the kernel holds
// bytes for it or a status request sent behind enough output is
// unanswered, and a terminal that never answers is not waited for.
#include <gtest/gtest.h>

#include "console/ansi/key_decoder.h"
#include "console/ansi/line_pacer.h"

namespace velmora::terminal {
namespace {

TEST(TerminalWait, StatusAnswersAreCountedAndAreNoInput) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("a\x1b[0", events);
  decoder.Feed("nb\x1b[0n\x1b[3n", events);
  EXPECT_EQ(events.size(), 2u) << "a and b";
  EXPECT_EQ(decoder.TakeStatusAnswers(), 3) << "ready, and malfunction";
  EXPECT_EQ(decoder.TakeStatusAnswers(), 0);
}

class Pacer : public ::testing::Test {
 protected:
  Milliseconds At(long ms) { return Milliseconds(ms); }
  int queued = 0;
  LinePacer pacer{[this] { return queued; }};
};

TEST_F(Pacer, SmallOutputGoesOutAtOnceAndAPageWaitsForItsAnswer) {
  ASSERT_STREQ(pacer.Probe(At(0)), "\x1b[5n");
  pacer.Answered(1);
  EXPECT_EQ(pacer.Sent(100, At(1)), nullptr);
  EXPECT_FALSE(pacer.Busy(At(1)));
  EXPECT_EQ(pacer.Sent(100, At(2)), nullptr);
  ASSERT_STREQ(pacer.Sent(4000, At(3)), "\x1b[5n");
  EXPECT_TRUE(pacer.Busy(At(4)));
  EXPECT_TRUE(pacer.Busy(At(4000)));
  pacer.Answered(1);
  EXPECT_FALSE(pacer.Busy(At(4001)));
  EXPECT_FALSE(pacer.Awaiting());
}

TEST_F(Pacer, BusyWhileTheKernelHoldsBytesForTheLine) {
  pacer.Probe(At(0));
  pacer.Answered(1);
  queued = 12;
  EXPECT_TRUE(pacer.Busy(At(1)));
  EXPECT_LE(pacer.RecheckAfter(At(1)), Milliseconds(10));
  queued = 0;
  EXPECT_FALSE(pacer.Busy(At(2)));
}

TEST_F(Pacer, ATerminalThatDoesNotAnswerTheProbeIsNeitherWaitedForNorAskedAgain) {
  pacer.Probe(At(0));
  EXPECT_NE(pacer.Sent(4000, At(1)), nullptr);
  EXPECT_FALSE(pacer.Busy(At(2))) << "not known to answer yet";
  EXPECT_FALSE(pacer.Busy(LinePacer::kFirstAnswerWait));
  EXPECT_FALSE(pacer.Awaiting());
  EXPECT_EQ(pacer.Sent(4000, At(3001)), nullptr);
}

// A terminal without ANSI control sequences gets no request, the probe
// included; the kernel's count still paces its line.
TEST_F(Pacer, ATerminalThatIsNotAskedIsPacedByTheKernelAlone) {
  LinePacer unasked{[this] { return queued; }, false};
  EXPECT_EQ(unasked.Probe(At(0)), nullptr);
  for (long ms : {1, 3001, 9000}) EXPECT_EQ(unasked.Sent(4000, At(ms)), nullptr) << ms;
  EXPECT_FALSE(unasked.Busy(At(9001)));
  EXPECT_FALSE(unasked.Awaiting());
  queued = 12;
  EXPECT_TRUE(unasked.Busy(At(9002)));
}

TEST_F(Pacer, ALostAnswerIsAwaitedOnlyAsLongAsItsOutputCouldTake) {
  pacer.Probe(At(0));
  pacer.Answered(1);
  ASSERT_NE(pacer.Sent(1000, At(0)), nullptr);
  Milliseconds limit = LinePacer::kAnswerWait + Milliseconds(5 * 1000);
  EXPECT_TRUE(pacer.Busy(limit - Milliseconds(1)));
  EXPECT_FALSE(pacer.Busy(limit));
  pacer.Answered(1);  // a late answer counts for nothing more
  EXPECT_NE(pacer.Sent(1000, limit), nullptr);
  EXPECT_TRUE(pacer.Busy(limit));
}

}  // namespace
}  // namespace velmora::terminal

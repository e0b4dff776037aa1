// The line pacer on its own: the line counts as busy while the kernel holds
// bytes for it or a request sent behind enough output is unanswered; a
// terminal that answers neither request is paced by its line's rate.
#include <gtest/gtest.h>

#include <tuple>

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
  ASSERT_STREQ(pacer.Probe(At(0)), LinePacer::kProbe);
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

// The probe asks both; a terminal that answers only the position request
// is asked that from then on, one that answers both the status request,
// and its answer to the probe's position request is taken as an answer.
TEST_F(Pacer, TheProbeAsksBothAndTheRequestAnsweredIsUsed) {
  for (bool answers_status : {false, true}) {
    SCOPED_TRACE(answers_status ? "answers both" : "answers only the position");
    LinePacer line{[] { return 0; }};
    ASSERT_STREQ(line.Probe(At(0)), LinePacer::kProbe);
    EXPECT_EQ(line.Sent(4000, At(1)), nullptr) << "the probe is still awaited";
    EXPECT_EQ(line.PositionAnswersDue(At(1)), 1);
    if (answers_status) line.Answered(1, 0);
    line.Answered(0, 1);
    EXPECT_EQ(line.PositionAnswersDue(At(2)), 0);
    EXPECT_FALSE(line.Busy(At(2)));
    const char* request = answers_status ? LinePacer::kStatusRequest : LinePacer::kPositionRequest;
    ASSERT_STREQ(line.Sent(10, At(4)), request) << "behind the output sent while it was not known";
    EXPECT_TRUE(line.Busy(At(5)));
    EXPECT_EQ(line.PositionAnswersDue(At(5)), answers_status ? 0 : 1);
    line.Answered(answers_status ? 1 : 0, answers_status ? 0 : 1);
    EXPECT_FALSE(line.Busy(At(6)));
    EXPECT_FALSE(line.Awaiting());
  }
}

// Answering neither, the terminal is asked nothing more, and the line is
// busy until what was sent should have gone through at its rate (here 1000
// bytes a second); no newer page to merge, the rate holds nothing back.
TEST_F(Pacer, ATerminalThatAnswersNeitherIsPacedByTheLinesRate) {
  LinePacer silent{[this] { return queued; }, true, 1000};
  silent.Probe(At(0));
  silent.Busy(LinePacer::kProbeWait - Milliseconds(1));
  EXPECT_TRUE(silent.Awaiting()) << "not given up before its time";
  EXPECT_EQ(silent.AnswersDueBy(), LinePacer::kProbeWait);
  EXPECT_FALSE(silent.Busy(LinePacer::kProbeWait));
  EXPECT_FALSE(silent.Awaiting());
  Milliseconds t = LinePacer::kProbeWait + Milliseconds(1);
  EXPECT_EQ(silent.Sent(2000, t), nullptr);
  EXPECT_TRUE(silent.Busy(t + Milliseconds(1999)));
  EXPECT_EQ(silent.RecheckAfter(t + Milliseconds(500)), Milliseconds(1500));
  EXPECT_FALSE(silent.Busy(t + Milliseconds(1), false));
  EXPECT_FALSE(silent.Busy(t + Milliseconds(2000)));
  EXPECT_EQ(silent.Sent(4000, t + Milliseconds(2001)), nullptr) << "not asked again";
  EXPECT_FALSE(silent.Awaiting());
  queued = 12;
  EXPECT_TRUE(silent.Busy(t + Milliseconds(9000))) << "the kernel's count still holds";
}

// Given up on, a terminal that answers after all is asked again, in the
// request it answered.
TEST_F(Pacer, ALateAnswerAfterGivingUpStillCounts) {
  for (auto [status, position, request] :
       {std::tuple{1, 0, LinePacer::kStatusRequest}, {0, 1, LinePacer::kPositionRequest}}) {
    LinePacer late{[] { return 0; }};
    late.Probe(At(0));
    late.Busy(At(2000));
    ASSERT_EQ(late.Sent(4000, At(2001)), nullptr) << "given up";
    ASSERT_EQ(late.PositionAnswersDue(At(2001)), 1) << "still told from a key";
    late.Answered(status, position);
    ASSERT_STREQ(late.Sent(4000, At(2002)), request);
    EXPECT_TRUE(late.Busy(At(2003), false)) << request + 1;
    late.Answered(status, position);
    EXPECT_FALSE(late.Busy(At(2004))) << request + 1;
  }
}

// A position answer long overdue is taken for lost, so that a key of the
// same bytes is a key again.
TEST_F(Pacer, OverduePositionAnswersAreNoLongerExpected) {
  pacer.Probe(At(0));
  EXPECT_EQ(pacer.PositionAnswersDue(At(10000)), 1);
  EXPECT_EQ(pacer.PositionAnswersDue(At(60000)), 0);
  pacer.Answered(0, 1);  // the terminal answers after all
  EXPECT_EQ(pacer.PositionAnswersDue(At(60001)), 0);
}

// At the end, answers are awaited only as long as they may come.
TEST_F(Pacer, TheAnswersOutAreDueByTheirDeadline) {
  EXPECT_EQ(pacer.AnswersDueBy(), Milliseconds(0)) << "none out";
  pacer.Probe(At(100));
  EXPECT_EQ(pacer.AnswersDueBy(), At(100) + LinePacer::kProbeWait);
  pacer.Answered(1);
  EXPECT_EQ(pacer.AnswersDueBy(), Milliseconds(0));
  pacer.Sent(1000, At(200));
  EXPECT_EQ(pacer.AnswersDueBy(), At(200) + LinePacer::kAnswerWait + Milliseconds(5 * 1000));
}

// A terminal without ANSI control sequences gets no request, the probe
// included; the kernel's count and the line's rate pace its line.
TEST_F(Pacer, ATerminalThatIsNotAskedIsPacedByTheKernelAndTheRate) {
  LinePacer unasked{[this] { return queued; }, false, 1000};
  EXPECT_EQ(unasked.Probe(At(0)), nullptr);
  for (long ms : {1, 3001, 9000}) EXPECT_EQ(unasked.Sent(400, At(ms)), nullptr) << ms;
  EXPECT_TRUE(unasked.Busy(At(9399)));
  EXPECT_FALSE(unasked.Busy(At(9400)));
  EXPECT_FALSE(unasked.Awaiting());
  queued = 12;
  EXPECT_TRUE(unasked.Busy(At(9401)));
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

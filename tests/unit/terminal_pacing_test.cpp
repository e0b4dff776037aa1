// The terminal device's waiting and pacing parts on their own: the input
// wait ends on input and on a signal; the line counts as busy while the
// kernel holds bytes for it or a status request sent behind enough output
// is unanswered, and a terminal that never answers is not waited for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/terminal/input.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/line_pacer.h"

namespace velmora::terminal {
namespace {

using std::chrono::steady_clock;

class Pipe {
 public:
  Pipe() {
    if (pipe(ends_) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    close(ends_[0]);
    close(ends_[1]);
  }
  int read_end() const { return ends_[0]; }
  void Write(const char* byte) { ASSERT_EQ(write(ends_[1], byte, 1), 1); }

 private:
  int ends_[2];
};

TEST(TerminalWait, AnHourLongWaitEndsOnInputAndOnASignal) {
  for (bool signal : {false, true}) {
    Pipe terminal, wake;
    TerminalInput input(terminal.read_end(), wake.read_end(), HighBytes::Utf8, {});
    std::thread later([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      (signal ? wake : terminal).Write("k");
    });
    auto start = steady_clock::now();
    input.Wait(std::chrono::hours(1));
    later.join();
    EXPECT_LT(steady_clock::now() - start, std::chrono::minutes(1)) << (signal ? "signal" : "input");
    if (!signal) {
      input.ReadAvailable();
      EXPECT_TRUE(input.HasEvents());
    }
  }
}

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

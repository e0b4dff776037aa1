// The paced output: a page goes out at once while the line is free; while
// it is busy, the newest page waits and goes out, alone, once the line has
// taken what came before.
#include "console/ansi/paced_output.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::terminal {
namespace {

struct RecordingSink : OutputSink {
  void Write(std::string_view bytes) override { written += bytes; }
  std::string written;
};

class Paced : public ::testing::Test {
 protected:
  TextPage PageWith(char code) {
    TextPage page;
    page.PrintAt(std::string(1, code), 1, 1, 0x07);
    return page;
  }
  Milliseconds At(long ms) { return Milliseconds(ms); }
  // What the line holds; the first cell of each page sent.
  int queued = 0;
  std::vector<char> sent;
  std::optional<PointerCell> last_focus;
  RecordingSink out;
  PacedOutput paced{out, [this] { return queued; }, true, LinePacer::kDefaultBytesPerSecond,
                    [this](const ScreenBlock& cells, std::optional<PointerCell>, std::optional<PointerCell> focus) {
                      sent.push_back(char(CellCode(cells[0])));
                      last_focus = focus;
                    },
                    Milliseconds(0)};
};

TEST_F(Paced, TheProbeGoesOutAtOnceToATerminalThatIsAsked) {
  EXPECT_EQ(out.written, LinePacer::kProbe);
  RecordingSink unasked_out;
  PacedOutput unasked{unasked_out, [] { return 0; }, false, LinePacer::kDefaultBytesPerSecond,
                      [this](const ScreenBlock& cells, std::optional<PointerCell>, std::optional<PointerCell>) {
                        sent.push_back(char(CellCode(cells[0])));
                      },
                      At(0)};
  EXPECT_EQ(unasked_out.written, "");
  unasked.Present(PageWith('a'), std::nullopt, At(1));
  EXPECT_EQ(sent, std::vector<char>{'a'});
}

TEST_F(Paced, WhileTheLineIsBusyOnlyTheNewestPageWaitsAndGoesOutOnceItIsFree) {
  paced.Answered(1, 0, At(1));
  paced.Present(PageWith('a'), std::nullopt, At(2));
  EXPECT_EQ(sent, std::vector<char>{'a'});
  queued = 100;
  paced.Present(PageWith('b'), std::nullopt, At(3));
  paced.Present(PageWith('c'), std::nullopt, At(4));
  EXPECT_EQ(sent, std::vector<char>{'a'});
  EXPECT_FALSE(paced.Done());
  EXPECT_LE(paced.Shorten(std::chrono::hours(1), At(5)), Milliseconds(10)) << "the queue is looked at again soon";
  queued = 0;
  paced.Answered(0, 0, At(6));
  EXPECT_EQ(sent, (std::vector<char>{'a', 'c'}));
  EXPECT_TRUE(paced.Done());
  EXPECT_EQ(paced.Shorten(std::chrono::hours(1), At(7)), std::chrono::hours(1)) << "no page waits";
}

TEST_F(Paced, APageWaitsForTheAnswerToTheRequestSentBehindALargeUpdate) {
  paced.Answered(1, 0, At(1));
  EXPECT_EQ(paced.Follow(10, At(2)), "");
  EXPECT_EQ(paced.Follow(4000, At(3)), LinePacer::kStatusRequest);
  paced.Present(PageWith('a'), std::nullopt, At(4));
  EXPECT_TRUE(sent.empty());
  paced.Answered(1, 0, At(5));
  EXPECT_EQ(sent, std::vector<char>{'a'});
}

TEST_F(Paced, ThePagesFocusTravelsWithIt) {
  TextPage page = PageWith('a');
  page.SetFocus(3, 7);
  paced.Present(page, std::nullopt, At(1));
  ASSERT_TRUE(last_focus.has_value());
  EXPECT_EQ(last_focus->row, 3);
  EXPECT_EQ(last_focus->column, 7);
  paced.Present(PageWith('b'), std::nullopt, At(2));
  EXPECT_FALSE(last_focus.has_value());
}

// At the end no newer page comes to be merged: a page held back by the
// line's rate alone goes out at once, one the kernel still holds the line
// for waits, and so does the end.
TEST_F(Paced, AtTheEndOnlyTheLinesRateStopsHoldingAPage) {
  RecordingSink silent_out;
  PacedOutput silent{silent_out, [this] { return queued; }, false, 1000,
                     [this](const ScreenBlock& cells, std::optional<PointerCell>, std::optional<PointerCell>) {
                       sent.push_back(char(CellCode(cells[0])));
                     },
                     At(0)};
  silent.Present(PageWith('a'), std::nullopt, At(1));
  silent.Follow(2000, At(1));  // what the screen wrote for it
  silent.Present(PageWith('b'), std::nullopt, At(2));
  EXPECT_EQ(sent, std::vector<char>{'a'});
  EXPECT_EQ(silent.Shorten(std::chrono::hours(1), At(2)), Milliseconds(1999));
  silent.Finish(At(3));
  EXPECT_EQ(sent, (std::vector<char>{'a', 'b'}));
  EXPECT_TRUE(silent.Done());
  EXPECT_EQ(silent.FinishBy(At(5000)), Milliseconds(0)) << "no answer to wait for";
  queued = 5;
  silent.Present(PageWith('c'), std::nullopt, At(4));
  silent.Finish(At(5));
  EXPECT_EQ(sent, (std::vector<char>{'a', 'b'}));
  EXPECT_EQ(silent.FinishBy(At(5000)), At(5000));
}

}  // namespace
}  // namespace velmora::terminal

// When an empty ReadKey waits and when the page is presented: a wait only
// when nothing was drawn since the previous empty ReadKey, until input or
// the next moment the clock text can change; a pass's drawing in one
// present; a waiting key before anything is presented.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless_device.h"
#include "tests/unit/program_harness.h"
#include "velmora/failure_handling.h"
#include "velmora/title_screen.h"

namespace velmora {
namespace {

// Keeps a copy of the cells at each present, so a test can check what was shown and not just how
// often. The copy is what makes pages[0] readable after later drawing or after the console is
// uninstalled.
class PresentRecorder : public HeadlessDevice {
 public:
  void Present(const TextPage& page, std::optional<PointerCell> pointer) override {
    // The base runs as well, so presents() goes on counting next to the recorded pages.
    HeadlessDevice::Present(page, pointer);
    pages.push_back(page.cells());
  }
  std::vector<ScreenBlock> pages;
};

// The console is installed on a recording device whose clock starts at 09:15:41.20. Time moves
// only as the device waits or a test advances it, so the waits come out in exact milliseconds.
class ConsoleWait : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    device.SetTime({1996, 3, 5, 9, 15, 41, 20});
  }
  void TearDown() override { UninstallConsole(); }
  void Draw(const std::string& text) { PrintAt(text, 3, 3, 7, status); }

  PresentRecorder device;
  int status = 0;
};

// Traces the clock from .20: the first empty read follows a draw and returns at once, the second
// presents and waits 300 ms to .50, the third waits a full second to the next .50. The last draw
// again buys one read without a wait, so the count stays at 2.
TEST_F(ConsoleWait, NoWaitAfterADrawThenAWaitUntilTheClockCanChange) {
  Draw("x");
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(device.waits(), 0) << "the pass drew: no wait";
  EXPECT_EQ(device.presents(), 0) << "shown when the loop comes round";
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(device.presents(), 1) << "presented before the wait";
  ASSERT_EQ(device.waits(), 1);
  EXPECT_EQ(device.longest_wait(), Milliseconds(300)) << "at .20 the time text changes at .50";
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(device.waits(), 2);
  EXPECT_EQ(device.longest_wait(), Milliseconds(1000));
  EXPECT_EQ(device.presents(), 1) << "nothing new to present";
  Draw("y");
  ReadKey();
  EXPECT_EQ(device.waits(), 2);
}

// The time text rounds hundredths up from 50, so it changes at each .50: from .49 that is 10 ms
// away, from .99 it is 510 ms. On the last second of the day midnight can come first, as from .70,
// where the date changes after 300 ms.
TEST_F(ConsoleWait, TheWaitLastsUntilTheClockTextCanChange) {
  struct Case {
    LocalTime time;
    int milliseconds;
  } cases[] = {
      {{1996, 3, 5, 9, 15, 41, 0}, 500},
      {{1996, 3, 5, 9, 15, 41, 49}, 10},
      {{1996, 3, 5, 9, 15, 41, 50}, 1000},
      {{1996, 3, 5, 9, 15, 41, 99}, 510},
      {{1996, 3, 5, 23, 59, 59, 40}, 100},  // the time text turns to 24:00:00 at .50
      {{1996, 3, 5, 23, 59, 59, 70}, 300},  // and the date changes at midnight
  };
  // The first empty read does not wait; it only sets the mark after which an undrawn pass may
  // wait, so each read in the loop waits once.
  ReadKey();
  for (const Case& c : cases) {
    // The time is set anew for each case because the wait before it moved the clock.
    device.SetTime(c.time);
    ReadKey();
    EXPECT_EQ(device.longest_wait(), Milliseconds(c.milliseconds))
        << c.time.hour << ":" << c.time.minute << ":" << c.time.second << "." << c.time.hundredths;
  }
}

// The first read finds no key and does not wait. The second waits and is cut short at 250 ms, yet
// still returns empty; the key comes with the third, which needs no wait, so one wait is counted
// in all.
TEST_F(ConsoleWait, TheWaitEndsWhenInputComes) {
  device.Key("k", Milliseconds(250));
  ReadKey();
  EXPECT_EQ(ReadKey(), "") << "the key is left to the caller's next poll";
  EXPECT_EQ(device.Monotonic(), Milliseconds(250));
  EXPECT_EQ(ReadKey(), "k");
  EXPECT_EQ(device.waits(), 1);
}

TEST_F(ConsoleWait, AWaitingKeyComesBackBeforeAnythingIsPresented) {
  Draw("x");
  device.Type("ab");
  EXPECT_EQ(ReadKey(), "a");
  Draw("a");
  EXPECT_EQ(ReadKey(), "b");
  Draw("b");
  EXPECT_EQ(device.presents(), 0);
  // Two empty reads are needed: the first only notes that the pass drew, the second presents.
  ReadKey();
  ReadKey();
  ASSERT_EQ(device.pages.size(), 1u) << "both keys' drawing in one present";
  EXPECT_EQ(device.pages[0], Page().cells());
}

// With no waits the clock stands still, so each pass advances it by 1 ms. Over 1000 ms the integer
// divisions allow 55 to 59 presents, about one every 17 or 18 ms.
TEST_F(ConsoleWait, ALoopThatDrawsInEveryPassIsShownOnceAFrame) {
  for (int pass = 0; pass < 1000; ++pass) {
    Draw(std::to_string(pass));
    EXPECT_EQ(ReadKey(), "");
    device.Advance(Milliseconds(1));
  }
  EXPECT_EQ(device.waits(), 0);
  EXPECT_LE(device.presents(), 1000 / 17 + 1);
  EXPECT_GE(device.presents(), 1000 / 18);
}

// The clock starts at .00 and the key comes at 3000 ms, so the time text changes at 500, 1500 and
// 2500 ms. That makes three presents after the first and four waits, the last one cut short by the
// key; the present limit leaves room for two more.
TEST(TitleWait, ThePanelAndItsClockGoOutInOnePresent) {
  ScratchDirectory directory;
  WriteFile("NETWORK.INF", NumberedLines(1));
  PresentRecorder device;
  InstallConsole(device);
  ResetFailureHandling();
  device.SetTime({1996, 3, 5, 9, 15, 41, 0});
  device.Key("k", Milliseconds(3000));
  device.Key("k");
  TitleScreen();
  UninstallConsole();
  ASSERT_FALSE(device.pages.empty());
  EXPECT_EQ(RowText(device.pages[0], 22, 28, 25), "Press Any Key to Continue");
  EXPECT_EQ(RowText(device.pages[0], 25, 5, 11), "09:15:41 AM");
  EXPECT_EQ(RowText(device.pages[0], 25, 67, 10), "03-05-1996");
  // Then one present per displayed second until the key.
  EXPECT_LE(device.presents(), 1 + 3 + 2);
  EXPECT_LE(device.waits(), 3 + 1);
}

}  // namespace
}  // namespace velmora

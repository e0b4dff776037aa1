/*
 * Runs the quit screen on a device that records its pages and times, and checks the lettering, the
 * light sweeping over the banner and the keys that end it. SetUp builds the expected resting page,
 * then each test queues its input and calls QuitScreen. A key already waiting ends it at once,
 * while one that comes during a sweep lets the cycle finish.
 */
#include <gtest/gtest.h>

#include "tests/unit/program_harness.h"
#include "toolkit/merrik.h"
#include "velmora/form_pages.h"
#include "velmora/quit_screen.h"

namespace velmora {
namespace {

// Each is background 4, or 4 * 16 = 64, plus foreground 15, 10 or 12.
constexpr int kWhite = 79, kGreen = 74, kRed = 76;

// Keeps the page as it stood at every pause, and every page presented with
// its moment.
class PauseRecorder : public HeadlessDevice {
 public:
  void Sleep(Milliseconds duration) override {
    HeadlessDevice::Sleep(duration);
    // The program draws nothing while it sleeps, so pages[k] is the page that stood during pause
    // k.
    pages.push_back(Page().cells());
  }
  void Present(const TextPage& page, std::optional<PointerCell> pointer) override {
    HeadlessDevice::Present(page, pointer);
    frames.push_back({Monotonic(), page.cells()});
  }
  std::vector<ScreenBlock> pages;
  struct Frame {
    Milliseconds at;
    ScreenBlock page;
  };
  std::vector<Frame> frames;
};

class Quit : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    device.SetIdleLimit(2000);
    int page = 5;
    PaintFormPage(page);
    std::string prompt = "Press ESC to exit";
    int foreground = 12, background = 0, where = 0;
    ShowMessageLine(prompt, foreground, background, where);
    at_rest = Page().cells();
    // With the page cleared, QuitScreen must draw everything itself to match at_rest.
    ClearScreen();
  }
  void TearDown() override { UninstallConsole(); }

  // The attributes of columns first..last on a banner row's screen row.
  std::vector<int> Colours(const ScreenBlock& page, int first, int last, int row = 8) {
    std::vector<int> colours;
    for (int column = first; column <= last; ++column) colours.push_back(AttributeOf(page, row, column));
    return colours;
  }

  PauseRecorder device;
  ScreenBlock at_rest;
};

TEST_F(Quit, KeyTypedAheadEndsItBeforeTheFirstSweep) {
  device.Key("\x1B");
  QuitScreen();
  EXPECT_EQ(Page().cells(), at_rest) << "the banner at rest in light red";
  EXPECT_EQ(device.Monotonic(), Milliseconds(0));
  EXPECT_EQ(RowText(Page().cells(), 24, 32, 17), "Press ESC to exit");
}

TEST_F(Quit, ExtendedKeyIsConsumedWhole) {
  // If only part of the extended key were taken, the ReadKey below would not return x.
  device.Extended(59);
  device.Key("x");
  QuitScreen();
  EXPECT_EQ(ReadKey(), "x");
  EXPECT_EQ(Page().cells(), at_rest);
}

TEST_F(Quit, KeyDuringASweepEndsItWhenTheCycleIsOver) {
  device.Key("q", Milliseconds(100));
  QuitScreen();
  // One whole cycle of 0.7 s, begun at once: two pauses per column each
  // way, shown in frames of 17 ms, the last frame within one of the end.
  EXPECT_LE(device.Monotonic(), Milliseconds(700));
  EXPECT_GT(device.Monotonic(), Milliseconds(700 - 17));
  // Columns 16 to 63 are 48, with two pauses each, forward and back: 192.
  ASSERT_EQ(device.pages.size(), 2u * 2 * 48);
  // The last step leaves the head on 16 and the pair on 17-18.
  const ScreenBlock& page = Page().cells();
  for (int row = 6; row <= 20; ++row) {
    EXPECT_EQ(RowText(page, row, 1, 80), RowText(at_rest, row, 1, 80)) << "same lettering, row " << row;
    EXPECT_EQ(Colours(page, 12, 63, row), [] {
      std::vector<int> colours(52, kRed);
      colours[16 - 12] = kWhite;
      colours[17 - 12] = colours[18 - 12] = kGreen;
      return colours;
    }()) << row;
  }
}

TEST_F(Quit, LightSweepsForwardThenBack) {
  device.Key("q", Milliseconds(100));
  QuitScreen();
  ASSERT_EQ(device.pages.size(), 2u * 2 * 48);
  // Column 40 has its forward head on page 48 and its pair on 49. The way back starts on page 96
  // with column 63, so column 40 is page 96 + 2 * 23 = 142.
  auto forward_head = [&](int c) { return device.pages[2 * (c - 16)]; };
  auto forward_pair = [&](int c) { return device.pages[1 + 2 * (c - 16)]; };
  auto backward_head = [&](int c) { return device.pages[96 + 2 * (63 - c)]; };
  EXPECT_EQ(Colours(forward_head(16), 12, 17), (std::vector<int>{kRed, kRed, kRed, kRed, kWhite, kRed}));
  EXPECT_EQ(Colours(forward_head(40), 35, 41),
            (std::vector<int>{kRed, kRed, kGreen, kGreen, kGreen, kWhite, kRed}));
  EXPECT_EQ(Colours(forward_pair(40), 35, 41),
            (std::vector<int>{kRed, kRed, kGreen, kGreen, kGreen, kGreen, kRed}));
  EXPECT_EQ(Colours(backward_head(63), 59, 63),
            (std::vector<int>{kRed, kRed, kGreen, kGreen, kWhite}));
  // On the way back, the previous head in column 41 is still white when the new one lights up.
  EXPECT_EQ(Colours(backward_head(40), 38, 45),
            (std::vector<int>{kRed, kRed, kWhite, kWhite, kGreen, kGreen, kRed, kRed}));
  for (const ScreenBlock& page : device.pages)
    for (int row = 6; row <= 20; ++row)
      ASSERT_EQ(Colours(page, 1, 12, row), Colours(at_rest, 1, 12, row)) << "only columns 13-63 change";
}

TEST_F(Quit, EachFrameShowsTheStepCurrentAtItsMoment) {
  device.Key("q", Milliseconds(100));
  QuitScreen();
  ASSERT_EQ(device.pages.size(), 2u * 2 * 48);
  // Pause k of a cycle's 192 begins at k * 700 / 192 ms.
  auto step_at = [](Milliseconds at) {
    // Finds the last pause begun by then: at 17 ms pause 4 has begun (4 * 700 / 192 = 14) but
    // pause 5 has not (18), so k is 4.
    int k = 0;
    while (k + 1 < 192 && (k + 1) * 700 / 192 <= at.count()) ++k;
    return k;
  };
  // That is 42 frames, the last at 41 * 17 = 697 ms.
  ASSERT_EQ(device.frames.size(), 700u / 17 + 1) << "one present per frame";
  for (const auto& frame : device.frames)
    EXPECT_EQ(frame.page, device.pages[size_t(step_at(frame.at))]) << "frame at " << frame.at.count() << " ms";
}

TEST_F(Quit, MouseClickDoesNothing) {
  int present = 0;
  MouseReset(present);
  ASSERT_NE(present, 0);
  device.Click(12, 40);
  device.Click(8, 20, 1, Milliseconds(300));
  // The delays add up, so q comes at 300 + 1700 = 2000 ms; a click that ended the screen would
  // leave the clock short of that.
  device.Key("q", Milliseconds(1700));
  QuitScreen();
  EXPECT_GE(device.Monotonic(), Milliseconds(2000));
  EXPECT_TRUE(device.ScriptDone());
}

}  // namespace
}  // namespace velmora

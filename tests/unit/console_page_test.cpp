#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless_device.h"

namespace velmora {
namespace {

class ConsolePage : public ::testing::Test {
 protected:
  void SetUp() override { InstallConsole(device); }
  void TearDown() override { UninstallConsole(); }
  HeadlessDevice device;
  int status = -1;
};

TEST_F(ConsolePage, PrintAtWrapsAtColumn80AndLeavesCursorAndColours) {
  SetColor(14, 1);
  MoveCursor(7, 9);
  PrintAt("ABCDEFGHIJ", 3, 75, 0x1E, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadCell(3, 75, 0), 'A');
  EXPECT_EQ(ReadCell(3, 80, 0), 'F');
  EXPECT_EQ(ReadCell(4, 1, 0), 'G');
  EXPECT_EQ(ReadCell(4, 4, 0), 'J');
  EXPECT_EQ(ReadCell(4, 4, 1), 0x1E);
  EXPECT_EQ(ReadCell(4, 5, 0), ' ');
  EXPECT_EQ(Page().cursor_row(), 7);
  EXPECT_EQ(Page().cursor_column(), 9);
  EXPECT_EQ(Page().current_attribute(), 0x1E);
}

TEST_F(ConsolePage, PrintAtNeverWritesPastTheLastCell) {
  PrintAt("XYZ", 25, 79, 7, status);
  EXPECT_EQ(ReadCell(25, 79, 0), 'X');
  EXPECT_EQ(ReadCell(25, 80, 0), 'Y');
  auto before = Page().cells();
  PrintAt("", 5, 5, 0x4F, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Page().cells(), before);
}

TEST_F(ConsolePage, ClearScreenKeepsRow25) {
  PrintAt("12:00", 25, 5, 15, status);
  SetColor(7, 4);
  ClearScreen();
  EXPECT_EQ(ReadCell(25, 5, 0), '1');
  EXPECT_EQ(ReadCell(25, 5, 1), 15);
  EXPECT_EQ(ReadCell(24, 80, 1), 0x47);
  EXPECT_EQ(Page().cursor_row(), 1);
}

TEST_F(ConsolePage, ReadCellOfCodeZeroAndOutsideThePage) {
  PrintAt(std::string(1, '\0'), 2, 2, 7, status);
  EXPECT_EQ(ReadCell(2, 2, 0), 32);
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      ReadCell(row, column, 0);
      ADD_FAILURE() << row << "," << column;
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.number(), 5);
      EXPECT_EQ(failure.text(), "Illegal function call");
    }
  }
}

TEST_F(ConsolePage, TimeTextRoundsHundredthsUp) {
  struct Case {
    LocalTime time;
    const char* expected;
  } cases[] = {
      {{1996, 3, 5, 9, 15, 41, 60}, "09:15:42"},
      {{1996, 3, 5, 9, 15, 41, 49}, "09:15:41"},
      {{1996, 3, 5, 9, 59, 59, 50}, "10:00:00"},
      {{1996, 3, 5, 23, 59, 59, 50}, "24:00:00"},
  };
  for (const Case& c : cases) {
    device.SetTime(c.time);
    EXPECT_EQ(TimeText(), c.expected);
  }
  EXPECT_EQ(DateText(), "03-05-1996");
}

TEST_F(ConsolePage, TonesQueueBehindEachOther) {
  Tone(1000, 1);
  Tone(1500, 2);
  Tone(500, 1);
  ASSERT_EQ(device.tones().size(), 3u);
  EXPECT_EQ(device.tones()[0].start.count(), 0);
  EXPECT_EQ(device.tones()[1].start.count(), 55);
  EXPECT_EQ(device.tones()[2].start.count(), 55 + 110);
  EXPECT_EQ(device.Monotonic().count(), 165);  // the caller waited for the first two only
}

// A tone that would wait while a key waits is left out, so the key is
// taken at once; with nothing waiting, a tone waits behind the one sounding.
TEST_F(ConsolePage, ATonesWaitIsLeftOutWhileAKeyWaits) {
  Tone(1000, 1);
  device.Key("a");
  Tone(1500, 2);
  Tone(500, 1);
  EXPECT_EQ(device.tones().size(), 1u);
  EXPECT_EQ(device.Monotonic().count(), 0);
  EXPECT_EQ(ReadKey(), "a");
  Tone(1500, 2);
  ASSERT_EQ(device.tones().size(), 2u);
  EXPECT_EQ(device.tones()[1].start.count(), 55);
}

// A flood is taken a few thousand events at a time; the rest waits in the
// device and still comes out whole and in order.
TEST_F(ConsolePage, AFloodOfInputWaitsInTheDeviceBeyondTheQueue) {
  constexpr int kKeys = 100000;
  auto nth = [](int k) { return std::string(1, char('a' + k % 26)); };
  for (int k = 0; k < kKeys; ++k) device.Key(nth(k));
  EXPECT_EQ(ReadKey(), "a");
  EXPECT_GE(device.EventsLeft(), size_t(kKeys - 8192));
  int read = 1, out_of_order = 0;
  for (std::string key = ReadKey(); !key.empty(); key = ReadKey(), ++read)
    if (key != nth(read)) ++out_of_order;
  EXPECT_EQ(read, kKeys);
  EXPECT_EQ(out_of_order, 0);
  EXPECT_TRUE(device.ScriptDone());
}

TEST_F(ConsolePage, CursorOutputWrapsPastColumn80AndKeepsOffRow25) {
  PrintAt("clock", 25, 1, 15, status);
  SetColor(10, 1);
  MoveCursor(3, 78);
  PrintText("abcd");
  EXPECT_EQ(ReadCell(3, 80, 0), 'c');
  EXPECT_EQ(ReadCell(4, 1, 0), 'd');
  EXPECT_EQ(ReadCell(4, 1, 1), 0x1A);
  EXPECT_EQ(Page().cursor_row(), 4);
  EXPECT_EQ(Page().cursor_column(), 2);
  PrintLine("e");
  EXPECT_EQ(Page().cursor_row(), 5);
  EXPECT_EQ(Page().cursor_column(), 1);
  MoveCursor(24, 80);
  PrintText("xy");
  EXPECT_EQ(ReadCell(24, 80, 0), 'x');
  EXPECT_EQ(ReadCell(25, 1, 0), 'c');
  EXPECT_EQ(ReadCell(25, 1, 1), 15);
}

// Before the first MouseReset, and without a mouse, clicks count for nothing
// and the out-arguments keep what the caller put in them.
TEST_F(ConsolePage, MouseDoesNothingUntilAResetFindsOne) {
  int left = 9, right = 9, x = 9, y = 9, present = 7;
  device.Click(3, 4, 0);
  MousePressCounts(left, right);
  MouseGetPosition(x, y);
  EXPECT_EQ(ReadKey(), "");
  EXPECT_EQ(left + right + x + y, 36);

  device.SetMousePresent(false);
  MouseReset(present);
  EXPECT_EQ(present, 0);
  device.Click(3, 4, 1);
  MouseShow();
  MouseSetPosition(80, 80);
  MousePressCounts(left, right);
  MouseGetPosition(x, y);
  EXPECT_EQ(left + right + x + y, 36);
  EXPECT_EQ(ReadKey(), "");
  EXPECT_FALSE(device.last_pointer().has_value());

  device.SetMousePresent(true);
  MouseReset(present);
  EXPECT_NE(present, 0);
  device.Click(6, 11, 1);
  device.Click(6, 11, 1);
  device.Click(2, 2, 0);
  MousePressCounts(left, right);  // counts what the program has taken in: nothing yet
  EXPECT_EQ(left + right, 0);
  MouseGetPosition(x, y);  // until counted, the cell of the first press
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 40);
  MousePressCounts(left, right);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 2);
  MouseGetPosition(x, y);
  EXPECT_EQ(x, 8);
  EXPECT_EQ(y, 8);
  left = right = 5;
  MousePressCounts(left, right);
  EXPECT_EQ(left + right, 0);
  MouseSetPosition(8 * 9, 8 * 4);
  MouseShow();
  ReadKey();
  ReadKey();  // presents, as nothing was drawn since the first
  ASSERT_TRUE(device.last_pointer().has_value());
  EXPECT_EQ(device.last_pointer()->row, 5);
  EXPECT_EQ(device.last_pointer()->column, 10);
}

// Reporting follows what the program does between two key reads: on from a
// reset, kept while the pointer is shown or presses are asked for, off in a
// loop that only reads keys; the mouse-present value stays as the reset set it.
TEST_F(ConsolePage, MouseIsReportedOnlyWhileSomethingTakesClicks) {
  int left = 0, right = 0, present = 0;
  MousePressCounts(left, right);
  ReadKey();
  EXPECT_FALSE(device.mouse_enabled()) << "before the first reset";

  MouseReset(present);
  EXPECT_TRUE(device.mouse_enabled()) << "a list opens";
  MouseShow();
  ReadKey();
  MouseHide();
  MouseShow();
  ReadKey();
  EXPECT_TRUE(device.mouse_enabled()) << "the list's pointer is shown";
  MouseHide();
  ReadKey();
  EXPECT_FALSE(device.mouse_enabled()) << "keys only";
  ReadKey();
  EXPECT_FALSE(device.mouse_enabled());

  MousePressCounts(left, right);
  ReadKey();
  EXPECT_TRUE(device.mouse_enabled()) << "a key-or-click wait";
  device.Click(5, 6);
  MousePressCounts(left, right);
  ReadKey();  // takes the click in
  MousePressCounts(left, right);
  EXPECT_EQ(left, 1);
  ReadKey();
  ReadKey();
  EXPECT_FALSE(device.mouse_enabled());
  EXPECT_NE(present, 0);
}

}  // namespace
}  // namespace velmora

/*
 * Runs the text-mode screen helpers against a simulated device and reads back the characters and
 * attribute bytes they leave on the page. The base fixture installs that device before each test
 * and uninstalls it afterwards; a derived one also empties the shared screen buffer. Many tests
 * first fill the page with a marker character and colour, so that a cell written or missed by
 * mistake shows up. Rows and columns count from 1, and an attribute byte is background * 16 +
 * foreground.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless_device.h"
#include "tests/unit/page_probe.h"
#include "toolkit/makewind.h"
#include "toolkit/merrik.h"

namespace velmora {
namespace {

class Merrik : public ::testing::Test {
 protected:
  void SetUp() override { InstallConsole(device); }
  void TearDown() override { UninstallConsole(); }

  // The text is a copy because ShowMessageLine writes to its arguments: it fills in an empty text
  // and sets where back to 0.
  void Message(std::string text, int where, int foreground = 14, int background = 1) {
    ShowMessageLine(text, foreground, background, where);
  }
  // Reads 12 cells although some clock texts have only 11 characters; the last cell then shows
  // what the page held before.
  std::string ClockAt(int hour, int minute, int second) {
    device.SetTime({1996, 3, 5, hour, minute, second, 0});
    ShowClock();
    return PageText(25, 5, 12);
  }

  HeadlessDevice device;
};

// The start column is 40 - 2 * ((length + 1) / 4) in integer division: length 10 gives 40 - 2 * 2
// = 36. Lengths 75 to 78 all give 2, so the longest ends in column 79.
TEST_F(Merrik, MessageLineStartsInAnEvenColumnByLength) {
  struct Case {
    int length, column;
  } cases[] = {{1, 40}, {2, 40}, {3, 38}, {6, 38},  {7, 36}, {10, 36},
               {26, 28}, {68, 6}, {75, 2}, {76, 2}, {78, 2}};
  for (const Case& c : cases) {
    FillPage('#', 0x70);
    Message(std::string(c.length, 'm'), 0);
    std::string row = PageText(24, 1, 80);
    EXPECT_EQ(row.find('m'), size_t(c.column - 1)) << c.length;
    EXPECT_EQ(row.find_last_of('m'), size_t(c.column + c.length - 2)) << c.length;
    EXPECT_EQ(row[0], '#') << c.length;
    EXPECT_EQ(row[79], '#') << c.length;
    EXPECT_EQ(AttributeAt(24, c.column), 0x1E);
  }
}

TEST_F(Merrik, MessageLineClearsColumns3To78InItsColours) {
  FillPage('#', 0x70);
  // These 70 letters fill columns 6 to 75, and the next message must blank them all. Its "ok"
  // takes columns 40 and 41, with 37 blanks on either side.
  Message(std::string(70, 'L'), 0);
  Message("ok", 0, 15, 4);
  std::string row = PageText(24, 1, 80);
  EXPECT_EQ(row, "##" + std::string(37, ' ') + "ok" + std::string(37, ' ') + "##");
  for (int column = 3; column <= 78; ++column) EXPECT_EQ(AttributeAt(24, column), 0x4F);
  EXPECT_EQ(PageText(23, 1, 80), std::string(80, '#'));
}

TEST_F(Merrik, EmptyTextShowsTheCreditLineAndWhereGoesBackTo0) {
  std::string text;
  int foreground = 12, background = 0, where = 0;
  ShowMessageLine(text, foreground, background, where);
  EXPECT_NE(text.find("Velmora"), std::string::npos);
  EXPECT_LE(text.size(), 78u);
  int column = 40 - 2 * ((int(text.size()) + 1) / 4);
  EXPECT_EQ(PageText(24, column, int(text.size())), text);
  EXPECT_EQ(AttributeAt(24, column), 12);

  std::string top = "Top line";
  where = 1;
  // A where of 1 selects row 2 for this call only; the reset to 0 sends the next message to row
  // 24.
  ShowMessageLine(top, foreground, background, where);
  EXPECT_EQ(where, 0);
  EXPECT_EQ(PageText(2, 36, 8), "Top line");
  ShowMessageLine(top, foreground, background, where);
  EXPECT_EQ(PageText(24, 36, 8), "Top line");
  EXPECT_EQ(top, "Top line");
}

TEST_F(Merrik, TooLongMessageStaysInsideColumns2To79) {
  FillPage('#', 0x70);
  std::string text = std::string(78, 'a') + "bc";
  Message(text, 0);
  EXPECT_EQ(PageText(24, 1, 80), "#" + std::string(78, 'a') + "#");
}

TEST_F(Merrik, ClockShowsTwelveHourTimeWithItsQuirks) {
  struct Case {
    int hour, minute, second;
    const char* shown;
  } cases[] = {
      {0, 0, 30, "00:00:30 AM "},
      {9, 5, 7, "09:05:07 AM "},
      {12, 0, 30, " 0:00:30 PM "},
      {13, 5, 7, " 1:05:07 PM "},
      {22, 10, 0, " 10:10:00 PM"},
  };
  for (const Case& c : cases) {
    FillPage(' ', 7);
    EXPECT_EQ(ClockAt(c.hour, c.minute, c.second), c.shown) << c.hour;
  }
  EXPECT_EQ(AttributeAt(25, 16), 15);
  EXPECT_EQ(PageText(25, 67, 10), "03-05-1996");
  EXPECT_EQ(AttributeAt(25, 76), 15);
  EXPECT_EQ(AttributeAt(25, 4), 7);
  EXPECT_EQ(AttributeAt(25, 77), 7);
}

TEST_F(Merrik, ShorterClockTextLeavesTheCellAfterIt) {
  // The page is not refilled between the calls: the first text puts its M in column 16, the second
  // ends in column 15, so the old M stays.
  EXPECT_EQ(ClockAt(23, 59, 59), " 11:59:59 PM");
  EXPECT_EQ(ClockAt(0, 0, 0), "00:00:00 AMM");
}

TEST_F(Merrik, WaitKeyOrClickEndsOnAKeyAndKeepsTheClockRunning) {
  device.SetTime({1996, 3, 5, 9, 0, 0, 0});
  // This key comes after two simulated seconds, so the clock must be redrawn during the wait to
  // show 09:00:02. The second key must stay unread.
  device.Key("a", Milliseconds(2000));
  device.Key("b");
  WaitKeyOrClick();
  EXPECT_EQ(PageText(25, 5, 11), "09:00:02 AM");
  EXPECT_EQ(ReadKey(), "b");
}

TEST_F(Merrik, WaitKeyOrClickEndsOnAClickOnlyAfterAMouseReset) {
  // Before a MouseReset the click is used up without ending the wait; only the key 100 ms later
  // does that.
  device.Click(5, 5, 0);
  device.Key("k", Milliseconds(100));
  WaitKeyOrClick();
  EXPECT_GE(device.Monotonic().count(), 100);
  EXPECT_TRUE(device.ScriptDone());

  int present = 0;
  MouseReset(present);
  ASSERT_NE(present, 0);
  for (int button : {0, 1}) {
    device.Click(5, 5, button, Milliseconds(50));
    device.Key("z");
    WaitKeyOrClick();
    EXPECT_EQ(ReadKey(), "z") << button;
  }
}

TEST_F(Merrik, ExitScreenDrawsTheByeBoxAndEndsWithStatus0) {
  device.SetTime({1996, 3, 5, 14, 30, 0, 0});
  ShowClock();
  SetColor(14, 4);
  try {
    ExitScreen();
    FAIL() << "ExitScreen returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(PageText(12, 36, 8), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(PageText(13, 36, 8), "\xBA Bye! \xBA");
  EXPECT_EQ(PageText(14, 36, 8), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(AttributeAt(12, 36), 0x1B);
  EXPECT_EQ(AttributeAt(13, 37), 0x1B);
  EXPECT_EQ(AttributeAt(13, 38), 31);
  EXPECT_EQ(AttributeAt(13, 41), 31);
  // The box covers rows 12 to 14 and columns 36 to 43. Its shadow lies one row lower and two
  // columns further left, so row 12 and column 43 of row 15 keep the page colour 0x4E.
  for (int row = 13; row <= 15; ++row)
    for (int column = 34; column <= 35; ++column) EXPECT_EQ(AttributeAt(row, column), 7);
  for (int column = 34; column <= 42; ++column) EXPECT_EQ(AttributeAt(15, column), 7);
  EXPECT_EQ(AttributeAt(15, 43), 0x4E);
  EXPECT_EQ(AttributeAt(12, 35), 0x4E);
  EXPECT_EQ(AttributeAt(16, 34), 0x4E);
  EXPECT_EQ(PageText(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(PageText(25, 5, 11), " 2:30:00 PM");
}

TEST_F(Merrik, OpenWindIgnoresItsFirstArgumentAndPassesTheRestOn) {
  FillPage('.', 0x70);
  int ignored = 77, top = 5, left = 10, bottom = 6, right = 20, style = 9;
  int foreground = 15, background = 2, grow = 1, shadow = 1, status = 5;
  std::string title = "T";
  OPENWIND(ignored, top, left, bottom, right, style, foreground, background, grow, shadow, title,
           status);
  // Style and grow come back changed through the caller's variables. The frame lies one cell
  // outside the given area, in rows 4 to 7 and columns 9 to 21, and the shadow reaches column 7 of
  // row 8.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(grow, 0);
  EXPECT_EQ(ignored, 77);
  EXPECT_EQ(PageText(4, 9, 13), "     [T]     ");
  EXPECT_EQ(AttributeAt(7, 21), 0x2F);
  EXPECT_EQ(AttributeAt(8, 7), 7);
}

class ScreenSlots : public Merrik {
 protected:
  void SetUp() override {
    Merrik::SetUp();
    // ScreenBuffer outlives each test, so slots saved by an earlier one would still be filled.
    ScreenBuffer = {};
  }
  void DrawWindow() {
    int top = 8, left = 20, bottom = 14, right = 50, style = 1, fg = 15, bg = 1, grow = 0;
    int shadow = 1, status = 0;
    std::string title = " W ";
    MAKEWIND(top, left, bottom, right, style, fg, bg, grow, shadow, title, status);
  }
};

TEST_F(ScreenSlots, RestoreGivesBackThePageBeforeTheWindow) {
  FillPage('.', 0x34);
  Message("before", 0);
  ScreenBlock before = Page().cells();
  SaveScreen(1);
  DrawWindow();
  ASSERT_NE(Page().cells(), before);
  RestoreScreen(1);
  EXPECT_EQ(Page().cells(), before);
  // A restore must not use up the slot: the same save has to undo a second window.
  DrawWindow();
  RestoreScreen(1);
  EXPECT_EQ(Page().cells(), before);
}

TEST_F(ScreenSlots, SlotsAreIndependent) {
  FillPage('1', 0x17);
  SaveScreen(1);
  ScreenBlock one = Page().cells();
  FillPage('2', 0x27);
  SaveScreen(2);
  EXPECT_EQ(ScreenBuffer[1], one);
  EXPECT_EQ(ScreenBuffer[2], Page().cells());
  FillPage('3', 0x37);
  SaveScreen(1);
  EXPECT_EQ(ScreenBuffer[2][0], MakeCell('2', 0x27));
  RestoreScreen(2);
  EXPECT_EQ(PageText(10, 1, 3), "222");
  EXPECT_EQ(ScreenBuffer[0], ScreenBlock{});
}

TEST_F(ScreenSlots, RestoreKeepsCursorAndColours) {
  SaveScreen(2);
  // Cursor and colours are set after the save, so a restore that brought back older ones would
  // fail here. The "c" must get 2 * 16 + 10 = 0x2A.
  SetColor(10, 2);
  MoveCursor(9, 17);
  FillPage('x', 0x47);
  RestoreScreen(2);
  EXPECT_EQ(Page().cursor_row(), 9);
  EXPECT_EQ(Page().cursor_column(), 17);
  PrintText("c");
  EXPECT_EQ(AttributeAt(9, 17), 0x2A);
}

TEST_F(ScreenSlots, SlotOutsideTheBufferIsIgnored) {
  FillPage('q', 0x17);
  ScreenBlock page = Page().cells();
  SaveScreen(3);
  RestoreScreen(-1);
  EXPECT_EQ(Page().cells(), page);
  for (const ScreenBlock& slot : ScreenBuffer) EXPECT_EQ(slot, ScreenBlock{});
}

}  // namespace
}  // namespace velmora

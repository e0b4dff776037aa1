/*
 * Checks where the pop-up list puts its frame, title, items and shadow, what it writes back to its
 * arguments, and how SETQUAD places the centre of a box. The page is first filled with dots in
 * attribute 0x70, so that untouched cells can be recognised after a scripted key has closed the
 * list. T is the title's row and L the first text column.
 */
#include <gtest/gtest.h>

#include "tests/unit/list_harness.h"
#include "toolkit/setquad.h"

namespace velmora {
namespace {

class ListLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    FillPage('.', 0x70);
  }
  void TearDown() override { UninstallConsole(); }

  // Opens the list, and closes it again with Esc.
  void Show(ListCall& call) {
    Script(device, {kEscKey});
    call.Run();
  }
  // The frame's top-left corner, (T - 1, L - 1).
  std::pair<int, int> Corner() {
    // The first 0xD5 found counts as the corner, so no frame of an earlier list may remain on the
    // page. The result 0, 0 means none was found, as real rows and columns start at 1.
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column)
        if (ReadCell(row, column, 0) == 0xD5) return {row, column};
    return {0, 0};
  }
  SnapshotDevice device;
};

TEST_F(ListLayout, MailerListCoversItsRowsAndColumns) {
  ListCall call{kMailerTitle, 16, MailerEntries()};
  call.count = 16;
  call.shadow = 1;
  Script(device, {kEscKey});
  call.RunMenu();
  EXPECT_EQ(call.selection, -1);
  EXPECT_EQ(call.cancelled, -1);
  EXPECT_EQ(call.shadow, 1);

  std::vector<std::string> entries = MailerEntries();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Sixteen items plus top edge, title, separator and bottom edge fill rows 4 to 23; 37 text
      // columns plus two sides fill columns 21 to 59. The shadow starts one row lower and two
      // columns further left.
      bool frame = row >= 4 && row <= 23 && column >= 21 && column <= 59;
      bool shadow = (row >= 5 && row <= 24 && (column == 19 || column == 20)) ||
                    (row == 24 && column >= 19 && column <= 58);
      if (frame || shadow) continue;
      ASSERT_EQ(Page().cell(row, column), MakeCell('.', 0x70)) << row << "," << column;
    }
  }
  // The shadow changes the attribute to 7 but keeps the character beneath it.
  for (int row = 5; row <= 24; ++row) EXPECT_EQ(Page().cell(row, 19), MakeCell('.', 7)) << row;
  for (int column = 19; column <= 58; ++column) EXPECT_EQ(AttributeAt(24, column), 7) << column;
  EXPECT_EQ(AttributeAt(24, 59), 0x70);

  EXPECT_EQ(PageText(4, 21, 39), "\xD5" + std::string(37, '\xCD') + "\xB8");
  EXPECT_EQ(PageText(23, 21, 39), "\xD4" + std::string(37, '\xCD') + "\xBE");
  EXPECT_EQ(PageText(5, 22, 37), kMailerTitle);
  EXPECT_EQ(AttributeAt(5, 22), 0x1A);
  EXPECT_EQ(PageText(6, 21, 39), "\xB3" + std::string(37, '\xCD') + "\xB3");
  for (int k = 1; k <= 16; ++k) {
    EXPECT_EQ(PageText(6 + k, 21, 39), "\xB3" + entries[k - 1] + "\xB3") << k;
    EXPECT_EQ(AttributeAt(6 + k, 22), k == 1 ? 0x71 : 0x1F) << k;
    EXPECT_EQ(AttributeAt(6 + k, 58), k == 1 ? 0x71 : 0x1F) << k;
  }
  EXPECT_EQ(AttributeAt(7, 21), 0x1F);
}

// With a colon, the numbers are the frame's top row and the first text column, rounded with halves
// to even: 5.5:10.5 means 6:10, so T = 7. A missing, zero or unreadable number becomes 2. Column
// 95 is too far right and gives way to a centred one, 40 - 37 div 2 = 22. Without a colon, 1 to 4
// pick a quarter of the screen.
TEST_F(ListLayout, PositionStrings) {
  struct Case {
    std::string position;
    int width, visible;
    int top, left;  // T and L
  } cases[] = {
      {"4:22", 37, 3, 5, 22},   {" 6 : 10 ", 20, 3, 7, 10}, {":30", 20, 3, 3, 30},
      {"7:", 20, 3, 8, 2},      {"12:95", 37, 3, 13, 22},   {"12:96", 36, 3, 13, 22},
      {"30:10", 20, 3, 3, 10},  {"0:10", 20, 3, 3, 10},     {"5:0", 20, 3, 6, 2},
      {"5.5:10.5", 20, 3, 7, 10}, {"x:y", 20, 3, 3, 2},
      {"0", 21, 3, 10, 30},     {"7", 21, 3, 10, 30},       {"", 21, 3, 10, 30},
      {"1", 21, 3, 5, 10},      {"2", 21, 3, 5, 50},        {"3", 21, 3, 16, 50},
      {"4", 20, 4, 16, 10},     {"2.5", 21, 3, 5, 50},
  };
  for (const Case& c : cases) {
    // Otherwise Corner could find the frame of the case before.
    FillPage('.', 0x70);
    ListCall call{"", c.visible, std::vector<std::string>(c.visible, std::string(c.width, 'i'))};
    call.position = c.position;
    Show(call);
    EXPECT_EQ(Corner(), std::make_pair(c.top - 1, c.left - 1)) << "\"" << c.position << "\"";
  }
}

// The blanks before a title number round((width - length - 1) / 2), so 8 characters in width 10
// get round(0.5) = 0.
TEST_F(ListLayout, TitleIsCentredWithHalvesToEven) {
  struct Case {
    std::string title, row;
  } cases[] = {
      {"12345678", "12345678  "},  // round(0.5) = 0 blanks before
      {"1234567", " 1234567  "},   // round(1) = 1
      {"123456", "  123456  "},    // round(1.5) = 2
      {"12345", "  12345   "},     // round(2) = 2
      {"", "          "},
  };
  for (const Case& c : cases) {
    ListCall call{c.title, 1, {"abcdefghij"}};
    call.title_foreground = 14;
    call.title_background = 4;
    Show(call);
    EXPECT_EQ(PageText(5, 22, 10), c.row) << c.title;
    EXPECT_EQ(AttributeAt(5, 22), 0x4E);
    EXPECT_EQ(AttributeAt(5, 31), 0x4E);
  }
}

TEST_F(ListLayout, WidthComesFromTheDisplayedText) {
  // The lengths 16 and 4 are given because a string built from the bare literal would end at its
  // first zero code.
  ListCall call{"Ti", 3, {std::string("Abcd\0hidden tail", 16), std::string("\0xyz", 4), "Qr"}};
  Show(call);
  // Width 4: the first item's tail is hidden; the second, starting with
  // code 0, is shown whole.
  EXPECT_EQ(PageText(4, 21, 6), "\xD5\xCD\xCD\xCD\xCD\xB8");
  EXPECT_EQ(PageText(5, 21, 6), "\xB3Ti  \xB3");
  EXPECT_EQ(PageText(7, 22, 4), "Abcd");
  EXPECT_EQ(ReadCell(8, 22, 0), ' ');
  EXPECT_EQ(PageText(8, 23, 3), "xyz");
  EXPECT_EQ(PageText(9, 22, 4), "Qr  ");
}

TEST_F(ListLayout, ArgumentsWrittenBack) {
  ListCall call{"", 9, {"one", "two", "three", ""}};
  call.count = 3;
  call.position = "5:3";
  call.shadow = 1;
  call.selection = 7;
  Script(device, {kEnterKey});
  call.Run();
  EXPECT_EQ(call.visible, 3);
  EXPECT_EQ(call.shadow, 0);  // the frame's left side is column 2: no room
  EXPECT_EQ(call.selection, 1);
  EXPECT_EQ(call.cancelled, 0);

  // cancelled starts at 5, which neither a choice (0) nor Esc (-1) gives, so a 0 afterwards was
  // written by the call.
  int count = 3, reserved = 1, fg = 15, bg = 4, tfg = 12, tbg = 4, shadow = 1;
  int selection = 2, cancelled = 5;
  std::string title, position = "10:26";
  std::vector<std::string> items = {"a", "b", "c", ""};
  Script(device, {kEnterKey});
  POPMENU(title, count, items, reserved, fg, bg, tfg, tbg, position, shadow, selection, cancelled);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(selection, 2);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(ListLayout, ListReachingOffThePageIsClipped) {
  ListCall call{"Clip", 2, {"first item here", "second item"}};
  // T = 23 puts item 1 on row 25 and item 2 below the page, where it can still be chosen. Text
  // past column 80 is cut and must not run on into the next row.
  call.position = "22:72";
  Script(device, {kDownKey, kEnterKey});
  call.Run();
  EXPECT_EQ(call.selection, 2);
  EXPECT_EQ(PageText(23, 72, 9), "     Clip");
  EXPECT_EQ(PageText(25, 72, 9), "first ite");
  for (int row = 21; row <= 25; ++row) EXPECT_EQ(PageText(row, 1, 5), ".....") << row;
}

// The centre moves just far enough to fit the box. Width 44 needs 22 columns on its left, so
// column 20 becomes 22; height 12 at row 18 would reach row 24, so the row becomes 17. An unknown
// quadrant gives the middle, status -2 and quadrant 0.
TEST(SetQuad, CentresHeldOnTheScreen) {
  struct Case {
    int quadrant, width, height;
    int row, column, status, quadrant_after;
  } cases[] = {
      {0, 70, 20, 12, 40, 0, 0},  {1, 21, 3, 7, 20, 0, 1},   {1, 40, 12, 7, 20, 0, 1},
      {1, 44, 14, 8, 22, 0, 1},   {2, 38, 3, 7, 60, 0, 2},   {2, 40, 3, 7, 59, 0, 2},
      {3, 21, 10, 18, 60, 0, 3},  {3, 21, 12, 17, 60, 0, 3}, {4, 44, 12, 17, 22, 0, 4},
      {5, 10, 3, 12, 40, -2, 0},  {-1, 10, 3, 12, 40, -2, 0},
  };
  for (const Case& c : cases) {
    int quadrant = c.quadrant, row = 0, column = 0, width = c.width, height = c.height;
    int status = 99;
    SETQUAD(quadrant, row, column, width, height, status);
    EXPECT_EQ(row, c.row) << c.quadrant << " " << c.width << "x" << c.height;
    EXPECT_EQ(column, c.column) << c.quadrant << " " << c.width << "x" << c.height;
    EXPECT_EQ(status, c.status) << c.quadrant;
    EXPECT_EQ(quadrant, c.quadrant_after) << c.quadrant;
  }
}

}  // namespace
}  // namespace velmora

/*
 * Paints form pages on a headless console and compares the result with picture files for pages 1
 * to 5, and with a blank screen for other numbers. Each test starts from a page littered with '#'
 * and a clock on row 25, so leftovers that were not cleared show up, and so does a change to the
 * clock row.
 */
#include "velmora/form_pages.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless_device.h"
#include "tests/unit/page_picture.h"
#include "tests/unit/page_probe.h"

namespace velmora {
namespace {

class FormPages : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    // Leftovers of an earlier screen, and a clock on row 25.
    FillPage('#', 0x2E);
    int status = 0;
    PrintAt(" 9:15:41 AM", 25, 5, 15, status);
    // Read back from the page, so it holds the '#' filler around the clock as well.
    row25 = PageText(25, 1, 80);
  }
  void TearDown() override { UninstallConsole(); }

  HeadlessDevice device;
  std::string row25;
};

TEST_F(FormPages, EachPageMatchesItsPicture) {
  for (int number = 1; number <= 5; ++number) {
    SCOPED_TRACE("page " + std::to_string(number));
    PagePicture picture =
        LoadPagePicture(std::string(FIXTURE_DIR) + "/form_page" + std::to_string(number) + ".txt");
    // A separate variable, so a painter that wrote to its argument would be caught below without
    // disturbing the loop.
    int page = number;
    PaintFormPage(page);
    EXPECT_EQ(page, number);
    std::string diff = PictureDiff(picture);
    EXPECT_TRUE(diff.empty()) << diff;
    EXPECT_EQ(PageText(25, 1, 80), row25);
    EXPECT_EQ(AttributeAt(25, 1), 0x2E);
    EXPECT_EQ(Page().cursor_row(), 24);
    EXPECT_EQ(Page().cursor_column(), 1);
    // The last run drawn is row 23's bottom edge, black on the page background.
    EXPECT_EQ(Page().current_attribute(), AttributeAt(23, 76));
  }
}

TEST_F(FormPages, OtherNumbersLeaveAClearedScreen) {
  for (int number : {0, 6, -1, 32767}) {
    SCOPED_TRACE("page " + std::to_string(number));
    int first = 1;
    // Page 1 goes first, so the blank rows must come from the second call.
    PaintFormPage(first);
    int page = number;
    PaintFormPage(page);
    EXPECT_EQ(page, number);
    for (int row = 1; row <= 24; ++row) {
      EXPECT_EQ(PageText(row, 1, 80), std::string(80, ' ')) << "row " << row;
      for (int column = 1; column <= 80; ++column)
        ASSERT_EQ(AttributeAt(row, column), 7) << row << "," << column;
    }
    EXPECT_EQ(PageText(25, 1, 80), row25);
    EXPECT_EQ(Page().current_attribute(), 7);
  }
}

}  // namespace
}  // namespace velmora

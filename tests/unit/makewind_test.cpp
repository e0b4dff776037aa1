/*
 * Draws windows with MAKEWIND on a page filled with dots in attribute 0x70, so an untouched cell
 * can be told from a drawn one, and then checks frames, titles, shadows and clipping. A Window
 * holds the arguments of one call, and Draw passes its fields directly, so the values MAKEWIND
 * hands back can be read from it afterwards. The coordinates name the interior; the frame lies one
 * cell outside them on each side. For growing windows the device also keeps the page of each
 * animation step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/headless_device.h"
#include "tests/unit/page_probe.h"
#include "toolkit/makewind.h"

namespace velmora {
namespace {

// Keeps a copy of the page at every pause: one per animation step.
class RecordingDevice : public HeadlessDevice {
 public:
  void Sleep(Milliseconds duration) override {
    HeadlessDevice::Sleep(duration);
    frames.push_back(Page().cells());
  }
  std::vector<ScreenBlock> frames;
};

struct Window {
  Window(int t, int l, int b, int r) : top(t), left(l), bottom(b), right(r) {}
  int top, left, bottom, right;
  // The defaults give a double-line frame in attribute 1 * 16 + 11 = 0x1B, without growth or
  // shadow.
  int style = 2, foreground = 11, background = 1, grow = 0, shadow = 0;
  std::string title;
  // Not 0 at the start, so a 0 after Draw must have been stored by the call.
  int status = -1;
};

class MakeWind : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    FillPage('.', 0x70);
  }
  void TearDown() override { UninstallConsole(); }
  void Draw(Window& w) {
    MAKEWIND(w.top, w.left, w.bottom, w.right, w.style, w.foreground, w.background, w.grow,
             w.shadow, w.title, w.status);
  }
  // The edge has right - left + 1 interior columns plus two corners: columns 10 to 12 give 5
  // characters, starting at column 9.
  std::string TopEdge(const Window& w) {
    return PageText(w.top - 1, w.left - 1, w.right - w.left + 3);
  }
  RecordingDevice device;
};

TEST_F(MakeWind, SmallWindowWithShadowCoversExactlyItsCells) {
  Window w{13, 37, 13, 42};
  w.shadow = 1;
  Draw(w);
  EXPECT_EQ(w.status, 0);
  EXPECT_EQ(w.shadow, 1);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // Interior row 13, columns 37 to 42, makes a frame over rows 12 to 14 and columns 36 to 43.
      // The shadow is shifted one row down and two columns left: columns 34 and 35 beside the
      // frame, and row 15 below it, up to column 42.
      bool window = row >= 12 && row <= 14 && column >= 36 && column <= 43;
      bool shadow = (row >= 13 && row <= 15 && (column == 34 || column == 35)) ||
                    (row == 15 && column >= 34 && column <= 42);
      int expected = window ? 0x1B : shadow ? 7 : 0x70;
      ASSERT_EQ(AttributeAt(row, column), expected) << row << "," << column;
      // The shadow changes only the attribute, so the dots must still be readable under it.
      if (!window) {
        ASSERT_EQ(ReadCell(row, column, 0), '.') << row << "," << column;
      }
    }
  }
  EXPECT_EQ(PageText(12, 36, 8), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(PageText(13, 36, 8), "\xBA      \xBA");
  EXPECT_EQ(PageText(14, 36, 8), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
}

TEST_F(MakeWind, FrameStyles) {
  struct Case {
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
    // Style numbers 7 and -1 draw a blank frame like style 0 and come back as 0.
    int style_after;
  } cases[] = {
      {0, "     ", "     ", "     ", 0},
      {1, "\xDA\xC4\xC4\xC4\xBF", "\xB3   \xB3", "\xC0\xC4\xC4\xC4\xD9", 1},
      {2, "\xC9\xCD\xCD\xCD\xBB", "\xBA   \xBA", "\xC8\xCD\xCD\xCD\xBC", 2},
      {3, "\xD6\xC4\xC4\xC4\xB7", "\xBA   \xBA", "\xD3\xC4\xC4\xC4\xBD", 3},
      {4, "\xD5\xCD\xCD\xCD\xB8", "\xB3   \xB3", "\xD4\xCD\xCD\xCD\xBE", 4},
      {7, "     ", "     ", "     ", 0},
      {-1, "     ", "     ", "     ", 0},
  };
  for (const Case& c : cases) {
    // The page is refilled for each case, so a frame left by the previous style cannot satisfy the
    // checks.
    FillPage('.', 0x70);
    Window w{5, 10, 6, 12};
    w.style = c.style;
    w.foreground = 14;
    w.background = 9;  // only the low three bits count: no blink
    Draw(w);
    EXPECT_EQ(w.style, c.style_after);
    EXPECT_EQ(PageText(4, 9, 5), c.top) << c.style;
    EXPECT_EQ(PageText(5, 9, 5), c.middle) << c.style;
    EXPECT_EQ(PageText(6, 9, 5), c.middle) << c.style;
    EXPECT_EQ(PageText(7, 9, 5), c.bottom) << c.style;
    EXPECT_EQ(PageText(8, 9, 5), ".....");
    // 9 & 7 = 1, and 1 * 16 + 14 = 0x1E.
    EXPECT_EQ(AttributeAt(4, 9), 0x1E);
    EXPECT_EQ(AttributeAt(6, 11), 0x1E);
  }
}

TEST_F(MakeWind, OneRowWindowHasThreeFrameRows) {
  Window w{10, 10, 10, 15};
  w.style = 1;
  Draw(w);
  EXPECT_EQ(PageText(9, 9, 8), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(PageText(10, 9, 8), "\xB3      \xB3");
  EXPECT_EQ(PageText(11, 9, 8), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(PageText(12, 9, 8), "........");
}

TEST_F(MakeWind, TitlePlacementRoundsHalvesToEven) {
  struct Case {
    int width;  // W, the length of the top edge
    std::string title;
    // The position is W / 2 - (length + 1) / 2, counted from 1, with halves going to the even
    // neighbour: 11.5 and 12.5 both become 12. The longest title that is shown, W - 5 characters,
    // starts at 2.
    int bracket_at;  // position of "[" in the edge, 0 when not shown
  } cases[] = {
      {30, " ABCD ", 12},                // 15 - 3.5 = 11.5
      {29, " ABCD ", 11},                // 14.5 - 3.5 = 11
      {30, "ABCD", 12},                  // 15 - 2.5 = 12.5
      {30, std::string(25, 'T'), 2},     // W - 5 characters
      {29, std::string(24, 'T'), 2},
      {30, std::string(26, 'T'), 0},     // W - 4: left out, not cut
      {30, "", 0},
  };
  for (const Case& c : cases) {
    FillPage('.', 0x70);
    // The edge is right - left + 3 long, so this right column makes it exactly W: for 30 it is
    // column 37, and the frame spans columns 9 to 38.
    Window w{5, 10, 7, 10 + c.width - 3};
    w.title = c.title;
    Draw(w);
    std::string edge = TopEdge(w);
#ifndef __clang__  // g++ 12 -O2: a false -Wrestrict in std::string's inlined copy
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    std::string expected = "\xC9" + std::string(c.width - 2, '\xCD') + "\xBB";
#ifndef __clang__
#pragma GCC diagnostic pop
#endif
    // The brackets and the title overwrite as many line characters as they take up, so the edge
    // keeps its length.
    if (c.bracket_at > 0)
      expected.replace(c.bracket_at - 1, c.title.size() + 2, "[" + c.title + "]");
    EXPECT_EQ(edge, expected) << c.width << " " << c.title.size();
  }
}

TEST_F(MakeWind, ShadowNeedsTwoColumnsLeftOfTheFrame) {
  struct Case {
    int left, shadow_after;
  } cases[] = {{4, 1}, {3, 0}, {85, 0}};
  for (const Case& c : cases) {
    FillPage('.', 0x70);
    Window w{5, c.left, 6, c.left + 4};
    w.shadow = 1;
    Draw(w);
    EXPECT_EQ(w.shadow, c.shadow_after) << c.left;
    bool shaded = c.shadow_after != 0;
    // The frame covers rows 4 to 7, so the shadow runs from row 5 to row 8 and leaves row 4 alone.
    EXPECT_EQ(AttributeAt(5, 1), shaded ? 7 : 0x70) << c.left;
    EXPECT_EQ(AttributeAt(8, 2), shaded ? 7 : 0x70) << c.left;
    EXPECT_EQ(AttributeAt(4, 1), 0x70) << c.left;
  }
  EXPECT_EQ(AttributeAt(5, 3), 0x70);  // a window at left 4 shades columns 1-2 only
}

TEST_F(MakeWind, ShadowShowsCodeZeroAsABlank) {
  int status = 0;
  // Row 12, column 5 is the lower left corner of the shadow: the frame ends at row 11 and starts
  // at column 7.
  PrintAt(std::string(1, '\0'), 12, 5, 0x70, status);
  Window w{8, 8, 10, 20};
  w.shadow = 1;
  Draw(w);
  EXPECT_EQ(Page().cell(12, 5), MakeCell(' ', 7));
}

TEST_F(MakeWind, ShadowRowBelowThePageFailsAfterTheRowsAbove) {
  // The bottom edge falls on row 25, the last of the page, so the shadow row would be row 26. The
  // frame and the shadow beside it are already drawn when the failure is thrown.
  Window w{20, 10, 24, 30};
  w.shadow = 1;
  try {
    Draw(w);
    FAIL() << "no failure";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.number(), 5);
  }
  for (int row = 20; row <= 25; ++row) EXPECT_EQ(AttributeAt(row, 7), 7) << row;
  EXPECT_EQ(AttributeAt(25, 9), 0x1B);  // the bottom edge
}

TEST_F(MakeWind, GrowingDrawsTenFramesFromTheCentre) {
  Window w{5, 10, 15, 70};
  w.grow = 1;
  w.title = " Grow ";
  Draw(w);
  EXPECT_EQ(w.grow, 0);
  ASSERT_EQ(device.frames.size(), 10u);
  for (int k = 1; k <= 10; ++k) {
    const ScreenBlock& frame = device.frames[k - 1];
    auto at = [&](int row, int column) { return CellCode(frame[(row - 1) * 80 + column - 1]); };
    // The centre is row 10, column 40. Each step adds one row and three columns on each side; the
    // rows stop at 5 and 15 from step 5 on, while the columns reach 10 and 70 at step 10.
    int top = std::max(10 - k, 5), bottom = std::min(10 + k, 15);
    int left = 40 - 3 * k, right = 40 + 3 * k;
    EXPECT_EQ(at(top - 1, left - 1), 0xC9) << k;
    EXPECT_EQ(at(bottom + 1, right + 1), 0xBC) << k;
    EXPECT_EQ(at(bottom + 2, right + 1), '.') << k;
    EXPECT_EQ(at(top - 1, left - 2), '.') << k;
    if (top > 5) {
      EXPECT_EQ(at(top - 2, 40), '.') << k;
    }
    // The title appears once the frame is wide enough for it (W >= 11),
    // its "[" always in column 36.
    bool titled = 6 * k + 3 >= 11;
    if (titled) {
      EXPECT_EQ(at(top - 1, 36), '[') << k;
    }
    // With "[" in column 36 and the title's leading blank in 37, column 40 holds the "o" of
    // "Grow"; without a title it is plain edge.
    EXPECT_EQ(at(top - 1, 40), titled ? 'o' : 0xCD) << k;
  }
  // A pause of 10 ms per step, shown once a frame: the last step's page is
  // left to the next frame.
  EXPECT_GE(device.Monotonic().count(), 100 - 17);
  EXPECT_EQ(device.frames.back(), Page().cells());
}

TEST_F(MakeWind, FramesReachingOffThePageAreClipped) {
  // The edge would run from column 69 to 91, and 12 of its characters fit. The starts of rows 3
  // and 6 must stay dots, since cells past column 80 would land there if they ran on into the next
  // row.
  Window right_side{3, 70, 4, 90};
  Draw(right_side);
  EXPECT_EQ(PageText(2, 69, 12), "\xC9" + std::string(11, '\xCD'));
  EXPECT_EQ(PageText(3, 1, 5), ".....");
  EXPECT_EQ(PageText(6, 1, 5), ".....");

  // The frame starts at column -6, so the left corner is lost and the right one stands in column
  // 6. The ends of rows 8 and 10 would show cells that slipped back into the row before.
  Window left_side{10, -5, 11, 5};
  Draw(left_side);
  EXPECT_EQ(PageText(9, 1, 7), std::string(5, '\xCD') + "\xBB.");
  EXPECT_EQ(PageText(8, 70, 11), "...........");
  EXPECT_EQ(PageText(10, 75, 6), "......");

  // Row 25 is still interior here, so it shows the sides and no bottom edge, and nothing may come
  // round to row 1.
  Window bottom{24, 10, 26, 20};
  Draw(bottom);
  EXPECT_EQ(PageText(25, 9, 3), "\xBA  ");
  EXPECT_EQ(PageText(1, 1, 80), std::string(80, '.'));

  // The top edge would be on row -1; row 1 is the last interior row and row 2 the bottom edge.
  Window top{0, 30, 1, 35};
  Draw(top);
  EXPECT_EQ(PageText(1, 29, 8), "\xBA      \xBA");
  EXPECT_EQ(PageText(2, 29, 8), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  EXPECT_EQ(PageText(25, 29, 8), "........");
}

TEST_F(MakeWind, ReversedRectangleIsDrawnAtOnce) {
  // Right is left - 1, so the interior has no columns and the corners touch in columns 19 and 20.
  // Growth is skipped although it was asked for, so no frame is recorded.
  Window narrow{10, 20, 12, 19};
  narrow.grow = 1;
  Draw(narrow);
  EXPECT_EQ(narrow.grow, 0);
  EXPECT_TRUE(device.frames.empty());
  EXPECT_EQ(PageText(9, 18, 4), ".\xC9\xBB.");
  EXPECT_EQ(PageText(12, 18, 4), ".\xBA\xBA.");
  EXPECT_EQ(PageText(13, 18, 4), ".\xC8\xBC.");

  // Bottom is top - 1, so there is no interior row and the two edges lie directly on rows 4 and 5.
  Window flat{5, 40, 4, 44};
  flat.style = 1;
  Draw(flat);
  EXPECT_EQ(PageText(4, 39, 7), "\xDA\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(PageText(5, 39, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(PageText(6, 39, 7), ".......");
}

}  // namespace
}  // namespace velmora

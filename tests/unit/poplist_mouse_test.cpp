#include <gtest/gtest.h>

#include "tests/unit/list_harness.h"

namespace velmora {
namespace {

class ListMouse : public ::testing::Test {
 protected:
  void SetUp() override { InstallConsole(device); }
  void TearDown() override { UninstallConsole(); }

  void Click(int row, int column, int button = 0) { device.Click(row, column, button, kStep); }

  // At "10:26": T = 11, L = 26, width 21 (R = 46), items on rows 13-15.
  ListCall Menu(int selection = 1) {
    ListCall call{" Velmora ", 3, {"Fill Out Application ", "Save Application     ",
                                  "Quit Velmora         ", ""}};
    call.count = 3;
    call.position = "10:26";
    call.selection = selection;
    return call;
  }
  // At "5:10": T = 6, L = 10, R = 16, items on rows 8-11; marks in column
  // 10 on rows 7 and 12 (up arrow in 11, down arrow in 15).
  ListCall Words() {
    ListCall call{"Scroll", 4, {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf",
                                "Hotel", "India", "Juliet"}};
    call.position = "5:10";
    return call;
  }
  SnapshotDevice device;
};

TEST_F(ListMouse, ClickMovesTheBarAndASecondClickChooses) {
  ListCall call = Menu();
  Click(15, 30);
  Click(15, 44);
  call.Run();
  EXPECT_EQ(call.selection, 3);
  EXPECT_EQ(call.cancelled, 0);
  ASSERT_EQ(device.pages.size(), 2u);
  EXPECT_EQ(BarText(device.pages[0], 13, 15, 26, 21, call.bar_attribute()), "Fill Out Application ");
  EXPECT_EQ(BarText(device.pages[1], 13, 15, 26, 21, call.bar_attribute()), "Quit Velmora         ");
}

TEST_F(ListMouse, ClickOnTheHighlightedItemChoosesIt) {
  ListCall call = Menu(2);
  Click(14, 26, 1);
  call.Run();
  EXPECT_EQ(call.selection, 2);
  EXPECT_EQ(call.cancelled, 0);
}

TEST_F(ListMouse, ClicksOutsideTheItemsCancel) {
  struct Case {
    int row, column, button;
  } cases[] = {
      {13, 24, 0}, {13, 48, 0}, {11, 30, 0}, {10, 30, 0}, {12, 30, 0},
      {16, 30, 0}, {13, 25, 0}, {14, 47, 0}, {1, 1, 0},   {20, 70, 1},
  };
  for (const Case& c : cases) {
    ListCall call = Menu(2);
    Click(c.row, c.column, c.button);
    call.Run();
    EXPECT_EQ(call.selection, -1) << c.row << "," << c.column;
    EXPECT_EQ(call.cancelled, -1) << c.row << "," << c.column;
  }
}

TEST_F(ListMouse, ClicksOnTheScrollMarkRowsPage) {
  struct Case {
    int row, column;
    int chosen;  // from item 1: PgDn gives 5, PgUp (as End) gives 10
  } cases[] = {
      {7, 15, 5}, {7, 10, 10}, {7, 11, 10}, {7, 9, 10},
      {12, 11, 10}, {12, 15, 5}, {12, 10, 5}, {12, 17, 5},
  };
  for (const Case& c : cases) {
    ListCall call = Words();
    Click(c.row, c.column);
    Script(device, {kEnterKey});
    call.Run();
    EXPECT_EQ(call.selection, c.chosen) << c.row << "," << c.column;
  }
  ListCall title_click = Words();
  Click(6, 12);
  title_click.Run();
  EXPECT_EQ(title_click.cancelled, -1);
}

TEST_F(ListMouse, ClickOnAScrolledViewPicksTheItemShownThere) {
  ListCall call = Words();
  call.selection = 9;  // the last page, Golf to Juliet
  Click(8, 12);
  Click(8, 12);
  call.Run();
  EXPECT_EQ(call.selection, 7);
}

TEST_F(ListMouse, PointerWithoutAPressDoesNothing) {
  ListCall call = Menu();
  device.MouseMove(15, 30, kStep);
  Script(device, {kEnterKey});
  call.Run();
  EXPECT_EQ(call.selection, 1);
}

TEST_F(ListMouse, PointerFollowsTheBarOnlyWhileTheListOpens) {
  ListCall call = Menu(3);
  Script(device, {kUpKey, kEnterKey});
  call.Run();
  EXPECT_EQ(call.selection, 2);
  ASSERT_EQ(device.pointers.size(), 2u);
  ASSERT_TRUE(device.pointers[0].has_value());  // shown while the list waits
  EXPECT_EQ(device.pointers[0]->row, 15);
  EXPECT_EQ(device.pointers[0]->column, 36);  // L + width div 2
  ASSERT_TRUE(device.pointers[1].has_value());
  EXPECT_EQ(device.pointers[1]->row, 15);
  ReadKey();
  ReadKey();  // presents, as nothing was drawn since the first
  EXPECT_FALSE(device.last_pointer().has_value());  // hidden once the list has closed
}

// Hands the program a click report on its n-th poll for input, so that for
// some n it arrives between the list's position and press-count queries.
class LateReportDevice : public HeadlessDevice {
 public:
  std::optional<InputEvent> PollEvent() override {
    if (++polls_ == deliver_on && deliver) deliver(*this);
    return HeadlessDevice::PollEvent();
  }
  int deliver_on = 1;
  std::function<void(HeadlessDevice&)> deliver;

 private:
  int polls_ = 0;
};

// A click on Quit while Fill Out is highlighted moves the bar; it never
// chooses Fill Out, even when the pointer has moved back over Fill Out
// by the time the program reads it.
TEST(ListMouseReport, APressActsAtTheCellItCameWith) {
  for (bool moves_on : {false, true}) {
    for (int poll = 1; poll <= 8; ++poll) {
      SCOPED_TRACE("poll " + std::to_string(poll) + (moves_on ? ", then a move" : ""));
      LateReportDevice device;
      device.deliver_on = poll;
      device.deliver = [moves_on](HeadlessDevice& d) {
        d.Click(15, 30);
        if (moves_on) d.MouseMove(13, 30);
        d.Key(kEnterKey, Milliseconds(200));
      };
      InstallConsole(device);
      ListCall call{" Velmora ", 3, {"Fill Out Application ", "Save Application     ",
                                    "Quit Velmora         ", ""}};
      call.count = 3;
      call.position = "10:26";
      call.Run();
      UninstallConsole();
      EXPECT_EQ(call.selection, 3);
      EXPECT_TRUE(device.ScriptDone());
    }
  }
}

TEST_F(ListMouse, WithoutAMouseClicksAreIgnored) {
  device.SetMousePresent(false);
  ListCall call = Menu();
  Click(15, 30);
  Click(15, 30);
  Script(device, {kEnterKey});
  call.Run();
  EXPECT_EQ(call.selection, 1);
  EXPECT_FALSE(device.pointers[0].has_value());
}

}  // namespace
}  // namespace velmora

/*
 * Queues keys on a headless device, runs the pop-up list or menu over them, and checks the chosen
 * item, the bar, the visible rows and the refusal beeps. Keys must be queued before the call,
 * because here only Enter or Esc closes a list. The last drawing stays on the page and can be read
 * after the call, while the device's snapshots hold the pages in between.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "console/text_rules.h"
#include "tests/unit/list_harness.h"

namespace velmora {
namespace {

class ListKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    device.SetMousePresent(false);
  }
  void TearDown() override { UninstallConsole(); }
  SnapshotDevice device;
};

const std::vector<std::string> kMenuItems = {"Fill Out Application ", "Save Application     ",
                                             "Quit Velmora         ", ""};

// With all three rows in view, PgDn from item 2 or 3 goes to item 1 and PgUp from 1 or 2 goes to
// item 3. A key that would leave the bar where it is, such as PgDn on item 1, is refused. A start
// outside 1 to 3 opens at item 1.
TEST_F(ListKeys, ThreeItemMenu) {
  struct Case {
    int start;
    std::string key;
    int chosen;
    bool beep;
  } cases[] = {
      {3, kDownKey, 1, false},  {1, kDownKey, 2, false},  {1, kUpKey, 3, false},
      {2, kUpKey, 1, false},    {1, kPgUpKey, 3, false},  {2, kPgUpKey, 3, false},
      {3, kPgUpKey, 3, true},   {2, kPgDnKey, 1, false},  {3, kPgDnKey, 1, false},
      {1, kPgDnKey, 1, true},   {2, kHomeKey, 1, false},  {1, kHomeKey, 1, true},
      {1, kEndKey, 3, false},   {3, kEndKey, 3, true},    {1, "f", 1, true},
      {3, "f", 1, false},       {1, "q", 3, false},       {1, "S", 2, false},
      {1, "x", 1, true},        {2, ExtendedKey(75), 2, true},
      {2, ExtendedKey(77), 2, true}, {2, ExtendedKey(59), 2, true},
      {0, "", 1, false},        {4, "", 1, false},        {-1, "", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + " key " + std::to_string(c.key.size()) +
                 ":" + std::to_string(c.key.empty() ? 0 : (unsigned char)c.key.back()));
    // One device serves all cases and its tones add up, so each case counts from here.
    size_t tones = device.tones().size();
    ListCall call{"", 3, kMenuItems};
    call.count = 3;
    call.foreground = 15;
    call.background = 4;
    call.position = "10:26";
    call.selection = c.start;
    if (!c.key.empty()) Script(device, {c.key});
    device.Key(kEnterKey, kAfterBeep);
    call.RunMenu();
    EXPECT_EQ(call.selection, c.chosen);
    EXPECT_EQ(call.cancelled, 0);
    EXPECT_TRUE(device.ScriptDone());  // no key chose an item before Enter
    if (c.beep) {
      EXPECT_EQ(device.tones().size(), tones + 3);
      EXPECT_TRUE(IsRefusalBeep(device.tones(), tones));
    } else {
      EXPECT_EQ(device.tones().size(), tones);
    }
  }
}

TEST_F(ListKeys, EscCancels) {
  ListCall call{"", 3, kMenuItems};
  call.count = 3;
  call.selection = 2;
  // Down moves the bar to item 3 first, yet Esc returns -1 and not the bar's item.
  Script(device, {kDownKey, kEscKey});
  call.RunMenu();
  EXPECT_EQ(call.selection, -1);
  EXPECT_EQ(call.cancelled, -1);
}

TEST_F(ListKeys, HotKeyWalkOverTheMailers) {
  ListCall call{kMailerTitle, 16, MailerEntries()};
  call.count = 16;
  // From item 1 the d keys visit 3, 5, 8 and 15, then wrap round to 3; x begins no entry, so the
  // bar stays.
  Script(device, {"d", "d", "d", "d", "d", "x"});
  device.Key(kEnterKey, kAfterBeep);
  call.RunMenu();
  EXPECT_EQ(call.selection, 3);
  std::vector<std::string> entries = MailerEntries();
  const int walk[] = {1, 3, 5, 8, 15, 3, 3};
  // One page is kept before each of the seven keys, Enter included, so page i shows the bar after
  // i keys.
  ASSERT_EQ(device.pages.size(), 7u);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(BarText(device.pages[i], 7, 22, 22, 37, call.bar_attribute()), entries[walk[i] - 1])
        << i;
  ASSERT_EQ(device.tones().size(), 3u);  // x only
  EXPECT_TRUE(IsRefusalBeep(device.tones()));
}

TEST_F(ListKeys, HotKeySkipsBlankItemsAndComparesTheFirstNonBlank) {
  ListCall call{"", 4, {"Apple", "   ", "  banana", ""}};
  call.count = 4;
  // A search that finds only the item it started from is refused, so B beeps on the banana that b
  // reached.
  Script(device, {"b", "B"});
  device.Key(kEnterKey, kAfterBeep);
  call.Run();
  EXPECT_EQ(call.selection, 3);
  EXPECT_TRUE(IsRefusalBeep(device.tones()));  // only the highlighted item matched
  EXPECT_EQ(device.tones().size(), 3u);
}

// Alpha ... Juliet, four rows at a time.
class ScrollingList : public ListKeys {
 protected:
  const std::vector<std::string> kWords = {"Alpha", "Bravo", "Charlie", "Delta", "Echo",
                                           "Foxtrot", "Golf", "Hotel", "India", "Juliet"};
  // The selection also settles the opening view: 2 opens with Alpha on top and 5 with Echo, but 9
  // with Golf, because the last full view starts at item 10 - 4 + 1 = 7.
  ListCall Call(int selection) {
    ListCall call{"Scroll", 4, kWords};
    call.position = "5:10";
    call.selection = selection;
    return call;
  }
  // T = 6, L = 10, width 7, items on rows 8-11.
  std::string Bar(const ScreenBlock& page) { return TrimBlanks(BarText(page, 8, 11, 10, 7, 0x71)); }
  std::string FirstShown(const ScreenBlock& page) { return TrimBlanks(RowText(page, 8, 10, 7)); }
};

// Three Downs from Alpha reach Delta without scrolling; the fourth moves the view by one row. PgUp
// from item 9, with item 7 on top, takes four from both and gives bar 5 and top 3. PgUp from Bravo
// wraps to Juliet, but Up on Alpha is refused.
TEST_F(ScrollingList, KeysMoveBarAndView) {
  struct Case {
    int start;
    std::vector<std::string> keys;
    std::string bar, first_shown;
    bool beep;
  } cases[] = {
      {1, {kDownKey, kDownKey, kDownKey}, "Delta", "Alpha", false},
      {1, {kDownKey, kDownKey, kDownKey, kDownKey}, "Echo", "Bravo", false},
      {10, {kDownKey}, "Juliet", "Golf", true},
      {1, {kUpKey}, "Alpha", "Alpha", true},
      {5, {kUpKey}, "Delta", "Delta", false},
      {1, {kPgDnKey}, "Echo", "Echo", false},
      {5, {kPgDnKey}, "Juliet", "Golf", false},
      {8, {kPgDnKey}, "Alpha", "Alpha", false},
      {2, {kPgUpKey}, "Juliet", "Golf", false},
      {9, {kPgUpKey}, "Echo", "Charlie", false},
      {6, {kPgUpKey, kPgUpKey}, "Juliet", "Golf", false},
      {7, {kHomeKey}, "Alpha", "Alpha", false},
      {1, {kHomeKey}, "Alpha", "Alpha", true},
      {2, {kEndKey}, "Juliet", "Golf", false},
      {1, {"h"}, "Hotel", "Golf", false},
      {9, {"b"}, "Bravo", "Bravo", false},
      {3, {"d"}, "Delta", "Alpha", false},
      {9, {}, "India", "Golf", false},
      {5, {}, "Echo", "Echo", false},
      {2, {}, "Bravo", "Alpha", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", " + std::to_string(c.keys.size()) +
                 " keys, bar " + c.bar);
    size_t tones = device.tones().size();
    ListCall call = Call(c.start);
    Script(device, c.keys);
    device.Key(kEnterKey, kAfterBeep);
    call.Run();
    // The list counts from one: Delta is at place 3 in kWords, so the selection must be 4.
    EXPECT_EQ(call.selection, int(std::find(kWords.begin(), kWords.end(), c.bar) - kWords.begin()) + 1);
    EXPECT_EQ(Bar(Page().cells()), c.bar);
    EXPECT_EQ(FirstShown(Page().cells()), c.first_shown);
    EXPECT_EQ(device.tones().size(), tones + (c.beep ? 3 : 0));
  }
}

TEST_F(ScrollingList, MarksStandCentredOnSeparatorAndBottomEdge) {
  ListCall call = Call(1);
  Script(device, {kEnterKey});
  call.Run();
  // L = 10, R = 16: column round(13 - 3) = 10.
  EXPECT_EQ(PageText(7, 9, 9), "\xB3 \x1E \xCD \x1F \xB3");
  EXPECT_EQ(PageText(12, 9, 9), "\xD4 \x1E \xCD \x1F \xBE");
  EXPECT_EQ(AttributeAt(12, 11), 0x1F);
}

TEST_F(ListKeys, BarMoveRepaintsTwoRowsAndViewMoveRepaintsAll) {
  // Stamps # down column 25 after the list is drawn and before its first key is taken, so a # left
  // at the end marks a row not painted again. Stamping before later keys too would cover the
  // repaint.
  device.before_event = [](int event) {
    if (event != 0) return;
    int status = 0;
    for (int row = 1; row <= kRows; ++row) PrintAt("#", row, 25, 0x4E, status);
  };
  ListCall mailers{kMailerTitle, 16, MailerEntries()};
  mailers.count = 16;
  Script(device, {kDownKey, kEnterKey});
  mailers.Run();
  // Item k stands on row 6 + k; Down repaints only rows 7 and 8, the old and the new bar.
  for (int k = 1; k <= 16; ++k)
    EXPECT_EQ(ReadCell(6 + k, 25, 0) == '#', k > 2) << k;

  ListCall words{"", 4, {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}};
  words.position = "4:22";
  Script(device, {kPgDnKey, kEnterKey});
  device.pages.clear();
  words.Run();
  for (int row = 7; row <= 10; ++row) EXPECT_NE(ReadCell(row, 25, 0), '#') << row;
  EXPECT_EQ(ReadCell(5, 25, 0), '#');  // the title row is drawn once
}

}  // namespace
}  // namespace velmora

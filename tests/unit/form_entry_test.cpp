/*
 * Drives the application form with scripted keys on a headless console and checks the stored
 * answers and the screen. A test queues its script first and then runs the form, either to its end
 * or until the keys run out, which leaves the screen standing for inspection. Tests with several
 * cases install the console again before each script. The form empties the answers when it starts,
 * so one case does not see another's. Page pictures serve as expected screens, with the cells that
 * may differ left out of the comparison.
 */
#include "velmora/form_entry.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/console.h"
#include "console/headless_device.h"
#include "tests/unit/page_picture.h"
#include "tests/unit/page_probe.h"
#include "velmora/application.h"

namespace velmora {
namespace {

constexpr int kUp = 72, kLeft = 75, kRight = 77, kDown = 80;
constexpr int kBlockCode = 219, kBlockAttribute = 15, kHighlight = 10;
const char kEnter[] = "\r";
const char kEsc[] = "\x1B";
const char kBackspace[] = "\b";

// Rows of the mailer list: title on row 5, entry k on row 6 + k, from column 22.
constexpr int kListColumn = 22;
// Swapping the halves of 0x1F gives 0xF1; without the top bit, which is blink or a bright
// background, that is 0x71.
constexpr int kListBar = 0x71;     // the window colours reversed
constexpr int kListWindow = 0x1F;  // white on blue

class FormEntry : public ::testing::Test {
 protected:
  void SetUp() override { InstallConsole(device); }
  void TearDown() override { UninstallConsole(); }

  // Down from field `from` to field n; the mailer list met on the way is
  // closed on its highlighted entry.
  void GoTo(int n, int from = 1) {
    // Only queues keys. GoTo(21) is twenty Downs with an Enter after the nineteenth, because
    // reaching field 20 opens the list, which would take the further Downs itself. That Enter
    // stores a flag, so a script that passes field 20 leaves XA there.
    for (int field = from; field < n; ++field) {
      device.Extended(kDown);
      if (field + 1 == 20) device.Key(kEnter);
    }
  }
  void Type(const std::string& text) { device.Type(text); }

  // Runs the form to its end; the script must end the form.
  void Run() {
    // Esc drops the text being typed in the field under the cursor, so a script must leave a field
    // before its text can be checked.
    device.Key(kEsc);
    FillOutForm();
  }

  // Runs the form until it waits for a key after the script, and leaves the
  // screen as it was at that moment.
  void RunUntilWaiting() {
    device.SetIdleLimit(3);
    EXPECT_THROW(FillOutForm(), ScriptExhausted);
  }

  static PagePicture Picture(int page) {
    return LoadPagePicture(std::string(FIXTURE_DIR) + "/form_page" + std::to_string(page) + ".txt");
  }

  // The column of the cursor block on a row, 0 when there is none.
  static int BlockColumn(int row) {
    // Both the character and the attribute must match, since either may occur elsewhere on a page.
    // Columns count from 1, which frees 0 for no block.
    for (int column = 1; column <= kColumns; ++column)
      if (AttributeAt(row, column) == kBlockAttribute && PageText(row, column, 1)[0] == '\xDB')
        return column;
    return 0;
  }

  // The page as painted, but for the top line, the help line and the bar of
  // the field under the cursor, which is highlighted with the block at its start.
  static void ExpectPageAtField(int page, int number, int top_colour) {
    const FieldSpec& field = Field(number);
    auto current = [&](int row, int column) {
      return row == 2 || row == 24 ||
             (row == field.row && column >= field.column && column < field.column + field.width);
    };
    std::string diff = PictureDiff(Picture(page), current);
    EXPECT_TRUE(diff.empty()) << diff;
    // The first cell holds the block in its own colour, so the highlight is read one cell further
    // on. This assumes an empty field.
    EXPECT_EQ(AttributeAt(field.row, field.column + 1), kHighlight);
    EXPECT_EQ(BlockColumn(field.row), field.column);
    EXPECT_EQ(AttributeAt(2, 32), top_colour);
  }

  // Row 24 without the blanks around the text.
  static std::string HelpLine() {
    std::string row = PageText(24, 1, 80);
    size_t first = row.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : row.substr(first, row.find_last_not_of(' ') - first + 1);
  }

  HeadlessDevice device;
};

// An attribute is background times 16 plus foreground: 31 is 0x1F, white on blue, for pages 1 and
// 4; 95 is 0x5F, white on magenta, for the other pages.
int FieldColour(int page) { return page == 1 || page == 4 ? 31 : 95; }

TEST_F(FormEntry, StartsOnAnEmptyPageOneWithTheBlockInField1) {
  // Leftovers in the first and last field and in entry 36, which lies past the last field, must
  // all be gone once the form has started.
  Application[1] = "old";
  Application[35] = "answer";
  Application[36] = ",999,";
  RunUntilWaiting();
  for (int n = 1; n <= 36; ++n) EXPECT_EQ(Application[n], "") << "field " << n;

  auto top_help_or_block = [](int row, int column) {
    return row == 2 || row == 24 || (row == 10 && column == 49);
  };
  std::string diff = PictureDiff(Picture(1), top_help_or_block);
  EXPECT_TRUE(diff.empty()) << diff;
  EXPECT_EQ(BlockColumn(10), 49);
  EXPECT_EQ(PageText(2, 32, 15), "Velmora ver.1.1");
  for (int column = 3; column <= 78; ++column) ASSERT_EQ(AttributeAt(2, column), 9) << column;
  // Field 1 has no help text: row 24 is blank, never the credit line.
  EXPECT_EQ(PageText(24, 2, 78), std::string(78, ' '));
  EXPECT_EQ(AttributeAt(24, 2), kHighlight);
  EXPECT_EQ(AttributeAt(24, 79), kHighlight);
}

TEST_F(FormEntry, TheClockRunsWhileTheFormWaits) {
  device.SetTime({1996, 3, 5, 9, 15, 41, 0});
  // The Esc comes five seconds into the wait, so the clock must have gone from 09:15:41 to
  // 09:15:46 without another key.
  device.Key(kEsc, Milliseconds(5000));
  FillOutForm();
  EXPECT_EQ(PageText(25, 5, 11), "09:15:46 AM");
}

TEST_F(FormEntry, MovesOnByItselfAtExactlyTheMaximumLength) {
  // The cases straddle the limit: field 1 stays at 24 letters and moves on at 25, field 22 stays
  // at 9600 and moves on at 14400. No Enter is typed, so a stored value shows that the form left
  // the field by itself.
  struct Case {
    int field;
    std::string typed;
    std::string stored;  // empty: the field was not left
  } cases[] = {
      {1, std::string(24, 'a'), ""},
      {1, std::string(25, 'a'), std::string(25, 'a')},
      {4, "h", "H"},
      {5, "m", "M"},
      {6, "05/29/6", ""},
      {6, "05/29/65", "05/29/65"},
      {10, "il", "IL"},
      {17, "y", "Y"},
      {22, "9600", ""},
      {22, "14400", "14400"},
  };
  auto check = [&](const Case& c) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " typed " + c.typed);
    InstallConsole(device);
    GoTo(c.field);
    Type(c.typed);
    RunUntilWaiting();
    EXPECT_EQ(Application[c.field], c.stored);
    const FieldSpec& next = Field(c.field + 1);
    // A block at the start of the next field proves the move; 0 on that row means the field is
    // still being edited.
    EXPECT_EQ(BlockColumn(next.row), c.stored.empty() ? 0 : next.column);
  };
  for (const Case& c : cases) check(c);
  for (int flag = 23; flag <= 32; ++flag) check({flag, "x", "x"});
}

TEST_F(FormEntry, LeavingConvertsStoresAndRepaintsTheText) {
  // Keys without a closing Enter belong to fields left at their maximum length. Field 3 loses
  // trailing blanks and turns the others into underscores, while field 34 keeps its blanks as
  // typed. In field 21 the inputs 24 and 240 become CM, 8 and 12 become MO, the latter even with
  // words behind the number, and 0 or plain words stay.
  struct Case {
    int field;
    std::string keys;
    std::string stored;
  } cases[] = {
      {1, "John q\r", "John q"},
      {2, "o'neil\r", "o'neil"},
      {3, "two words  \r", "two_words"},
      {3, " lead\r", "_lead"},
      {9, "Des Moines \r", "Des_Moines"},
      {10, "il", "IL"},
      {12, "usa\r", "USA"},
      {13, "The  Board\r", "The__Board"},
      {16, "24\r", "24"},
      {21, "24\r", "CM"},
      {21, "240\r", "CM"},
      {21, "12\r", "MO"},
      {21, "8\r", "MO"},
      {21, "12 - 8pm to 8am\r", "MO"},
      {21, "CM\r", "CM"},
      {21, "cm\r", "cm"},
      {21, "0\r", "0"},
      {21, "\r", ""},
      {21, "always\r", "always"},
      {23, "y", "V32"},
      {24, "Y", "V32b"},
      {25, "y", "HST"},
      {26, "y", "V42"},
      {27, "y", "V42b"},
      {28, "y", "MNP"},
      {29, "y", "vFast"},
      {30, "Y", "ZyXEL"},
      {31, "y", "PEP"},
      {32, "y", "ISDN"},
      {31, "N", ""},
      {32, "n", ""},
      {34, "Yes, since 1989 \r", "Yes, since 1989 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " keys " + c.keys);
    InstallConsole(device);
    GoTo(c.field);
    Type(c.keys);
    RunUntilWaiting();
    EXPECT_EQ(Application[c.field], c.stored);
    const FieldSpec& field = Field(c.field);
    // This skips the screen checks for fields 12, 21 and 32, the last of their pages; their stored
    // values have been checked by then.
    if (Field(c.field + 1).page != field.page) continue;  // the page was repainted
    // Page 4's bars are 66 cells from column 8, the others 25 from column 49.
    int column = field.page == 4 ? 8 : 49, width = field.page == 4 ? 66 : 25;
    // The whole bar is compared, so typed characters beyond the stored text must have been wiped.
    // Both kinds of bar end at column 73: 49 + 25 - 1 and 8 + 66 - 1.
    std::string shown = c.stored + std::string(width - c.stored.size(), ' ');
    EXPECT_EQ(PageText(field.row, column, width), shown);
    EXPECT_EQ(AttributeAt(field.row, column), FieldColour(field.page));
    EXPECT_EQ(AttributeAt(field.row, 73), FieldColour(field.page));
  }
}

TEST_F(FormEntry, AFlagAnsweredYesShowsItsTextAndTypingAddsToIt) {
  GoTo(23);
  Type("y");
  // The y filled the one-character field and moved on to field 24, so Up comes back to 23 with V32
  // in it.
  device.Extended(kUp);
  RunUntilWaiting();
  EXPECT_EQ(Application[23], "V32");
  EXPECT_EQ(PageText(11, 49, 3), "V32");
  EXPECT_EQ(AttributeAt(11, 49), kHighlight);
  EXPECT_EQ(BlockColumn(11), 52);
  EXPECT_EQ(PageText(11, 53, 21), std::string(21, ' '));
  EXPECT_EQ(AttributeAt(11, 73), kHighlight);

  InstallConsole(device);
  GoTo(23);
  Type("y");
  device.Extended(kUp);
  // The text is already longer than the maximum of 1, so typing no longer moves on, and n is added
  // instead of being read as an answer.
  Type("n");
  RunUntilWaiting();
  EXPECT_EQ(PageText(11, 49, 4), "V32n");
  EXPECT_EQ(BlockColumn(11), 53) << "still on field 23";

  InstallConsole(device);
  GoTo(23);
  Type("y");
  device.Extended(kUp);
  Type("n\r");
  Run();
  EXPECT_EQ(Application[23], "V32n");
}

// The focus (where the terminal's cursor stays) is the cursor block, on
// the last cell of a bar without one, and the bar of the mailer list.
TEST_F(FormEntry, TheFocusFollowsTheCursorBlockAndTheListsBar) {
  struct Case {
    const char* name;
    std::function<void()> script;
    int row, column;
  };
  // Field 1 starts at column 49: three letters put the focus on 52, and 24 put it on 73, the last
  // cell, where no block is drawn. For the list, the first Down opens it on entry 1 and two more
  // reach entry 3, on row 6 + 3.
  const Case cases[] = {
      {"field 1, empty", [] {}, 10, 49},
      {"field 1 after 3 letters", [&] { Type("Joh"); }, 10, 52},
      {"field 1 after 24 letters", [&] { Type(std::string(24, 'x')); }, 10, 73},
      {"field 2", [&] { Type("J\r"); }, 11, 49},
      {"field 20's list, on its third entry",
       [&] {
         GoTo(19);
         for (int k = 0; k < 3; ++k) device.Extended(kDown);
       },
       9, kListColumn},
  };
  for (const Case& c : cases) {
    InstallConsole(device);
    c.script();
    RunUntilWaiting();
    EXPECT_EQ(Page().focus_row(), c.row) << c.name;
    EXPECT_EQ(Page().focus_column(), c.column) << c.name;
  }
}

TEST_F(FormEntry, TheMailerListOpensAtField20FromField19) {
  GoTo(19);
  device.Extended(kDown);
  RunUntilWaiting();
  EXPECT_EQ(PageText(5, kListColumn, 37), "  What Front End Mailer do you use?  ");
  EXPECT_EQ(PageText(7, kListColumn, 37), "Frontdoor   version(s) 1.99c & lower ");
  EXPECT_EQ(PageText(22, kListColumn, 37), "FrontDoor   version(s) 1.99b, 2.00   ");
  EXPECT_EQ(AttributeAt(7, kListColumn), kListBar);
  EXPECT_EQ(AttributeAt(8, kListColumn), kListWindow);
  EXPECT_EQ(HelpLine(), "Select your FEM Name and version.");
}

TEST_F(FormEntry, EscInTheMailerListStoresXAAndRestoresThePage) {
  GoTo(19);
  device.Extended(kDown);
  device.Key(kEsc);
  RunUntilWaiting();
  EXPECT_EQ(Application[20], "XA");
  EXPECT_EQ(PageText(18, 49, 2), "XA");
  EXPECT_EQ(PageText(18, 52, 22), std::string(22, ' '));
  EXPECT_EQ(AttributeAt(18, 49), kHighlight);
  EXPECT_EQ(AttributeAt(18, 73), kHighlight);
  EXPECT_EQ(BlockColumn(18), 51);
  EXPECT_EQ(HelpLine(), "Select your FEM Name and version.");
  // Fields 13-20 have been visited; everything else is page 2 as painted.
  auto visited = [](int row, int column) {
    return row == 2 || row == 24 || (row >= 11 && row <= 18 && column >= 49 && column <= 73);
  };
  std::string diff = PictureDiff(Picture(2), visited);
  EXPECT_TRUE(diff.empty()) << diff;
}

TEST_F(FormEntry, EachMailerEntryStoresItsFlag) {
  const char* flags[] = {"XA", "XA", "XA", "XA", "XA", "XA", "XB", "XB",
                         "XC", "XI", "XP", "XR", "XW", "XW", "XX", "XX"};
  for (int entry = 1; entry <= 16; ++entry) {
    InstallConsole(device);
    GoTo(19);
    device.Extended(kDown);
    for (int k = 1; k < entry; ++k) device.Extended(kDown);
    device.Key(kEnter);
    // The flag is stored when the list closes, so the Esc that ends the form does not drop it as
    // it would typed text.
    Run();
    EXPECT_EQ(Application[20], flags[entry - 1]) << "entry " << entry;
  }
}

TEST_F(FormEntry, TheMailerListReopensFromField21OnTheEntryChosenLast) {
  // Opens the list, goes eight entries down to the ninth, closes it with the given key, then steps
  // to field 21 and back, which opens the list a second time. The script ends there, so the caller
  // decides whether to look at the open list or to go on.
  auto open_twice = [&](const std::string& closing_key) {
    InstallConsole(device);
    GoTo(19);
    device.Extended(kDown);
    for (int k = 1; k < 9; ++k) device.Extended(kDown);
    device.Key(closing_key);
    device.Extended(kDown);
    device.Extended(kUp);
  };
  open_twice(kEnter);
  RunUntilWaiting();
  EXPECT_EQ(Application[20], "XC");
  EXPECT_EQ(AttributeAt(7 + 8, kListColumn), kListBar);
  EXPECT_EQ(AttributeAt(7, kListColumn), kListWindow);

  open_twice(kEnter);
  device.Key(kEnter);
  Run();
  EXPECT_EQ(Application[20], "XC");

  // After a cancel the list opens on entry 1.
  open_twice(kEsc);
  RunUntilWaiting();
  EXPECT_EQ(AttributeAt(7, kListColumn), kListBar);
  EXPECT_EQ(AttributeAt(7 + 8, kListColumn), kListWindow);
}

TEST_F(FormEntry, Field20TakesTextAfterItsFlagUpToTheBarsWidth) {
  GoTo(20);
  Type("x");
  RunUntilWaiting();
  EXPECT_EQ(PageText(18, 49, 3), "XAx");
  EXPECT_EQ(BlockColumn(18), 52) << "no moving on past the maximum";

  InstallConsole(device);
  GoTo(20);
  // The flag takes 2 of the bar's 25 cells, so 23 of the 30 characters fit and the other seven are
  // dropped.
  Type(std::string(30, 'x'));
  RunUntilWaiting();
  EXPECT_EQ(PageText(18, 49, 25), "XA" + std::string(23, 'x'));
  EXPECT_EQ(PageText(18, 74, 1), " ") << "nothing drawn past the bar";
  EXPECT_EQ(AttributeAt(18, 74), 0x50);
  EXPECT_EQ(BlockColumn(18), 0);

  InstallConsole(device);
  GoTo(20);
  Type(std::string(30, 'x') + kEnter);
  Run();
  EXPECT_EQ(Application[20], "XA" + std::string(23, 'x'));
}

TEST_F(FormEntry, ArrowsMoveBetweenFieldsAndUpStaysAtField1) {
  Type("ab");
  // Up and Left have nowhere to go from field 1, yet the text is stored and stays open for
  // editing.
  device.Extended(kUp);
  device.Extended(kLeft);
  RunUntilWaiting();
  EXPECT_EQ(Application[1], "ab");
  EXPECT_EQ(PageText(10, 49, 2), "ab");
  EXPECT_EQ(AttributeAt(10, 49), kHighlight);
  EXPECT_EQ(BlockColumn(10), 51);

  InstallConsole(device);
  Type("ab");
  device.Extended(kRight);
  Type("cd");
  device.Extended(kLeft);
  RunUntilWaiting();
  EXPECT_EQ(Application[2], "cd");
  EXPECT_EQ(BlockColumn(10), 51);
  EXPECT_EQ(BlockColumn(11), 0);
  EXPECT_EQ(PageText(11, 49, 2), "cd");
  EXPECT_EQ(AttributeAt(11, 49), 31);
}

TEST_F(FormEntry, CrossingToAnotherPageRepaintsIt) {
  struct Case {
    int field;       // the first field of a page
    int page;        // its page
    int top_colour;  // of "Velmora ver.1.1" on row 2
  } cases[] = {{13, 2, 13}, {22, 3, 13}, {33, 4, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE("down to field " + std::to_string(c.field));
    InstallConsole(device);
    Type("First\r");
    GoTo(c.field, 2);
    RunUntilWaiting();
    ExpectPageAtField(c.page, c.field, c.top_colour);
    EXPECT_EQ(PageText(2, 32, 15), "Velmora ver.1.1");
  }
}

TEST_F(FormEntry, CrossingBackShowsOnlyTheFieldReached) {
  struct Case {
    int field;  // the last field of a page
    int page;
    int top_colour;
  } cases[] = {{12, 1, 9}, {21, 2, 13}, {32, 3, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE("up to field " + std::to_string(c.field));
    InstallConsole(device);
    Type("First\r");
    GoTo(c.field + 1, 2);
    device.Extended(kUp);
    RunUntilWaiting();
    // The picture holds empty bars, so First, though still stored, must not show on page 1 when
    // field 12 is reached.
    ExpectPageAtField(c.page, c.field, c.top_colour);
    EXPECT_EQ(Application[1], "First");
  }
}

TEST_F(FormEntry, EnterOnField35EndsTheForm) {
  GoTo(35);
  Type("hub\r");
  // Called directly, because Run would add an Esc and hide a form that did not end by itself.
  FillOutForm();  // returns without needing another key
  EXPECT_TRUE(device.ScriptDone());
  EXPECT_EQ(Application[35], "hub");
  EXPECT_EQ(Application[20], "XA");
}

TEST_F(FormEntry, EscEndsTheFormAndDropsTheFieldUnderTheCursor) {
  Type("abc\rdef");
  Run();
  EXPECT_EQ(Application[1], "abc");
  EXPECT_EQ(Application[2], "");

  InstallConsole(device);
  GoTo(34);
  Type("yes, for years\rhalf");
  Run();
  EXPECT_EQ(Application[34], "yes, for years");
  EXPECT_EQ(Application[35], "");
}

TEST_F(FormEntry, TheCursorBlockStandsBehindTextsShorterThanTheBarLessOne) {
  // The bar of field 1 is 25 wide: at 23 characters the block stands on column 72, at 24 there is
  // none, though column 73 is still free. Field 33 has 66 cells, so its limit lies between 64 and
  // 65.
  struct Case {
    int field;
    int length;
    bool block;
  } cases[] = {{1, 0, true},  {1, 23, true},  {1, 24, false},
               {33, 0, true}, {33, 64, true}, {33, 65, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " length " + std::to_string(c.length));
    InstallConsole(device);
    GoTo(c.field);
    Type(std::string(c.length, 'w'));
    RunUntilWaiting();
    const FieldSpec& field = Field(c.field);
    EXPECT_EQ(BlockColumn(field.row), c.block ? field.column + c.length : 0);
    if (c.block) {
      EXPECT_EQ(ReadCell(field.row, field.column + c.length, 0), kBlockCode);
    }
  }
}

TEST_F(FormEntry, BackspaceRemovesTheLastCharacter) {
  Type("abc\b");
  RunUntilWaiting();
  EXPECT_EQ(PageText(10, 49, 2), "ab");
  EXPECT_EQ(BlockColumn(10), 51);
  EXPECT_EQ(PageText(10, 52, 1), " ");
  EXPECT_EQ(AttributeAt(10, 52), kHighlight);

  InstallConsole(device);
  Type("abc\b\bz\r");
  Run();
  EXPECT_EQ(Application[1], "az");
}

TEST_F(FormEntry, BackspaceOnAnEmptyFieldChangesNothing) {
  device.Extended(kDown);
  RunUntilWaiting();
  ScreenBlock before = Page().cells();

  InstallConsole(device);
  device.Extended(kDown);
  device.Key(kBackspace);
  device.Key(kBackspace);
  RunUntilWaiting();
  // Only rows 1 to 24 are compared, because row 25 carries the clock.
  for (int cell = 0; cell < 24 * kColumns; ++cell)
    ASSERT_EQ(Page().cells()[cell], before[cell])
        << "row " << cell / 80 + 1 << " column " << cell % 80 + 1;
}

TEST_F(FormEntry, BackspaceOnAFullBarDrawsNothingPastIt) {
  // The 25th letter moves on to field 2, so Up is needed to stand on the full bar. Backspace then
  // leaves 24 letters, one too many for a block.
  Type(std::string(25, 'a'));
  device.Extended(kUp);
  device.Key(kBackspace);
  RunUntilWaiting();
  EXPECT_EQ(PageText(10, 49, 25), std::string(24, 'a') + " ");
  EXPECT_EQ(AttributeAt(10, 73), kHighlight);
  EXPECT_EQ(AttributeAt(10, 74), 0x10);
  EXPECT_EQ(BlockColumn(10), 0);
}

TEST_F(FormEntry, HelpLinesFollowTheField) {
  struct Case {
    int field;
    const char* help;
  } cases[] = {
      {4, "Please check Network information packet to see if this is allowable!"},
      {7, "Format: #-###-###-#####"},
      {15, "Format: #-###-###-#####"},
      {21, "Enter Number of Hours. ie. 24.  If less then 24 ie. 12 - 8pm to 8am"},
      {26, "[Y/N]?  V42  _  CCITT v.42:LAP-M error correction with fallback to MNP1-4"},
      {33, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field));
    InstallConsole(device);
    GoTo(c.field);
    RunUntilWaiting();
    EXPECT_EQ(HelpLine(), c.help);
    // Checked for field 33 as well, so a blank help line must keep its colour.
    EXPECT_EQ(AttributeAt(24, 40), kHighlight);
  }
}

}  // namespace
}  // namespace velmora

// A pop-up list on the terminal device, run in a pseudo-terminal and read
// back through libvterm: where its position string puts it, its bar moved
// by a key and by a mouse click, and the item chosen by a second click.
#include <gtest/gtest.h>
#include <vterm.h>

#include "tests/support/pty_terminal.h"

namespace velmora::e2e {
namespace {

// At "5:10" with width 9 and five rows: frame rows 5-13, columns 9-19;
// title row 6, separator row 7, items on rows 8-12 from column 10.
constexpr int kFirstItemRow = 8, kLastItemRow = 12, kLeft = 10;

// The bar is the list's colours reversed: light grey behind blue text.
bool HasBar(const ScreenCell& cell) {
  return cell.background.red + cell.background.green + cell.background.blue > 400;
}

class PopListTerminal : public ::testing::Test {
 protected:
  void SetUp() override { Start(25, 80); }
  // The page is centred in a larger window: origin rows and columns before it.
  void Start(int rows, int columns) {
    origin_row = (rows - 25) / 2;
    origin_column = (columns - 80) / 2;
    TerminalOptions options;
    options.rows = rows;
    options.columns = columns;
    terminal.emplace(std::vector<std::string>{POPLIST_DEMO}, options);
    ASSERT_TRUE(terminal->WaitForText("Protocols")) << terminal->ScreenText();
    // The frame may arrive in several writes: wait for its last corner too.
    ASSERT_TRUE(terminal->WaitFor(
        [&] { return BarRow() == kFirstItemRow && Cell(13, 19).character == U'╛'; }))
        << terminal->ScreenText();
  }
  ScreenCell Cell(int row, int column) const { return terminal->Cell(origin_row + row, origin_column + column); }
  int BarRow() const {
    for (int row = kFirstItemRow; row <= kLastItemRow; ++row)
      if (HasBar(Cell(row, kLeft))) return row;
    return 0;
  }
  bool WaitForBar(int row) {
    return terminal->WaitFor([&] { return BarRow() == row; });
  }
  void Click(int row, int column) {
    terminal->SendMouse(0, origin_row + row, origin_column + column, true);
    terminal->SendMouse(0, origin_row + row, origin_column + column, false);
  }
  void MoveByKeyAndClickThenChoose();
  std::optional<PtyTerminal> terminal;
  int origin_row = 0, origin_column = 0;
};

TEST_F(PopListTerminal, StandsWhereItsPositionStringPutsIt) {
  EXPECT_EQ(terminal->Cell(5, 9).character, U'╒');
  EXPECT_EQ(terminal->Cell(5, 19).character, U'╕');
  EXPECT_EQ(terminal->Cell(13, 9).character, U'╘');
  EXPECT_EQ(terminal->Cell(13, 19).character, U'╛');
  EXPECT_EQ(terminal->RowText(6), "        │Protocols│");
  EXPECT_EQ(terminal->RowText(7), "        │═════════│");
  EXPECT_EQ(terminal->RowText(8), "        │Alpha    │");
  EXPECT_EQ(terminal->RowText(12), "        │Echo     │");
  EXPECT_EQ(terminal->RowText(4), "");
}

TEST_F(PopListTerminal, KeyAndClickMoveTheBarAndASecondClickChooses) { MoveByKeyAndClickThenChoose(); }

// In a larger window the page is centred, and clicks land on its cells.
TEST_F(PopListTerminal, ClicksInACentredPageActOnTheCellsUnderThem) {
  Start(35, 120);
  ASSERT_EQ(terminal->Cell(5 + 5, 9 + 20).character, U'╒') << terminal->ScreenText();
  MoveByKeyAndClickThenChoose();
}

void PopListTerminal::MoveByKeyAndClickThenChoose() {
  terminal->SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(WaitForBar(9)) << terminal->ScreenText();

  Click(11, 12);
  ASSERT_TRUE(WaitForBar(11)) << terminal->ScreenText();
  EXPECT_FALSE(terminal->ScreenContains("chosen"));

  Click(11, 12);
  ASSERT_TRUE(terminal->WaitForText("chosen 4 Delta")) << terminal->ScreenText();
  terminal->Send("q");
  std::optional<ExitStatus> status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited) << Describe(*status);
  EXPECT_EQ(status->code, 4);
}

TEST_F(PopListTerminal, EscCancels) {
  terminal->Send("\x1B");
  ASSERT_TRUE(terminal->WaitForText("cancelled")) << terminal->ScreenText();
  terminal->Send("q");
  std::optional<ExitStatus> status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 100) << Describe(*status);
}

}  // namespace
}  // namespace velmora::e2e

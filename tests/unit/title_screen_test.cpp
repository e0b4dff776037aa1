/*
 * Runs the whole title screen on a headless device and checks what it drew, which keys it took and
 * what it did to NETWORK.INF. A test writes the file, scripts the keys and calls the screen; the
 * device keeps a snapshot for each key awaited, so pages[0] shows the credits and pages[1] the
 * first page of text. The live page shows what is left after the return. Rows and columns count
 * from 1, and the text box covers rows 6 to 20 and columns 12 to 67, which makes 15 lines of 56
 * characters.
 */
#include <gtest/gtest.h>

#include "console/runtime_failure.h"
#include "tests/unit/title_harness.h"
#include "velmora/failure_handling.h"

namespace velmora {
namespace {

// The keys are lines / 15 + 2: one for the credits, one for each full page and one for the page
// after those, even if it is empty. So 14 lines take 2 keys and 15 take 3. With 2000 lines the
// rule would give 135, but the screen is done after 80.
TEST_F(Title, OneKeyForTheCreditsAndOneForEachPageOf15) {
  struct Case {
    int lines, keys;
  } cases[] = {{1, 2}, {14, 2}, {15, 3}, {16, 3}, {30, 4}, {31, 4}, {0, 2}, {2000, 80}};
  for (const Case& c : cases) {
    WriteFile("NETWORK.INF", NumberedLines(c.lines));
    // One key too few must leave the screen waiting, which proves that the count is exact and not
    // just enough.
    EXPECT_FALSE(RunWithKeys(c.keys - 1)) << c.lines << " lines";
    UninstallConsole();
    // The run cut short leaves its snapshots and screen behind, so the full run gets a new device.
    // The idle limit belongs to the device and has to be set again.
    device = SnapshotDevice();
    device.SetIdleLimit(2000);
    InstallConsole(device);
    EXPECT_TRUE(RunWithKeys(c.keys)) << c.lines << " lines";
    EXPECT_EQ(ReadFile("NETWORK.INF"), NumberedLines(c.lines));
  }
}

TEST_F(Title, RaisedPanelWithCreditsUntilTheFirstKey) {
  WriteFile("NETWORK.INF", NumberedLines(1));
  ASSERT_TRUE(RunWithKeys(2));
  const ScreenBlock& credits = device.pages[0];
  EXPECT_EQ(RowText(credits, 24, 32, 15), "Velmora ver.1.1");
  EXPECT_EQ(AttributeOf(credits, 24, 32), 12);
  // Outer frame: top and right edges lit, left and bottom shaded.
  EXPECT_EQ(RowText(credits, 3, 5, 72), "\xDA" + std::string(70, '\xC4') + "\xBF");
  EXPECT_EQ(AttributeOf(credits, 3, 40), kLitEdge);
  EXPECT_EQ(AttributeOf(credits, 12, 76), kLitEdge);
  EXPECT_EQ(AttributeOf(credits, 12, 5), kShadedEdge);
  EXPECT_EQ(RowText(credits, 23, 5, 72), "\xC0" + std::string(70, '\xC4') + "\xD9");
  EXPECT_EQ(AttributeOf(credits, 23, 40), kShadedEdge);
  // The inner box is sunken: its top and right edges lit as well.
  EXPECT_EQ(RowText(credits, 5, 11, 58), "\xDA" + std::string(56, '\xC4') + "\xBF");
  EXPECT_EQ(AttributeOf(credits, 5, 11), kLitEdge);
  EXPECT_EQ(RowText(credits, 12, 11, 1) + RowText(credits, 12, 68, 1), "\xB3\xB3");
  EXPECT_EQ(AttributeOf(credits, 12, 11), kShadedEdge);
  EXPECT_EQ(AttributeOf(credits, 12, 68), kLitEdge);
  EXPECT_EQ(RowText(credits, 21, 11, 58), "\xC0" + std::string(56, '\xC4') + "\xD9");
  EXPECT_EQ(AttributeOf(credits, 21, 68), kShadedEdge);
  EXPECT_EQ(RowText(credits, 22, 28, 25), "Press Any Key to Continue");
  EXPECT_EQ(AttributeOf(credits, 22, 28), kLitEdge);
  EXPECT_TRUE(BlankRun(credits, 22, 6, 22, kShadedEdge));
  EXPECT_TRUE(BlankRun(credits, 4, 6, 70, kShadedEdge));
  // Five credit lines, each covering only its own length.
  for (int row = 9; row <= 13; ++row) {
    // The cells are indexed from 0, so column 12 is at offset 11 of its row.
    EXPECT_NE(CellCode(credits[(row - 1) * kColumns + 11]), ' ') << row;
    EXPECT_EQ(AttributeOf(credits, row, 12), kWhiteOnRed) << row;
    // Column 67 is the last one in the box. It still has the panel's attribute, so the credit line
    // was not padded to the full width.
    EXPECT_EQ(AttributeOf(credits, row, 67), kShadedEdge) << row;
  }
  EXPECT_NE(RowText(credits, 9, 12, 56).find("Velmora"), std::string::npos);
  EXPECT_NE(RowText(credits, 9, 12, 56).find("1.1"), std::string::npos);
  const std::string licence = "Velmora is free software under the MIT License";
  EXPECT_EQ(RowText(credits, 13, 12, 56), licence + std::string(56 - licence.size(), ' '));
  EXPECT_EQ(AttributeOf(credits, 13, 12 + int(licence.size()) - 1), kWhiteOnRed);
  // The licence line has 46 characters and covers columns 12 to 57, which leaves 10 untouched
  // cells from column 58 on.
  EXPECT_TRUE(BlankRun(credits, 13, 12 + int(licence.size()), 56 - int(licence.size()), kShadedEdge));
  EXPECT_TRUE(BlankRun(credits, 8, 12, 56, kShadedEdge));
  EXPECT_TRUE(BlankRun(credits, 14, 12, 56, kShadedEdge));
  EXPECT_TRUE(BlankRun(credits, 1, 1, 80, 7));
}

TEST_F(Title, OneLineShowsWhiteOverTheCreditsAndTheScreenIsClearedAfter) {
  WriteFile("NETWORK.INF", "Welcome to the network\r\n");
  ASSERT_TRUE(RunWithKeys(2));
  const ScreenBlock& shown = device.pages[1];
  EXPECT_EQ(RowText(shown, 6, 12, 56), "Welcome to the network" + std::string(34, ' '));
  EXPECT_EQ(AttributeOf(shown, 6, 12), kWhiteOnRed);
  // Unlike a credit line, a line of the file is padded to the edge of the box in its own colour.
  EXPECT_EQ(AttributeOf(shown, 6, 67), kWhiteOnRed);
  // The first page is drawn over the credits without clearing the box, so rows its text does not
  // reach still show them.
  EXPECT_EQ(RowText(shown, 9, 12, 56), RowText(device.pages[0], 9, 12, 56));
  // This is the live page after the return, not a snapshot. Row 25 is left out because the clock
  // is there.
  for (int row = 1; row <= 24; ++row) EXPECT_TRUE(BlankRun(Page().cells(), row, 1, 80, 7)) << row;
  EXPECT_EQ(Page().current_attribute(), 7);
  EXPECT_NE(PageText(25, 5, 11).find(':'), std::string::npos) << "the clock stays";
}

TEST_F(Title, FifteenLinesThenTheEmptyBox) {
  WriteFile("NETWORK.INF", NumberedLines(15));
  ASSERT_TRUE(RunWithKeys(3));
  const ScreenBlock& page1 = device.pages[1];
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(RowText(page1, 5 + k, 12, 56), "Line " + std::to_string(k) +
                                                  std::string(56 - 5 - std::to_string(k).size(), ' '));
    EXPECT_EQ(AttributeOf(page1, 5 + k, 12), k == 1 ? kWhiteOnRed : kGreyOnRed) << k;
  }
  // A full page does not end the text, so one more page comes up, with the box cleared and nothing
  // in it.
  for (int row = 6; row <= 20; ++row) EXPECT_TRUE(BlankRun(device.pages[2], row, 12, 56, kRedOnRed));
}

TEST_F(Title, SixteenLinesPutLine16AloneInGreyOnTheSecondPage) {
  WriteFile("NETWORK.INF", NumberedLines(16));
  ASSERT_TRUE(RunWithKeys(3));
  const ScreenBlock& page2 = device.pages[2];
  EXPECT_EQ(RowText(page2, 6, 12, 7), "Line 16");
  // White is for the first line of the file, not for the first line of each page.
  EXPECT_EQ(AttributeOf(page2, 6, 12), kGreyOnRed);
  for (int row = 7; row <= 20; ++row) EXPECT_TRUE(BlankRun(page2, row, 12, 56, kRedOnRed)) << row;
}

// The sample that comes with the program shows whole: DOS lines, none cut,
// every glyph one to show (no control code), no empty box after the last page.
TEST_F(Title, TheSampleInformationTextShowsUncutOnFullPages) {
  const std::string sample = ReadFile(FIXTURE_DIR "/../../examples/NETWORK.INF");
  ASSERT_TRUE(sample.ends_with("\r\n"));
  std::vector<std::string> lines;
  // The text is known to end in CR LF, so the search finds a line end from every start inside it.
  for (size_t start = 0; start < sample.size();) {
    const size_t end = sample.find('\n', start);
    ASSERT_EQ(sample[end - 1], '\r') << "CR LF ends line " << lines.size() + 1;
    lines.push_back(sample.substr(start, end - 1 - start));
    start = end + 1;
  }
  // A multiple of 15 would bring up the empty box and need one key more than is scripted below.
  ASSERT_NE(lines.size() % 15, 0u);
  WriteFile("NETWORK.INF", sample);
  // One key for the credits and one for each page, rounded up: 20 lines give 1 + 34 / 15 = 3.
  ASSERT_TRUE(RunWithKeys(1 + int(lines.size() + 14) / 15));
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + lines[k]);
    ASSERT_LE(lines[k].size(), 56u);
    // Read as unsigned, since codes from 128 up could be negative as plain char and fail the
    // comparison.
    for (unsigned char c : lines[k]) EXPECT_GE(c, 32);
    // Line index 15 is the first of the second page: pages[2], row 6.
    const ScreenBlock& page = device.pages[1 + k / 15];
    EXPECT_EQ(RowText(page, 6 + int(k % 15), 12, 56), lines[k] + std::string(56 - lines[k].size(), ' '));
  }
}

TEST_F(Title, LongLinesAreCutAndShortOnesCoverTheCreditRow) {
  std::string long_line(70, 'L');
  // The E is the 56th character, the last that fits, so a cut one place early or late would show.
  long_line.replace(55, 1, "E");
  std::string text;
  for (int k = 1; k <= 8; ++k) text += "filler\r\n";
  text += long_line + "\r\nx\r\n\tcontrol\x01\r\n";
  WriteFile("NETWORK.INF", text);
  ASSERT_TRUE(RunWithKeys(2));
  const ScreenBlock& shown = device.pages[1];
  EXPECT_EQ(RowText(shown, 14, 12, 56), long_line.substr(0, 56));
  EXPECT_EQ(RowText(shown, 14, 68, 1), "\xB3") << "nothing past the box";
  EXPECT_EQ(RowText(shown, 15, 12, 56), "x" + std::string(55, ' '));
  EXPECT_EQ(RowText(shown, 16, 12, 10), "\tcontrol\x01 ") << "shown as stored";
  // Rows 9 and 13 held the first and the last credit line, and the padding of the short text must
  // hide them completely.
  EXPECT_EQ(RowText(shown, 9, 12, 56), "filler" + std::string(50, ' '));
  EXPECT_EQ(RowText(shown, 13, 12, 56), "filler" + std::string(50, ' '));
}

TEST_F(Title, MissingFileIsCreatedWithTheNoticeAndShown) {
  ASSERT_TRUE(RunWithKeys(2));
  EXPECT_EQ(ReadFile("NETWORK.INF"), "No NETWORK.INF file supplied!\r\n");
  EXPECT_EQ(RowText(device.pages[1], 6, 12, 29), "No NETWORK.INF file supplied!");
  EXPECT_EQ(AttributeOf(device.pages[1], 6, 12), kWhiteOnRed);
  EXPECT_FALSE(Recovering());
  // Shown again from the file, unchanged.
  fs::last_write_time("NETWORK.INF", fs::file_time_type::clock::now() - std::chrono::hours(1));
  // The time was moved back an hour, so that a rewrite would stand out even where file times are
  // coarse. It is read back because the file system may round it.
  auto written = fs::last_write_time("NETWORK.INF");
  ASSERT_TRUE(RunWithKeys(2));
  // The second run adds its snapshots to those of the first, so its page of text is pages[3].
  EXPECT_EQ(RowText(device.pages[3], 6, 12, 29), "No NETWORK.INF file supplied!");
  EXPECT_EQ(fs::last_write_time("NETWORK.INF"), written);
}

TEST_F(Title, LowerCaseNameIsShownAndNothingIsCreated) {
  WriteFile("network.inf", "from a DOS disk\r\n");
  ASSERT_TRUE(RunWithKeys(2));
  EXPECT_EQ(RowText(device.pages[1], 6, 12, 15), "from a DOS disk");
  // The single entry is the lower-case file; a NETWORK.INF created beside it would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(Title, EmptyFileShowsTheEmptyBoxAndIsLeftAsItWas) {
  WriteFile("NETWORK.INF", "");
  ASSERT_TRUE(RunWithKeys(2));
  for (int row = 6; row <= 20; ++row) EXPECT_TRUE(BlankRun(device.pages[1], row, 12, 56, kRedOnRed));
  // An empty file does not count as a missing one, so no notice is written into it.
  EXPECT_EQ(fs::file_size("NETWORK.INF"), 0u);
}

TEST_F(Title, DirectoryEndsTheScreenNamingItAndStaysAsItWas) {
  fs::create_directory("NETWORK.INF");
  // With a key at hand the wait at the credits is met, and what ends the screen is the file.
  Press(device, "k");
  auto failure = FailureOf(TitleScreen);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->where(), "reading NETWORK.INF: not a regular file");
  EXPECT_TRUE(fs::is_directory("NETWORK.INF"));
}

TEST_F(Title, MissingFileWhileRecoveringIsNotRepaired) {
  ArmFailureHandler(FailureHandler::RestartPoint);
  // Catching a failure at the armed point starts recovery. In that state the missing file is
  // reported, not created as it is in a normal run.
  ASSERT_TRUE(CatchFailure(FailureHandler::RestartPoint));
  Press(device, "k");
  try {
    TitleScreen();
    ADD_FAILURE() << "no failure";
  } catch (const RuntimeFailure& failure) {
    EXPECT_EQ(failure.number(), kFileNotFound);
    EXPECT_EQ(failure.where(), "reading NETWORK.INF");
  }
  EXPECT_FALSE(fs::exists("NETWORK.INF"));
}

TEST_F(Title, ClicksEndTheWaitsOnlyOnceAListHasResetTheMouse) {
  WriteFile("NETWORK.INF", NumberedLines(1));
  device.Click(12, 40, 0, kStep);
  device.Click(12, 40, 0, kStep);
  // Neither click was taken for a key, so the screen waited until the script ran out.
  EXPECT_THROW(TitleScreen(), ScriptExhausted);
  int present = 0;
  MouseReset(present);
  ASSERT_NE(present, 0);
  // One click ends the wait at the credits and the other the wait at the page; the left and the
  // right button both do.
  device.Click(12, 40, 0, kStep);
  device.Click(12, 40, 1, kStep);
  TitleScreen();
  EXPECT_TRUE(device.ScriptDone());
}

}  // namespace
}  // namespace velmora

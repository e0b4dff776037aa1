// The last page printed on the shell's screen, read back by a small screen
// that knows the stand-in sequences: "{XX}" a look from a reset, "[f..]"
// and "[b..]" one colour, "[0]" a reset, "[J]" and "[K]" the erases,
// "<N>" N cells right, "(" and ")" into and out of the line-drawing set.
#include "console/ansi/final_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora::terminal {
namespace {

std::string Hex(int ink) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", ink);
  return text;
}

CellInks TestInks() {
  CellInks inks;
  for (int ink = 0; ink < kInkCount; ++ink) {
    inks.full[ink] = "[0]{" + Hex(ink) + "}";
    inks.foreground[ink] = "[f" + Hex(ink & 0x0F) + "]";
    inks.background[ink] = "[b" + Hex(ink & 0xF0) + "]";
  }
  return inks;
}

FinalPageCodes TestCodes() {
  return {"[0]", "(", ")", "[J]", "[K]", [](int cells) { return "<" + std::to_string(cells) + ">"; }};
}

struct Shown {
  char glyph = ' ';
  int ink = -1;  // -1: the terminal's own colours
  bool alternate = false;
};

// A terminal of 80 columns whose screen holds old text, the cursor on its
// third row; a line feed past the last row adds a row, as a scroll would.
class ShellScreen {
 public:
  ShellScreen() : rows_(4, std::vector<Shown>(80, Shown{'x'})) {}

  void Feed(const std::string& bytes, bool wraps = false) {
    for (std::size_t at = 0; at < bytes.size();) {
      char c = bytes[at];
      std::size_t end = bytes.find_first_of("}]>", at);
      if (c == '{') {
        ink_ = std::stoi(bytes.substr(at + 1, 2), nullptr, 16);
      } else if (c == '[') {
        std::string code = bytes.substr(at + 1, end - at - 1);
        if (code == "0") ink_ = -1, alternate_ = false;  // as sgr0 on xterm, leaving the set
        else if (code == "J") Erase(true);
        else if (code == "K") Erase(false);
        else if (code[0] == 'f') ink_ = (ink_ & 0xF0) | std::stoi(code.substr(1), nullptr, 16);
        else if (code[0] == 'b') ink_ = (ink_ & 0x0F) | std::stoi(code.substr(1), nullptr, 16);
      } else if (c == '<') {
        column_ = std::min(79, column_ + std::stoi(bytes.substr(at + 1)));
      } else {
        end = at;
        if (c == '(' || c == ')') alternate_ = c == '(';
        else if (c == '\r') column_ = 0;
        else if (c == '\n') LineFeed();
        else Put(c, wraps);
      }
      at = end + 1;
    }
  }

  const Shown& at(int row, int column) const { return rows_[std::size_t(row)][std::size_t(column)]; }
  std::string Text(int row) const {
    std::string text;
    for (const Shown& cell : rows_[std::size_t(row)]) text += cell.glyph;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void Put(char c, bool wraps) {
    if (column_ == 80) {  // the delayed wrap
      column_ = 0;
      LineFeed();
    }
    rows_[std::size_t(row_)][std::size_t(column_++)] = Shown{c, ink_, alternate_};
    if (column_ == 80 && wraps) {
      column_ = 0;
      LineFeed();
    }
  }
  void LineFeed() {
    if (++row_ == int(rows_.size())) rows_.emplace_back(80, Shown{});
  }
  void Erase(bool below) {
    for (int row = row_; row < (below ? int(rows_.size()) : row_ + 1); ++row)
      for (int column = row == row_ ? column_ : 0; column < 80; ++column) rows_[std::size_t(row)][std::size_t(column)] = Shown{};
  }

  std::vector<std::vector<Shown>> rows_;
  int row_ = 2, column_ = 0, ink_ = -1;
  bool alternate_ = false;
};

class FinalPage : public ::testing::Test {
 protected:
  void SetUp() override { page.fill(MakeCell(' ', 0x07)); }
  void Print(int row, int column, const std::string& text, int attribute) {
    for (std::size_t k = 0; k < text.size(); ++k)
      page[std::size_t((row - 1) * kColumns + column - 1) + k] = MakeCell((unsigned char)text[k], (unsigned char)attribute);
  }
  std::string Text(FinalPageLayout layout = {}, FinalPageCodes codes = TestCodes()) const {
    return FinalPageText(page, layout, glyphs, inks, codes);
  }

  ScreenBlock page{};
  CellInks inks = TestInks();
  GlyphTable glyphs{Charset::Cp437, "", [](char32_t) { return true; }};
};

// The closing screen's shape: a box of blue in the middle, a clock on the
// last row, the rest blank on black.
TEST_F(FinalPage, ShowsTheTextInItsColoursWhereItStoodAndLittleElse) {
  Print(12, 36, "+------+", 0x1B);
  Print(13, 36, "| ", 0x1B);
  Print(13, 38, "Bye!", 0x1F);
  Print(13, 42, " |", 0x1B);
  Print(14, 36, "+------+", 0x1B);
  Print(25, 5, "01:35 AM", 0x0F);
  Print(25, 67, "12-26-2026", 0x0F);
  std::string text = Text();
  ShellScreen screen;
  screen.Feed(text);
  for (int row = 2; row < 2 + 25; ++row) {
    int page_row = row - 1;
    std::string expected = page_row == 12 || page_row == 14 ? std::string(35, ' ') + "+------+"
                           : page_row == 13                 ? std::string(35, ' ') + "| Bye! |"
                           : page_row == 25 ? "    01:35 AM" + std::string(54, ' ') + "12-26-2026"
                                            : "";
    EXPECT_EQ(screen.Text(row), expected) << "page row " << page_row << "\n" << text;
  }
  EXPECT_EQ(screen.at(2 + 12, 37).ink, 0x1F) << "B of Bye!";
  EXPECT_EQ(screen.at(2 + 12, 35).ink, 0x1B) << "the frame";
  EXPECT_EQ(screen.at(2 + 12, 36).ink, 0x1B) << "the blank inside the box keeps its blue";
  EXPECT_EQ(screen.at(2 + 24, 4).ink, 0x0F) << "the clock";
  EXPECT_EQ(screen.at(2 + 5, 10).ink, -1) << "a blank on black is the terminal's own";
  EXPECT_EQ(screen.at(2 + 24, 40).ink, -1);
  EXPECT_EQ(screen.row(), 2 + 25) << "the prompt goes on below the page";
  EXPECT_EQ(screen.column(), 0);
  // Every row in full would be more than 2000 bytes.
  EXPECT_LT(text.size(), 160u) << text;
}

// Rows the view leaves out are not printed; blank rows at the end are
// dropped; a row that fills the last column on a terminal that moves on by
// itself needs no line end; without ed each row is cleared to its end.
TEST_F(FinalPage, KeepsToTheViewsRowsAndTheLinesOwnMoves) {
  Print(1, 1, "hidden", 0x07);
  Print(2, 1, std::string(80, '='), 0x07);
  Print(3, 2, "end", 0x07);
  FinalPageCodes without_ed = TestCodes();
  without_ed.clear_below.clear();
  for (bool wraps : {false, true})
    for (const FinalPageCodes& codes : {TestCodes(), without_ed}) {
      ShellScreen screen;
      screen.Feed(Text({2, wraps}, codes), wraps);
      EXPECT_EQ(screen.Text(2), std::string(80, '='));
      EXPECT_EQ(screen.Text(3), " end") << "the old text cleared";
      EXPECT_EQ(screen.row(), 4);
      EXPECT_EQ(screen.column(), 0);
    }
}

// In ASCII the frames come from the line-drawing set: one shift into it
// for a run of them, and out of it before text and at the row's end.
TEST_F(FinalPage, LineDrawingRunsShareOneShift) {
  glyphs = GlyphTable(Charset::Ascii, "llqqkkjjmmxx", [](char32_t) { return true; });
  Print(1, 1, "\xC9\xCD\xCD\xCD\xBB", 0x1B);  // a double frame's top
  Print(2, 1, "\xBA", 0x1B);
  Print(2, 2, "ok", 0x1B);
  std::string text = Text();
  ShellScreen screen;
  screen.Feed(text);
  for (int column = 0; column < 5; ++column) EXPECT_TRUE(screen.at(2, column).alternate) << column;
  EXPECT_FALSE(screen.at(3, 1).alternate);
  EXPECT_EQ(screen.Text(3).substr(1), "ok");
  EXPECT_EQ(std::count(text.begin(), text.end(), '('), 2) << text;
}

}  // namespace
}  // namespace velmora::terminal

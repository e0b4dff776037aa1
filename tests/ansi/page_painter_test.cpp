// The page painter's output in readable stand-ins for the terminal's
// sequences: "<row,column>" a cursor move, "{attribute}" a look. Each paint
// is one write of the cells that changed, the pointer and the focus.
#include "console/ansi/page_painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace velmora::terminal {
namespace {

struct RecordingSink : OutputSink {
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  std::vector<std::string> writes;
};

std::string Look(int ink) {
  char text[16];
  std::snprintf(text, sizeof text, "{%02X}", ink);
  return text;
}

// Every ink its own flags, so every change of ink is its whole look.
CellInks TestInks() {
  CellInks inks;
  for (int ink = 0; ink < kInkCount; ++ink) {
    inks.full[ink] = Look(ink);
    inks.flags[ink] = (unsigned long)ink;
  }
  return inks;
}

CursorCodes TestCodes() {
  CursorCodes codes;
  codes.rows = kRows;
  codes.columns = kColumns;
  codes.position = [](int row, int column) { return "<" + std::to_string(row) + "," + std::to_string(column) + ">"; };
  codes.forward = codes.backward = [](int) { return std::string(); };
  return codes;
}

class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    page.fill(MakeCell(' ', 0x07));
    painter.Setup(inks, TestCodes());
    painter.SetGlyphs(GlyphTable(Charset::Cp437, "", [](char32_t) { return true; }));
    painter.SetTerminal(kRows, kColumns, false, 0, 0, 0);
  }

  // Paints the page and returns the one write it made.
  std::string Paint(std::optional<PointerCell> pointer = {}, std::optional<PointerCell> focus = {}) {
    out.writes.clear();
    painter.SetPage(page, pointer, focus);
    painter.Paint();
    EXPECT_EQ(out.writes.size(), 1u);
    return out.writes.empty() ? "" : out.writes.back();
  }

  void Set(int row, int column, unsigned char code, unsigned char attribute) {
    page[(row - 1) * kColumns + column - 1] = MakeCell(code, attribute);
  }

  CellInks inks = TestInks();
  RecordingSink out;
  PagePainter painter{out};
  ScreenBlock page{};
};

TEST_F(Painter, TheFirstPaintWritesEveryCellAndLaterOnesOnlyTheChanges) {
  Set(2, 1, 'H', 0x1F);
  Set(2, 2, 'i', 0x1F);
  std::string first = Paint();
  EXPECT_EQ(first.substr(0, 10), "<0,0>{07} ");
  EXPECT_NE(first.find("<1,0>{1F}Hi{07} "), std::string::npos);
  EXPECT_EQ(Paint(), "") << "nothing changed";
  Set(10, 5, 'x', 0x07);
  EXPECT_EQ(Paint(), "<9,4>x");
  painter.Invalidate();
  EXPECT_GE(Paint().size(), std::size_t(kCells)) << "every cell again";
}

TEST_F(Painter, ThePointersCellIsInvertedAndTheCursorIsLeftOnTheFocus) {
  Paint();
  EXPECT_EQ(Paint(PointerCell{10, 5}), "<9,4>" + Look(PointerAttribute(0x07)) + " ");
  EXPECT_EQ(Paint(std::nullopt, PointerCell{3, 7}), "<9,4>{07} <2,6>");
}

// A cursor that cannot be hidden is left where it covers no text: on the
// first blank of the focus's run in its colours, or else the first blank.
TEST_F(Painter, ACursorThatCannotBeHiddenRestsOnABlank) {
  painter.SetLooks(ColourMode::Mono, false);
  for (int column = 1; column <= 3; ++column) Set(5, column, 'a', 0x70);
  Set(5, 4, ' ', 0x70);
  Paint();
  EXPECT_EQ(Paint(std::nullopt, PointerCell{5, 2}), "<4,3>");
  for (int column = 1; column <= kColumns; ++column) Set(1, column, 'x', 0x07);
  std::string bytes = Paint();
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "<1,0>") << "the first blank, without a focus";
}

TEST_F(Painter, WithoutColoursThePointerShowsTheCellInTheOtherVideo) {
  painter.SetLooks(ColourMode::Mono, true);
  Paint();
  EXPECT_EQ(Paint(PointerCell{10, 5}), "<9,4>" + Look(PointerAttributeIn(ColourMode::Mono, 0x07)) + " ");
  EXPECT_NE(PointerAttributeIn(ColourMode::Mono, 0x07), PointerAttribute(0x07));
}

TEST_F(Painter, RowsHiddenByTheViewAreNeitherWrittenNorCounted) {
  painter.SetTerminal(24, kColumns, false, 0, 0, 1);
  std::string first = Paint();
  EXPECT_EQ(first.find("<24,"), std::string::npos);
  Set(1, 1, 'x', 0x07);
  EXPECT_EQ(Paint(), "");
  Set(2, 1, 'y', 0x07);
  EXPECT_EQ(Paint(), "<0,0>y");
}

TEST_F(Painter, WhatFollowsAnUpdateGoesOutInTheSameWrite) {
  std::vector<std::size_t> sizes;
  painter.FollowUpdates([&](std::size_t bytes) {
    sizes.push_back(bytes);
    return std::string("[request]");
  });
  Paint();
  Set(1, 1, 'x', 0x07);
  EXPECT_EQ(Paint(), "<0,0>x[request]");
  EXPECT_EQ(sizes.back(), 6u);
}

TEST_F(Painter, WithoutABlockGlyphABlockIsABlankInItsOwnInk) {
  painter.SetGlyphs(GlyphTable(Charset::Ascii, "", [](char32_t) { return true; }));
  Paint();
  Set(1, 1, 219, 0x1C);
  EXPECT_EQ(Paint(), "<0,0>" + Look(BlockInk(0x1C)) + " ");
}

}  // namespace
}  // namespace velmora::terminal

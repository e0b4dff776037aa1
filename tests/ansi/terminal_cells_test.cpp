// The cell writer's output, read back through libvterm: whatever the order
// and the mix of changes, the terminal shows the cells as put, in few bytes.
#include "console/ansi/cells.h"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

namespace velmora::terminal {
namespace {

constexpr int kLines = 25, kColumns = 80;

// Colours as the test reads them back: foreground 100 + PC colour,
// background 200 + PC colour; blink the one attribute.
int ForegroundIndex(unsigned char attribute) { return 100 + (attribute & 15); }
int BackgroundIndex(unsigned char attribute) { return 200 + (attribute >> 4 & 7); }

const std::string kRelease = "\x1b[39;49m\x1b(B\x1b[m";

CellInks TestInks() {
  CellInks inks;
  for (int a = 0; a < 256; ++a) {
    auto attribute = static_cast<unsigned char>(a);
    inks.foreground[a] = "\x1b[38;5;" + std::to_string(ForegroundIndex(attribute)) + "m";
    inks.background[a] = "\x1b[48;5;" + std::to_string(BackgroundIndex(attribute)) + "m";
    inks.flags[a] = a & 0x80;
    inks.full[a] = std::string("\x1b(B\x1b[m") + (a & 0x80 ? "\x1b[5m" : "") + inks.foreground[a] + inks.background[a];
  }
  // Blocks as blanks: the foreground's look in reverse video.
  for (int a = 0; a < 256; ++a) {
    int block = BlockInk(static_cast<unsigned char>(a)), plain = a & 0x8F;
    if (block < kAttributeInks) continue;
    inks.full[block] = inks.full[plain] + "\x1b[7m";
    inks.foreground[block] = inks.foreground[plain];
    inks.background[block] = inks.background[plain];
    inks.flags[block] = inks.flags[plain] | 0x100;
  }
  return inks;
}

CursorCodes XtermCodes() {
  CursorCodes codes;
  codes.rows = kLines;
  codes.columns = kColumns;
  codes.position = [](int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  };
  codes.left = "\b";
  codes.forward = [](int n) { return "\x1b[" + std::to_string(n) + "C"; };
  codes.backward = [](int n) { return "\x1b[" + std::to_string(n) + "D"; };
  codes.release = kRelease;
  return codes;
}

struct ModelCell {
  std::string glyph = " ";
  char32_t character = U' ';
  unsigned char attribute = 0x07;
};

class CellWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writer.Setup(inks, XtermCodes());
    writer.SetTerminal(kLines, kColumns, false);
    vterm = vterm_new(kLines, kColumns);
    vterm_set_utf8(vterm, 1);
    screen = vterm_obtain_screen(vterm);
    vterm_screen_reset(screen, 1);
  }
  void TearDown() override { vterm_free(vterm); }

  void Show(const std::string& bytes) { vterm_input_write(vterm, bytes.data(), bytes.size()); }

  VTermScreenCell Read(int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
    return cell;
  }

  CellInks inks = TestInks();
  CellWriter writer;
  VTerm* vterm = nullptr;
  VTermScreen* screen = nullptr;
};

TEST_F(CellWriterTest, TheTerminalShowsEveryCellAsPutWhateverTheOrderOfTheChanges) {
  const struct {
    const char* glyph;
    char32_t character;
  } glyphs[] = {{"a", U'a'}, {" ", U' '}, {"\xe2\x96\x88", U'█'}, {"\xe2\x94\x8c", U'┌'}, {"Z", U'Z'}};
  std::mt19937 random(20260101);
  std::vector<ModelCell> model(kLines * kColumns);
  for (int row = 0; row < kLines; ++row)
    for (int column = 0; column < kColumns; ++column) writer.Put(row, column, 0x07, " ");
  Show(writer.Take());

  for (int round = 0; round < 300; ++round) {
    // A run along a row, as a typed text or a bar, or cells anywhere.
    int count = int(random() % 40) + 1;
    bool run = random() % 2 == 0;
    int row = int(random() % kLines), column = int(random() % kColumns);
    auto attribute = static_cast<unsigned char>(random() % 4 == 0 ? random() % 256 : 0x07 + (random() % 3) * 0x10);
    for (int k = 0; k < count; ++k) {
      if (!run) {
        row = int(random() % kLines);
        column = int(random() % kColumns);
        attribute = static_cast<unsigned char>(random() % 256);
      } else if (column >= kColumns) {
        break;
      }
      const auto& glyph = glyphs[random() % std::size(glyphs)];
      writer.Put(row, column, attribute, glyph.glyph);
      model[std::size_t(row * kColumns + column)] = {glyph.glyph, glyph.character, attribute};
      ++column;
    }
    if (round % 50 == 49) {
      // Someone else moved the cursor and set colours.
      Show(writer.Take() + "\x1b[1;1H\x1b[38;5;9m");
      writer.Forget();
    }
    Show(writer.Take());
    for (int r = 0; r < kLines; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const ModelCell& expected = model[std::size_t(r * kColumns + c)];
        VTermScreenCell shown = Read(r, c);
        ASSERT_EQ(char32_t(shown.chars[0] == 0 ? U' ' : shown.chars[0]), expected.character)
            << "round " << round << ", row " << r << ", column " << c;
        if (expected.character == U' ') continue;  // a blank's foreground is not seen
        ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg) && VTERM_COLOR_IS_INDEXED(&shown.bg));
        ASSERT_EQ(shown.fg.indexed.idx, ForegroundIndex(expected.attribute)) << "round " << round;
        ASSERT_EQ(shown.bg.indexed.idx, BackgroundIndex(expected.attribute)) << "round " << round;
        ASSERT_EQ(bool(shown.attrs.blink), bool(expected.attribute & 0x80)) << "round " << round;
      }
  }
}

TEST_F(CellWriterTest, ReleaseGivesTheTerminalItsOwnColoursBackOnlyWhenItSetSome) {
  EXPECT_EQ(writer.Release(), "");
  writer.Put(3, 3, 0x1E, "x");
  writer.Take();
  writer.SetTerminal(kLines, kColumns, false);  // a resize forgets the cursor, not what was set
  EXPECT_EQ(writer.Release(), kRelease);
  EXPECT_EQ(writer.Release(), "");
}

TEST_F(CellWriterTest, MovesAndColoursCostOnlyWhatChanged) {
  struct Case {
    const char* name;
    int row, column;
    unsigned char attribute;
    std::string expected;
  };
  // Each after "x" put at row 5, column 10 in light grey on black.
  const Case cases[] = {
      {"the next cell, same colours", 5, 11, 0x07, "y"},
      {"the same cell again", 5, 10, 0x07, "\by"},
      {"two cells back", 5, 9, 0x07, "\b\by"},
      {"further along the row", 5, 30, 0x07, "\x1b[19Cy"},
      {"further back along the row", 5, 1, 0x07, "\x1b[10Dy"},
      {"another row", 9, 11, 0x07, "\x1b[10;12Hy"},
      {"a new foreground", 5, 11, 0x0F, "\x1b[38;5;115my"},
      {"a new background", 5, 11, 0x17, "\x1b[48;5;201my"},
      {"blinking: from a reset", 5, 11, 0x87, inks.full[0x87] + "y"},
  };
  for (const Case& c : cases) {
    writer.Forget();
    writer.Put(5, 10, 0x07, "x");
    writer.Take();
    writer.Put(c.row, c.column, c.attribute, "y");
    EXPECT_EQ(writer.Take(), c.expected) << c.name;
  }
}

// A block without a glyph is a blank in its colour's look with reverse video:
// between such blocks only a changed colour is sent, into and out of reverse
// video (or blink) the whole look. A black block is a blank in black.
TEST_F(CellWriterTest, BlocksAsBlanksShowTheirOwnColourInFewBytes) {
  const struct {
    unsigned char attribute;  // the block's
    std::string expected;
  } blocks[] = {
      {0x7F, inks.full[BlockInk(0x0F)]},  // from "x" in light grey
      {0x0F, ""},
      {0x09, inks.foreground[0x09]},
      {0x89, inks.full[BlockInk(0x89)]},
      {0x70, inks.full[0x00]},
  };
  writer.Put(5, 10, 0x07, "x");
  Show(writer.Take());
  for (int k = 0; k < int(std::size(blocks)); ++k) {
    writer.Put(5, 11 + k, BlockInk(blocks[k].attribute), " ");
    std::string bytes = writer.Take();
    EXPECT_EQ(bytes, blocks[k].expected + " ") << k;
    Show(bytes);
  }
  for (int k = 0; k < int(std::size(blocks)); ++k) {
    unsigned char attribute = blocks[k].attribute;
    VTermScreenCell shown = Read(5, 11 + k);
    bool black = (attribute & 15) == 0;
    EXPECT_EQ(bool(shown.attrs.reverse), !black) << k;
    EXPECT_EQ(bool(shown.attrs.blink), bool(attribute & 0x80)) << k;
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&shown.fg) && VTERM_COLOR_IS_INDEXED(&shown.bg));
    // What reverse video shows as the cell's background.
    EXPECT_EQ(black ? shown.bg.indexed.idx : shown.fg.indexed.idx,
              black ? BackgroundIndex(0) : ForegroundIndex(attribute)) << k;
  }
}

TEST_F(CellWriterTest, LeavesOutTheBottomRightCellWhereWritingItWouldScroll) {
  writer.SetTerminal(kLines, kColumns, true);
  writer.Put(kLines - 1, kColumns - 1, 0x07, "x");
  EXPECT_EQ(writer.Take(), "");
  writer.Put(kLines - 1, kColumns - 2, 0x07, "x");
  EXPECT_NE(writer.Take(), "");
  // After the last column the cursor is placed afresh.
  writer.SetTerminal(kLines, kColumns, false);
  writer.Put(0, kColumns - 1, 0x07, "x");
  writer.Take();
  writer.Put(1, 0, 0x07, "y");
  EXPECT_EQ(writer.Take(), "\x1b[2;1Hy");
}

// Line-drawing glyphs shift in (SO) and out (SI) only where the set changes,
// and again after a reset of the attributes, which leaves the set; the
// terminal shows them as lines, and ordinary cells stay ordinary.
TEST_F(CellWriterTest, ShiftsIntoTheLineDrawingSetOnlyWhereItChanges) {
  writer.SetAlternateCharset("\x0e", "\x0f", true);
  Show("\x1b)0");  // G1 is the line-drawing set
  writer.Put(2, 0, 0x07, "A");
  writer.Put(2, 1, 0x07, "l", true);
  writer.Put(2, 2, 0x07, "q", true);
  writer.Put(2, 3, 0x07, "q");
  writer.Put(2, 4, 0x87, "k", true);  // a reset (blink) on the way
  std::string bytes = writer.Take();
  EXPECT_EQ(bytes, "\x1b[3;1H" + inks.full[0x07] + "A\x0elq\x0fq" + inks.full[0x87] + "\x0ek");
  Show(bytes);
  std::u32string shown;
  for (int column = 0; column < 5; ++column) shown += char32_t(Read(2, column).chars[0]);
  EXPECT_EQ(shown, U"A┌─q┐");
  EXPECT_EQ(writer.Release().substr(0, 1), "\x0f");
}

}  // namespace
}  // namespace velmora::terminal

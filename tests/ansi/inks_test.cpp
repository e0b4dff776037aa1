// The ink builder: each PC attribute's look from a reset in the terminal's
// own sequences, for each colour mode, and the single colours the cell
// writer changes alone.
#include "console/ansi/inks.h"

#include <gtest/gtest.h>

#include "console/pc_colors.h"

namespace velmora::terminal {
namespace {

SgrCodes TestCodes(int colors = 256) {
  return {"<0>",
          "<blink>",
          "<bold>",
          "<rev>",
          [](int colour) { return "<f" + std::to_string(colour) + ">"; },
          [](int colour) { return "<b" + std::to_string(colour) + ">"; },
          colors,
          "",
          ""};
}

std::string F(int colour) { return "<f" + std::to_string(colour) + ">"; }
std::string B(int colour) { return "<b" + std::to_string(colour) + ">"; }

TEST(Inks, EachAttributeFromAResetInTheColoursOfTheMode) {
  struct Case {
    ColourMode mode;
    int colors;
    int attribute;
    std::string full, foreground, background;
    unsigned long flags;
  };
  const int x_white = Xterm256ForPcColor(15), x_blue = Xterm256ForPcColor(1);
  const int a_yellow = AnsiForPcColor(14), a_red = AnsiForPcColor(4), a_blue = AnsiForPcColor(1);
  const std::string x_white_sgr = "\x1b[38;5;" + std::to_string(x_white) + "m",
                    x_blue_sgr = "\x1b[48;5;" + std::to_string(x_blue) + "m";
  const std::string vga_white = "\x1b[38;2;255;255;255m", vga_blue = "\x1b[48;2;0;0;170m";
  const Case cases[] = {
      {ColourMode::Xterm256, 256, 0x1F, "<0>" + F(x_white) + B(x_blue), F(x_white), B(x_blue), 0},
      // 256 colours on an entry of fewer: the palette's entries in their own form.
      {ColourMode::Xterm256, 8, 0x1F, "<0>" + x_white_sgr + x_blue_sgr, x_white_sgr, x_blue_sgr, 0},
      {ColourMode::Direct, 8, 0x1F, "<0>" + vga_white + vga_blue, vga_white, vga_blue, 0},
      {ColourMode::Sixteen, 16, 0x4E, "<0>" + F(a_yellow) + B(a_red), F(a_yellow), B(a_red), 0},
      // Eight colours: a bright foreground is the dark one in bold.
      {ColourMode::Eight, 8, 0x4E, "<0><bold>" + F(a_yellow & 7) + B(a_red), F(a_yellow & 7), B(a_red), kInkBold},
      {ColourMode::Eight, 8, 0x97, "<0><blink>" + F(7) + B(a_blue), F(7), B(a_blue), kInkBlink},
      // No colours: bold for bright, reverse video for a coloured background
      // unless it is light grey behind a coloured ink (a bar).
      {ColourMode::Mono, 0, 0x1F, "<0><bold><rev>", "", "", kInkBold | kInkReverse},
      {ColourMode::Mono, 0, 0x07, "<0>", "", "", 0},
      {ColourMode::Mono, 0, 0x71, "<0>", "", "", 0},
      {ColourMode::Mono, 0, 0x87, "<0><blink>", "", "", kInkBlink},
  };
  for (const Case& c : cases) {
    CellInks inks = BuildInks(c.mode, TestCodes(c.colors));
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", attribute " << c.attribute);
    EXPECT_EQ(inks.full[c.attribute], c.full);
    EXPECT_EQ(inks.foreground[c.attribute], c.foreground);
    EXPECT_EQ(inks.background[c.attribute], c.background);
    EXPECT_EQ(inks.flags[c.attribute], c.flags);
  }
}

// A block without a glyph is a blank in reverse video: the attribute's look
// with reverse added, its colours kept for a change of colour alone.
TEST(Inks, BlocksAreTheirAttributeInReverse) {
  for (ColourMode mode : {ColourMode::Mono, ColourMode::Eight, ColourMode::Xterm256}) {
    CellInks inks = BuildInks(mode, TestCodes());
    for (int attribute : {0x01, 0x0F, 0x8C}) {
      int block = BlockInk(static_cast<unsigned char>(attribute));
      ASSERT_GE(block, kAttributeInks);
      EXPECT_EQ(inks.full[block], inks.full[attribute] + "<rev>");
      EXPECT_EQ(inks.foreground[block], inks.foreground[attribute]);
      EXPECT_EQ(inks.background[block], inks.background[attribute]);
      EXPECT_EQ(inks.flags[block], inks.flags[attribute] | kInkReverse);
    }
  }
}

}  // namespace
}  // namespace velmora::terminal

/*
 * Checks how code page 437 characters turn into Unicode, ASCII and UTF-8, and how the sixteen PC
 * colours turn into ANSI and xterm-256 numbers. Known samples pin single entries, and loops over
 * the whole range hold the tables to general rules. The functions are called directly, with no
 * console or device installed.
 */
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/pc_colors.h"

namespace velmora {
namespace {

TEST(Cp437, GlyphsOfTheCodesThePagesUse) {
  struct {
    unsigned char code;
    char32_t glyph;
    char stand_in;
  } cases[] = {
      {0, U' ', ' '},     {1, U'\u263A', 'o'}, {30, U'\u25B2', '^'}, {31, U'\u25BC', 'v'},
      {127, U'\u2302', '^'}, {179, U'\u2502', '|'}, {196, U'\u2500', '-'}, {205, U'\u2550', '='},
      {201, U'\u2554', '+'}, {218, U'\u250C', '+'}, {219, U'\u2588', '#'}, {176, U'\u2591', ':'},
      {130, U'\u00E9', 'e'}, {255, U'\u00A0', ' '}, {'A', U'A', 'A'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.code), c.glyph) << int(c.code);
    EXPECT_EQ(Cp437AsciiStandIn(c.code), c.stand_in) << int(c.code);
  }
}

// The way back through UnicodeToCp437 proves the glyphs distinct: if two codes shared one, at
// least one of them would come back wrong. Code 0 is left out because it shows as a blank, like
// 32.
TEST(Cp437, EveryCodeHasADistinctGlyphAndAPrintableStandIn) {
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(code);
    EXPECT_TRUE(glyph >= 0xA0 || (glyph >= 0x20 && glyph < 0x7F)) << code;
    EXPECT_EQ(UnicodeToCp437(glyph), code) << code;
    char stand_in = Cp437AsciiStandIn(code);
    EXPECT_TRUE(stand_in >= 0x20 && stand_in < 0x7F) << code;
  }
  // These are the line-drawing codes, which must still look like frames in plain ASCII.
  for (int code = 179; code <= 218; ++code)
    EXPECT_NE(std::string("+-=|").find(Cp437AsciiStandIn(code)), std::string::npos) << code;
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);
}

TEST(Cp437, Utf8Encoding) {
  EXPECT_EQ(Utf8Encode(U'A'), "A");
  EXPECT_EQ(Utf8Encode(U'\u00E9'), "\xc3\xa9");
  EXPECT_EQ(Utf8Encode(U'\u2554'), "\xe2\x95\x94");
  EXPECT_EQ(Utf8Encode(U'\U0001F600'), "\xf0\x9f\x98\x80");
  // A surrogate is no character by itself, so it is encoded as the replacement character U+FFFD.
  EXPECT_EQ(Utf8Encode(0xD800), "\xef\xbf\xbd");
}

// Blue is bit 0 and red bit 2 in a PC colour, the other way round in ANSI; green and the bright
// bit stay. So 3 (011) becomes 6 (110), and 9 becomes 12.
TEST(PcColors, AnsiNumbersSwapRedAndBlue) {
  int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(AnsiForPcColor(c), expected[c]) << c;
}

TEST(PcColors, Xterm256EntriesAreCloseToTheVgaColours) {
  for (int c = 0; c < 16; ++c) {
    int index = Xterm256ForPcColor(c);
    // Entries below 16 are the ones a terminal's palette may redefine, so they cannot be relied on
    // for a fixed colour.
    EXPECT_GE(index, 16) << c;
    Rgb want = VgaColor(c), got = Xterm256Color(index);
    EXPECT_LE(std::abs(want.red - got.red), 40) << c;
    EXPECT_LE(std::abs(want.green - got.green), 40) << c;
    EXPECT_LE(std::abs(want.blue - got.blue), 40) << c;
  }
  EXPECT_EQ(Xterm256ForPcColor(6), 130);  // #af5f00: brown, not olive
  EXPECT_EQ(Xterm256ForPcColor(1), 19);
  EXPECT_EQ(Xterm256ForPcColor(15), 231);
}

}  // namespace
}  // namespace velmora

// The character set chosen for a terminal, and what each PC code becomes in it.
#include "console/ansi/charset.h"

#include <gtest/gtest.h>

namespace velmora::terminal {
namespace {

// It accepts every code point as wide enough, so the glyph a table picks depends on the character
// set and the line-drawing string alone.
bool AnyWidth(char32_t) { return true; }

TEST(TerminalCharset, ChosenFromTheTerminalThenTheLocale) {
  struct Case {
    const char* term;
    const char* codeset;
    Charset expected;
  };
  // A PC console's terminal name wins over the locale: "ansi" gives Cp437 even with an ASCII
  // codeset. Other names leave it to the codeset, so "pc-ansi" with UTF-8 stays Utf8 and "xterm"
  // with CP437 becomes Cp437. A codeset that is neither, such as ISO-8859-1, ends as Ascii.
  const Case cases[] = {
      {"pcansi", "UTF-8", Charset::Cp437},         {"ansi", "ANSI_X3.4-1968", Charset::Cp437},
      {"cons25", "UTF-8", Charset::Cp437},         {"syncterm", "UTF-8", Charset::Cp437},
      {"pcansi-25", "UTF-8", Charset::Cp437},      {"ansi.sys", "UTF-8", Charset::Cp437},
      {"pc3", "UTF-8", Charset::Cp437},            {"pc-ansi", "UTF-8", Charset::Utf8},
      {"xterm-256color", "IBM437", Charset::Cp437}, {"xterm", "CP437", Charset::Cp437},
      {"xterm-256color", "UTF-8", Charset::Utf8},  {"linux", "utf8", Charset::Utf8},
      {"xterm", "ANSI_X3.4-1968", Charset::Ascii}, {"screen", "ISO-8859-1", Charset::Ascii},
      {"vt100", "", Charset::Ascii},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseCharset(c.term, c.codeset), c.expected) << c.term << " " << c.codeset;
  EXPECT_EQ(ParseCharset("cp437"), Charset::Cp437);
  EXPECT_EQ(ParseCharset("UTF-8"), Charset::Utf8);
  EXPECT_EQ(ParseCharset("ascii"), Charset::Ascii);
  // An unknown name gives nullopt and not a default, which lets a caller refuse it, as door_demo
  // does for --charset.
  EXPECT_EQ(ParseCharset("latin1"), std::nullopt);
  EXPECT_EQ(ParseCharset(""), std::nullopt);
}

// One byte per glyph, but never one the terminal would act on.
TEST(TerminalCharset, Cp437SendsEachCodeAsItsByteWithStandInsForControls) {
  GlyphTable glyphs(Charset::Cp437, "", AnyWidth);
  for (int code : {1, 30, 31, 127, 179, 205, 219, 255}) {
    EXPECT_EQ(glyphs[code].bytes, std::string(1, char(code))) << code;
    EXPECT_FALSE(glyphs[code].alternate);
  }
  for (int code : {0, 7, 8, 9, 10, 12, 13, 27}) {
    ASSERT_EQ(glyphs[code].bytes.size(), 1u) << code;
    unsigned char stand_in = glyphs[code].bytes[0];
    EXPECT_TRUE(stand_in >= 32 || stand_in == 11 || stand_in == 14 || stand_in == 17) << code;
  }
  EXPECT_TRUE(glyphs.has_block());
}

TEST(TerminalCharset, Utf8SendsTheUnicodeGlyphOrAStandInWhereItIsWide) {
  GlyphTable glyphs(Charset::Utf8, "", AnyWidth);
  EXPECT_EQ(glyphs[201].bytes, "\u2554");
  EXPECT_EQ(glyphs[219].bytes, "\u2588");
  EXPECT_EQ(glyphs[1].bytes, "\u263A");
  EXPECT_TRUE(glyphs.has_block());
  // Code 201 is U+2554 and 219 is U+2588; both lie above the limit of 0x2500, so the frame falls
  // back to "+" and the block counts as absent.
  GlyphTable narrow(Charset::Utf8, "", [](char32_t c) { return c < 0x2500; });
  EXPECT_EQ(narrow[201].bytes, "+");
  EXPECT_FALSE(narrow.has_block());
}

// Frames, blocks and arrows from the terminal's line-drawing set where it
// has them (xterm's lacks the block and the arrows, screen's has them).
TEST(TerminalCharset, AsciiTakesTheLineDrawingSetItHas) {
  // Each pair is a VT100 line-drawing name and the byte that draws it. Only the second string has
  // entries for "0" (block), "-" (up arrow) and "." (down arrow).
  const std::string xterm = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  const std::string screen = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  GlyphTable in_xterm(Charset::Ascii, xterm, AnyWidth), in_screen(Charset::Ascii, screen, AnyWidth);
  struct Case {
    int code;
    std::string bytes;
    bool alternate;
  };
  // The set has single lines only, so the single corner 218 and the double corner 201 both become
  // "l". Where it has no glyph, a plain ASCII likeness is sent with alternate false: "^" for 30,
  // "e" for 130.
  const Case xterm_cases[] = {{218, "l", true}, {201, "l", true}, {205, "q", true}, {186, "x", true},
                              {217, "j", true}, {177, "a", true}, {30, "^", false},  {31, "v", false},
                              {65, "A", false}, {130, "e", false}};
  for (const Case& c : xterm_cases) {
    EXPECT_EQ(in_xterm[c.code].bytes, c.bytes) << c.code;
    EXPECT_EQ(in_xterm[c.code].alternate, c.alternate) << c.code;
  }
  EXPECT_FALSE(in_xterm.has_block());
  EXPECT_TRUE(in_screen.has_block());
  EXPECT_EQ(in_screen[219].bytes, "0");
  EXPECT_EQ(in_screen[30].bytes, "-");
  EXPECT_TRUE(in_screen[31].alternate);
  GlyphTable bare(Charset::Ascii, "", AnyWidth);
  EXPECT_EQ(bare[218].bytes, "+");
  EXPECT_FALSE(bare.has_block());
}

}  // namespace
}  // namespace velmora::terminal

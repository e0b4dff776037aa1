/*
 * Pins down how text and numbers turn into each other and how text is trimmed and put in upper
 * case. Each test feeds literal values to one function and compares the result, with no state
 * shared between tests. The cases sit mostly at the borders of a rule, where a standard library
 * call would often answer differently.
 */
#include <gtest/gtest.h>

#include "console/text_rules.h"

namespace velmora {
namespace {

TEST(TextRules, ReadNumberTakesTheNumberATextBeginsWith) {
  struct Case {
    const char* text;
    double value;
  };
  // Leading blanks are skipped but a tab is not, and a sign counts only directly before the
  // number, so "- 5" is 0. Reading stops at the first character that does not fit: "1e5" gives 1,
  // as exponents are not read.
  const Case cases[] = {
      {"+5", 5},          {"-14400", -14400},  {"9600.7", 9600.7}, {"19200bps", 19200},
      {" 14400", 14400},  {"   9600 ", 9600},  {"1e5", 1},         {"", 0},
      {"abc", 0},         {"bps19200", 0},     {"-", 0},           {".5", 0.5},
      {"12 - 8pm", 12},   {"\t9600", 0},       {"0024", 24},       {"- 5", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadNumber(c.text), c.value) << '"' << c.text << '"';
}

// The blank stands where a negative number has its minus sign.
TEST(TextRules, NumberTextGivesANonNegativeNumberOneLeadingBlank) {
  EXPECT_EQ(NumberText(0), " 0");
  EXPECT_EQ(NumberText(9600), " 9600");
  EXPECT_EQ(NumberText(-3), "-3");
}

TEST(TextRules, RoundHalfEvenSendsExactHalvesToTheEvenInteger) {
  // Halves are exact in binary, so these are true ties: 0.5 and 2.5 go down, 1.5 and 3.5 up.
  // 2.5001 is no tie and goes to the nearer 3.
  const std::pair<double, long> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {3.5, 4},
                                           {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                                           {2.5001, 3}, {-2.6, -3}, {7, 7}};
  for (auto [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

TEST(TextRules, TrimmingRemovesCode32Only) {
  EXPECT_EQ(TrimTrailingBlanks("Main Street   "), "Main Street");
  EXPECT_EQ(TrimTrailingBlanks("  lead"), "  lead");
  // The final tab ends the trimming at once, so the blank before it stays too.
  EXPECT_EQ(TrimTrailingBlanks("tab\t \t"), "tab\t \t");
  EXPECT_EQ(TrimTrailingBlanks("    "), "");
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimBlanks(""), "");
}

TEST(TextRules, UpperCaseChangesOnlyAToZ) {
  EXPECT_EQ(UpperCase("il"), "IL");
  // The signs are the direct neighbours of a to z and A to Z, where a range check off by one would
  // show.
  EXPECT_EQ(UpperCase("az`{@[ 09_"), "AZ`{@[ 09_");
  EXPECT_EQ(UpperCase("m\x81\x84\xa4"), "M\x81\x84\xa4");  // code page 437 letters stay
  EXPECT_EQ(UpperCase('q'), 'Q');
  EXPECT_EQ(UpperCase('\xe1'), '\xe1');
}

}  // namespace
}  // namespace velmora

/*
 * Feeds ProbeReader the bytes a terminal might send and checks that cursor reports come out as row
 * and column while the other bytes keep their order. Reads go in through Feed, and Finish marks
 * the end before the results are taken. The second test turns such reports into a character set
 * and a window size, and fixes the request that asks for them.
 */
#include "console/door/caller_probe.h"

#include <gtest/gtest.h>

namespace velmora::door {
namespace {

struct Split {
  const char* name;
  std::vector<std::string> reads;
  std::vector<std::pair<int, int>> reports;
  std::string other;
};

// Answers are taken out wherever the reads split them; everything else,
// keys typed meanwhile and escape sequences that are no answer, stays.
TEST(ProbeReader, TakesOutCursorReportsAndKeepsTheRest) {
  const Split cases[] = {
      {"two answers in one read", {"\x1b[1;4R\x1b[25;80R"}, {{1, 4}, {25, 80}}, ""},
      {"split in every place", {"\x1b", "[2", "4;", "8", "0R"}, {{24, 80}}, ""},
      {"keys around them", {"a\x1b[1;1Rb\x1b[A", "\r"}, {{1, 1}}, "ab\x1b[A\r"},
      {"a modified key is no answer", {"\x1b[1;5A\x1b[3~"}, {}, "\x1b[1;5A\x1b[3~"},
      {"esc then an answer", {"\x1b\x1b[9;9R"}, {{9, 9}}, "\x1b"},
      {"missing column", {"\x1b[5R"}, {}, "\x1b[5R"},
      {"unfinished at the end", {"\x1b[25;8"}, {}, "\x1b[25;8"},
  };
  for (const Split& c : cases) {
    ProbeReader reader;
    for (const std::string& bytes : c.reads) reader.Feed(bytes);
    // Until this call "\x1b[25;8" could still grow into an answer; after it, those bytes must come
    // back through TakeOther.
    reader.Finish();
    std::vector<std::pair<int, int>> reports;
    for (CursorReport r : reader.reports()) reports.emplace_back(r.row, r.column);
    EXPECT_EQ(reports, c.reports) << c.name;
    EXPECT_EQ(reader.TakeOther(), c.other) << c.name;
  }
}

TEST(Probe, CharsetAndSizeFromTheAnswers) {
  // The probe prints the three bytes EF BB BF from column 1. UTF-8 reads them as one character of
  // no width or one cell, leaving column 1 or 2; CP437 draws three glyphs and reaches column 4.
  EXPECT_EQ(CharsetFromReport({7, 1}), terminal::Charset::Utf8);
  EXPECT_EQ(CharsetFromReport({7, 2}), terminal::Charset::Utf8);
  EXPECT_EQ(CharsetFromReport({7, 4}), terminal::Charset::Cp437);
  WindowSize size = SizeFromReport({24, 80});
  EXPECT_EQ(size.rows, 24);
  EXPECT_EQ(size.columns, 80);
  EXPECT_FALSE(SizeFromReport({999, 999}).known());  // a terminal that does not stop at its edges
  EXPECT_FALSE(SizeFromReport({0, 80}).known());
  // The carriage return fixes the starting column for the first report; the move to 999;999 relies
  // on the terminal stopping at its last cell, which the second report then gives as the size.
  EXPECT_EQ(ProbeRequest(true, true), "\r\xEF\xBB\xBF\x1b[6n\x1b[999;999H\x1b[6n");
}

}  // namespace
}  // namespace velmora::door

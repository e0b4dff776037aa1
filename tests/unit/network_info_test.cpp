/*
 * Checks how the bytes of NETWORK.INF become lines of exactly 56 characters, and how the file is
 * found, refused or created. The first tests work on bytes in memory, passed whole to
 * NetworkInfoLines or piecewise to NetworkInfoText, which must agree. The others use real files in
 * a scratch directory, where ReadNetworkInfo reports failure by an exception and CreateNetworkInfo
 * writes a notice only if the name is free.
 */
#include <gtest/gtest.h>

#include "console/runtime_failure.h"
#include "tests/unit/program_harness.h"
#include "velmora/network_info.h"

namespace velmora {
namespace {

std::string Padded(std::string line) {
  line.resize(56, ' ');
  return line;
}

TEST(NetworkInfoLines, LineEndsEndOfTextAndControlCharacters) {
  using Lines = std::vector<std::string>;
  // Built by count, because a string made from a literal would stop at the NUL.
  const std::string zero(1, '\0');
  // CR LF or a lone LF ends a line, while a CR without LF stays in the text: "a\r\r\n" gives
  // "a\r". Byte 0x1A ends the text, and a line it cuts short still counts, but an empty rest does
  // not. One literal is split after \x1A because the "af" of "after" would be read as more hex
  // digits.
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"\x1A", {}},
      {"\x1A" "after the end\r\n", {}},
      {"one", {"one"}},
      {"one\r\n", {"one"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"\r\n\r\n", {"", ""}},
      {"\n", {""}},
      {"a\rb\r\n", {"a\rb"}},
      {"a\r", {"a\r"}},
      {"a\r\r\n", {"a\r"}},
      {"a\r\x1A", {"a\r"}},
      {"one\r\n\x1A\r\nhidden", {"one"}},
      {"one\x1Ahidden", {"one"}},
      {"\ttab\x01\x7F" + zero + "\xDB\xFF", {"\ttab\x01\x7F" + zero + "\xDB\xFF"}},
  };
  for (const Case& c : cases) {
    Lines expected;
    for (const std::string& line : c.lines) expected.push_back(Padded(line));
    EXPECT_EQ(NetworkInfoLines(c.bytes), expected) << testing::PrintToString(c.bytes);
    // The same bytes as a file hands them over: in pieces, here one at a time.
    NetworkInfoText text;
    // CR and LF arrive in separate calls here, so a CR must be held until the next byte or the end
    // decides what it is. Take returns false once it wants no more.
    for (char byte : c.bytes)
      if (!text.Take(std::string_view(&byte, 1))) break;
    EXPECT_EQ(text.Lines(), expected) << "byte by byte: " << testing::PrintToString(c.bytes);
  }
}

TEST(NetworkInfoLines, LinesAreCutOrPaddedTo56) {
  std::string long_line;
  // The 100 characters lose their last 44; the count of three lines shows that the rest is not
  // wrapped onto a new line.
  for (int i = 0; i < 100; ++i) long_line += char('A' + i % 26);
  auto lines = NetworkInfoLines(long_line + "\r\nshort\r\n" + std::string(56, 'x') + "\r\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], long_line.substr(0, 56));
  EXPECT_EQ(lines[1], "short" + std::string(51, ' '));
  EXPECT_EQ(lines[2], std::string(56, 'x'));
}

TEST(NetworkInfoLines, AtMost1170Lines) {
  EXPECT_EQ(NetworkInfoLines(NumberedLines(1170)).size(), 1170u);
  auto lines = NetworkInfoLines(NumberedLines(2000));
  ASSERT_EQ(lines.size(), 1170u);
  EXPECT_EQ(lines.back(), Padded("Line 1170"));
  EXPECT_EQ(NetworkInfoLines(NumberedLines(1170) + "one more").size(), 1170u);
}

class NetworkInfoFile : public ::testing::Test {
 protected:
  // Made anew for each test; the relative file names below refer to it.
  ScratchDirectory directory;
};

TEST_F(NetworkInfoFile, ExactNameFirstThenAnyCase) {
  WriteFile("network.inf", "lower case\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("lower case")});
  // Both spellings now exist, and the exact one must win.
  WriteFile("NETWORK.INF", "exact\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("exact")});
  fs::remove("NETWORK.INF");
  fs::remove("network.inf");
  WriteFile("Network.Inf", "mixed\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("mixed")});
  // A name that is only the start of the right one must not match, just as the longer NETWORK.INFO
  // must not in the next test.
  WriteFile("NETWORK.IN", "not this one\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("mixed")});
}

TEST_F(NetworkInfoFile, MissingFileIsFileNotFound) {
  WriteFile("NETWORK.INFO", "a longer name\r\n");
  auto failure = FailureOf(ReadNetworkInfo);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kFileNotFound);
  EXPECT_EQ(failure->where(), "reading NETWORK.INF");
}

TEST_F(NetworkInfoFile, DirectoryIsRefusedAndLeftAsItWas) {
  fs::create_directory("NETWORK.INF");
  auto failure = FailureOf(ReadNetworkInfo);
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->what(), "Path/File access error (75) reading NETWORK.INF: not a regular file");
  EXPECT_TRUE(fs::is_directory("NETWORK.INF") && fs::is_empty("NETWORK.INF"));
}

// Lines far longer than shown, in files of any size below 1170 lines, are
// all read; from line 1171 on nothing is.
TEST_F(NetworkInfoFile, LongLinesAreReadWhateverTheFileSize) {
  // The expected count is capped at 1170, so the case of 1171 lines checks the cut and the last
  // case checks two lines of 8 MiB each.
  struct Case {
    size_t lines, length;
    size_t read;
  } cases[] = {{1000, 1200, 1000}, {1169, 2000, 1169}, {1171, 1200, 1170}, {2, 8 << 20, 2}};
  for (const Case& c : cases) {
    std::string text;
    for (size_t k = 1; k <= c.lines; ++k) {
      std::string line = "Line " + std::to_string(k) + " ";
      line.resize(c.length, char('a' + k % 26));
      text += line + "\r\n";
    }
    WriteFile("NETWORK.INF", text);
    auto lines = ReadNetworkInfo();
    ASSERT_EQ(lines.size(), c.read) << c.lines << " lines of " << c.length;
    std::string last = "Line " + std::to_string(c.read) + " ";
    last.resize(56, char('a' + c.read % 26));
    EXPECT_EQ(lines.back(), last) << c.lines << " lines of " << c.length;
  }
}

// A name that appeared since the read found none (another instance's repair,
// say) is left as it is, and is no failure: the read that follows shows it.
TEST_F(NetworkInfoFile, RepairCreatesTheNoticeButNeverReplacesAName) {
  // The directory is still empty, so this call creates the file; the later one finds the name
  // taken.
  CreateNetworkInfo();
  EXPECT_EQ(ReadFile("NETWORK.INF"), "No NETWORK.INF file supplied!\r\n");
  WriteFile("NETWORK.INF", "the network's own text\r\n");
  EXPECT_NO_THROW(CreateNetworkInfo());
  EXPECT_EQ(ReadFile("NETWORK.INF"), "the network's own text\r\n");
}

}  // namespace
}  // namespace velmora

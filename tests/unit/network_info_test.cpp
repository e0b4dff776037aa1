#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <optional>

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
  const std::string zero(1, '\0');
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
    for (char byte : c.bytes)
      if (!text.Take(std::string_view(&byte, 1))) break;
    EXPECT_EQ(text.Lines(), expected) << "byte by byte: " << testing::PrintToString(c.bytes);
  }
}

TEST(NetworkInfoLines, LinesAreCutOrPaddedTo56) {
  std::string long_line;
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

std::optional<RuntimeFailure> ReadFailure() {
  try {
    ReadNetworkInfo();
  } catch (const RuntimeFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

class NetworkInfoFile : public ::testing::Test {
 protected:
  ScratchDirectory directory;
};

TEST_F(NetworkInfoFile, ExactNameFirstThenAnyCase) {
  WriteFile("network.inf", "lower case\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("lower case")});
  WriteFile("NETWORK.INF", "exact\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("exact")});
  fs::remove("NETWORK.INF");
  fs::remove("network.inf");
  WriteFile("Network.Inf", "mixed\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("mixed")});
  WriteFile("NETWORK.IN", "not this one\r\n");
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{Padded("mixed")});
}

TEST_F(NetworkInfoFile, MissingFileIsFileNotFound) {
  WriteFile("NETWORK.INFO", "a longer name\r\n");
  auto failure = ReadFailure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->number(), kFileNotFound);
  EXPECT_EQ(failure->where(), "reading NETWORK.INF");
}

// Each is refused before it is opened, with what is wrong with it, and left
// as it was; no repair is tried.
TEST_F(NetworkInfoFile, WhatIsNoReadableFileIsRefusedNamingWhatIsWrong) {
  const std::string not_regular = "Path/File access error (75) reading NETWORK.INF: not a regular file";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<bool()> unchanged;
    std::string what;
  } cases[] = {
      {"directory", [] { fs::create_directory("NETWORK.INF"); },
       [] { return fs::is_directory("NETWORK.INF") && fs::is_empty("NETWORK.INF"); }, not_regular},
      // Opening a FIFO with no writer for reading would block.
      {"fifo", [] { ASSERT_EQ(mkfifo("NETWORK.INF", 0644), 0); },
       [] { return fs::is_fifo("NETWORK.INF"); }, not_regular},
      {"socket", [] { ASSERT_EQ(mknod("NETWORK.INF", S_IFSOCK | 0644, 0), 0); },
       [] { return fs::is_socket("NETWORK.INF"); }, not_regular},
      {"device", [] { fs::create_symlink("/dev/zero", "network.inf"); },
       [] { return fs::read_symlink("network.inf") == "/dev/zero"; },
       "Path/File access error (75) reading network.inf: not a regular file"},
      {"dangling link", [] { fs::create_symlink("elsewhere/gone.txt", "NETWORK.INF"); },
       [] { return fs::read_symlink("NETWORK.INF") == "elsewhere/gone.txt"; },
       "Path/File access error (75) reading NETWORK.INF: a symbolic link to a missing file"},
  };
  for (const Case& c : cases) {
    c.make();
    auto failure = ReadFailure();
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->what(), c.what) << c.name;
    EXPECT_TRUE(c.unchanged()) << c.name;
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << c.name;
    for (const auto& entry : fs::directory_iterator(".")) fs::remove_all(entry.path());
  }
}

TEST_F(NetworkInfoFile, RemovedCurrentDirectoryIsNamed) {
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(directory.path() / "gone");
  auto failure = ReadFailure();
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->what(),
               "Path/File access error (75) reading NETWORK.INF: the current directory no longer exists");
}

// Root reads every file, so the reading runs in a child without privileges.
TEST_F(NetworkInfoFile, FileWithoutReadPermissionIsRefused) {
  WriteFile("NETWORK.INF", "secret\r\n");
  fs::permissions("NETWORK.INF", fs::perms::owner_write);
  fs::permissions(".", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  auto read_as_nobody = [] {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(1);
    try {
      ReadNetworkInfo();
    } catch (const RuntimeFailure& failure) {
      std::_Exit(failure.number() == kPermissionDenied && failure.where() == "reading NETWORK.INF"
                     ? 70
                     : 2);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(read_as_nobody(), testing::ExitedWithCode(70), "");
  EXPECT_EQ(ReadFile("NETWORK.INF"), "secret\r\n");
}

// Lines far longer than shown, in files of any size below 1170 lines, are
// all read; from line 1171 on nothing is.
TEST_F(NetworkInfoFile, LongLinesAreReadWhateverTheFileSize) {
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

TEST_F(NetworkInfoFile, AnEndlessLineIsReadInBoundedMemoryAndTime) {
  // A sparse file of 1 TiB, one line of NULs after the first: it would fit
  // in no memory, and reading every byte would not end soon.
  WriteFile("NETWORK.INF", "huge\r\n");
  std::error_code error;
  fs::resize_file("NETWORK.INF", std::uintmax_t(1) << 40, error);
  if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
  auto lines = ReadNetworkInfo();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], Padded("huge"));
  EXPECT_EQ(lines[1], std::string(56, '\0'));
  EXPECT_EQ(fs::file_size("NETWORK.INF"), std::uintmax_t(1) << 40);

  // Whatever follows the hole is read too.
  std::ofstream(fs::path("NETWORK.INF"), std::ios::binary | std::ios::app) << "\r\nafter the hole\r\n";
  lines = ReadNetworkInfo();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], Padded("after the hole"));
}

// A name that appeared since the read found none (another instance's repair,
// say) is left as it is, and is no failure: the read that follows shows it.
TEST_F(NetworkInfoFile, RepairCreatesTheNoticeButNeverReplacesAName) {
  CreateNetworkInfo();
  EXPECT_EQ(ReadFile("NETWORK.INF"), "No NETWORK.INF file supplied!\r\n");
  WriteFile("NETWORK.INF", "the network's own text\r\n");
  EXPECT_NO_THROW(CreateNetworkInfo());
  EXPECT_EQ(ReadFile("NETWORK.INF"), "the network's own text\r\n");

  // A dangling link is not followed to create its target.
  fs::remove("NETWORK.INF");
  fs::create_symlink("elsewhere.txt", "NETWORK.INF");
  EXPECT_NO_THROW(CreateNetworkInfo());
  EXPECT_EQ(fs::read_symlink("NETWORK.INF"), "elsewhere.txt");
  EXPECT_FALSE(fs::exists("elsewhere.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

// In a child: the limit would end this process by SIGXFSZ.
TEST_F(NetworkInfoFile, RepairUnderAFileSizeLimitIsDiskFullAndLeavesNoFile) {
  auto repair_limited = [] {
    rlimit limit{10, 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(1);
    try {
      CreateNetworkInfo();
    } catch (const RuntimeFailure& failure) {
      std::_Exit(std::string(failure.what()) == "Disk full (61) writing NETWORK.INF" ? 61 : 2);
    }
    std::_Exit(0);
  };
  EXPECT_EXIT(repair_limited(), testing::ExitedWithCode(61), "");
  EXPECT_TRUE(fs::is_empty(".")) << "a partial NETWORK.INF or a temporary file stayed";
}

}  // namespace
}  // namespace velmora

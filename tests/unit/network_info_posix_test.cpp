// NETWORK.INF as only POSIX systems have it: special files, links,
// permissions, sparse files and file-size limits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/runtime_failure.h"
#include "tests/unit/program_harness.h"
#include "velmora/network_info.h"

namespace velmora {
namespace {

std::string Padded(std::string line) {
  line.resize(56, ' ');
  return line;
}

class NetworkInfoFile : public ::testing::Test {
 protected:
  ScratchDirectory directory;
};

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
    auto failure = FailureOf(ReadNetworkInfo);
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
  auto failure = FailureOf(ReadNetworkInfo);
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
  fs::permissions("NETWORK.INF", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile("NETWORK.INF"), "secret\r\n");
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

// A dangling link is not followed to create its target.
TEST_F(NetworkInfoFile, RepairLeavesADanglingLinkAsItIs) {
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

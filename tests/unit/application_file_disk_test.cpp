// Saving on a real directory: every failure leaves the old file as it was and
// no temporary file behind.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include "tests/unit/application_file_harness.h"

namespace velmora {
namespace {

TEST_F(ApplicationFileOnDisk, ReplacesAnOldFileByTheCompleteNewOne) {
  WriteFile("Smith.APP", kOldBytes + std::string(5000, 'x'));
  SaveApplication();
  EXPECT_EQ(ReadFile("Smith.APP"), ApplicationFileText(Application));
  EXPECT_EQ(Entries("."), std::set<std::string>{"Smith.APP"});
}

TEST_F(ApplicationFileOnDisk, DirectoryInTheWayIsAPathFileAccessError) {
  fs::create_directory("Smith.APP");
  WriteFile("Smith.APP/inside.txt", kOldBytes);
  std::optional<RuntimeFailure> failure = FailureOf(SaveApplication);
  ASSERT_TRUE(failure) << "the save reported success";
  EXPECT_EQ(failure->number(), kPathFileAccessError);
  EXPECT_STREQ(failure->what(), "Path/File access error (75) writing Smith.APP");
  EXPECT_TRUE(fs::is_directory("Smith.APP"));
  EXPECT_EQ(ReadFile("Smith.APP/inside.txt"), kOldBytes);
  EXPECT_EQ(Entries("."), std::set<std::string>{"Smith.APP"});
}

TEST_F(ApplicationFileOnDisk, BadFileNameWritesNothing) {
  Application[2] = "../Smith";
  std::optional<RuntimeFailure> failure = FailureOf(SaveApplication);
  ASSERT_TRUE(failure) << "the save reported success";
  EXPECT_EQ(failure->number(), kBadFileName);
  EXPECT_STREQ(failure->what(), "Bad file name (64) writing ../Smith.APP");
  EXPECT_TRUE(Entries(".").empty());
  EXPECT_EQ(Entries(directory.path()), std::set<std::string>{"app"});
}

// Another user of a shared directory who makes the temporary names this
// process could be expected to use blocks no save, and loses nothing.
TEST_F(ApplicationFileOnDisk, ForeseeableTemporaryNamesTakenByAnotherBlockNothing) {
  std::set<std::string> planted;
  for (int n = 1; n <= 1000; ++n) {
    std::string name = ".velmora-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp";
    WriteFile(name, kOldBytes);
    planted.insert(name);
  }
  WriteFile("Smith.APP", kOldBytes);
  SaveApplication();
  EXPECT_EQ(ReadFile("Smith.APP"), ApplicationFileText(Application));
  std::set<std::string> expected = planted;
  expected.insert("Smith.APP");
  EXPECT_EQ(Entries("."), expected);
  for (const std::string& name : planted) ASSERT_EQ(ReadFile(name), kOldBytes) << name;
}

}  // namespace
}  // namespace velmora

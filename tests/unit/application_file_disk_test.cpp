// Saving on a real directory: every failure leaves the old file as it was and
// no temporary file behind.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace velmora

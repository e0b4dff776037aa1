// What only Windows does with the program's files: names held open without
// sharing, names it refuses or takes for devices, names in UTF-16, and any
// case for NETWORK.INF.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/unit/application_file_harness.h"
#include "velmora/file_replace.h"
#include "velmora/network_info.h"

namespace velmora {
namespace {

// The names in the current directory as Windows has them.
std::set<std::wstring> WideEntries() {
  std::set<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().wstring());
  return names;
}

using WindowsFiles = ApplicationFileOnDisk;

TEST_F(WindowsFiles, FileHeldOpenWithoutSharingIsNotReplaced) {
  WriteFile("Smith.APP", kOldBytes);
  // Share mode 0 makes Windows refuse every other open of the file until this handle is closed.
  HANDLE held = CreateFileW(L"Smith.APP", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  auto failure = FailureOf(SaveApplication);
  // Closed before the first assertion, since an ASSERT that fails returns at once and would leave
  // the handle open, and since ReadFile below must be able to open the file.
  CloseHandle(held);
  ASSERT_TRUE(failure) << "replaced a file held open without sharing";
  EXPECT_STREQ(failure->what(), "Permission denied (70) writing Smith.APP");
  EXPECT_EQ(ReadFile("Smith.APP"), kOldBytes);
  EXPECT_EQ(Entries("."), std::set<std::string>{"Smith.APP"});
  // The same save succeeds once the handle is gone, which shows that sharing alone caused the
  // failure.
  SaveApplication();
  EXPECT_EQ(ReadFile("Smith.APP"), ApplicationFileText(Application));
}

TEST_F(WindowsFiles, NameWindowsRefusesOrReservesWritesNothing) {
  // Each pair is the last name and the file name the message shows: .APP is appended, and the
  // control character \x01 appears as a question mark. Device names count in any case, and also
  // with a blank or an extension after them, as in "aux .x".
  const std::pair<std::string, std::string> cases[] = {
      {"CON", "CON.APP"},         {"nul", "nul.APP"},           {"Com1", "Com1.APP"},
      {"LPT9", "LPT9.APP"},       {"aux .x", "aux .x.APP"},     {"a<b", "a<b.APP"},
      {"C:Smith", "C:Smith.APP"}, {"..\\Smith", "..\\Smith.APP"}, {"what?", "what?.APP"},
      {"a\x01" "b", "a?b.APP"},
  };
  for (const auto& [last_name, shown] : cases) {
    Application[2] = last_name;
    auto failure = FailureOf(SaveApplication);
    ASSERT_TRUE(failure) << last_name << " was saved";
    EXPECT_EQ(failure->what(), "Bad file name (64) writing " + shown);
    EXPECT_TRUE(Entries(".").empty()) << last_name;
    // A name such as ..\Smith could land outside the current directory, so the harness's directory
    // must still hold app alone.
    EXPECT_EQ(Entries(directory.path()), std::set<std::string>{"app"}) << last_name;
  }
}

TEST_F(WindowsFiles, Cp437LastNameGivesItsUtf16FileName) {
  Application[2] = "M\x81ller";  // u with diaeresis
  SaveApplication();
  EXPECT_EQ(WideEntries(), std::set<std::wstring>{L"M\u00FCller.APP"});
  EXPECT_EQ(ReadFile(fs::path(L"M\u00FCller.APP")), ApplicationFileText(Application));
  Application[2] = "\x8E\x99\x9A\xE1";
  SaveApplication();
  // Looked up rather than compared as a whole set, because the file of the first save is still
  // there.
  EXPECT_TRUE(WideEntries().count(L"\u00C4\u00D6\u00DC\u00DF.APP"));
}

TEST_F(WindowsFiles, CreateNewFileRefusesANameInAnyCase) {
  EXPECT_TRUE(CreateNewFile("NEW.TXT", "first\r\n"));
  EXPECT_FALSE(CreateNewFile("NEW.TXT", "second\r\n"));
  EXPECT_FALSE(CreateNewFile("new.txt", "third\r\n"));
  EXPECT_EQ(ReadFile("NEW.TXT"), "first\r\n");
  // A directory holds its name against a new file just as a file does, and nothing may be put
  // inside it.
  fs::create_directory("DIR.TXT");
  EXPECT_FALSE(CreateNewFile("dir.txt", "fourth\r\n"));
  EXPECT_TRUE(fs::is_empty("DIR.TXT"));
  EXPECT_EQ(Entries("."), (std::set<std::string>{"DIR.TXT", "NEW.TXT"}));
}

TEST_F(WindowsFiles, NetworkInfoInAnotherCaseIsReadAndNotRepaired) {
  WriteFile("network.Inf", "lower case\r\n");
  // The 10 characters read come back padded with 46 blanks to 56.
  EXPECT_EQ(ReadNetworkInfo(), std::vector<std::string>{"lower case" + std::string(46, ' ')});
  CreateNetworkInfo();
  // A search that minded case would miss network.Inf and make a second file or overwrite this one.
  EXPECT_EQ(Entries("."), std::set<std::string>{"network.Inf"});
  EXPECT_EQ(ReadFile("network.Inf"), "lower case\r\n");
  fs::remove("network.Inf");
  fs::create_directory("Network.inf");
  auto failure = FailureOf(ReadNetworkInfo);
  ASSERT_TRUE(failure);
  // The message gives the fixed name NETWORK.INF, not the spelling found on disk.
  EXPECT_STREQ(failure->what(), "Path/File access error (75) reading NETWORK.INF: not a regular file");
  EXPECT_TRUE(fs::is_directory("Network.inf"));
}

}  // namespace
}  // namespace velmora

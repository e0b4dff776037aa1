// The Windows file code on a real directory: saving replaces completely or
// not at all, refused names write nothing, and names are UTF-16 from code
// page 437.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "console/runtime_failure.h"
#include "velmora/application.h"
#include "velmora/file_replace.h"
#include "velmora/network_info.h"
#include "velmora/save_application.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const std::string kOldBytes = "the old application, which must survive\r\n";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.flush()) << path;
}

std::set<std::wstring> Entries() {
  std::set<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().wstring());
  return names;
}

template <typename Operation>
std::optional<RuntimeFailure> FailureOf(Operation operation) {
  try {
    operation();
  } catch (const RuntimeFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = fs::current_path();
    directory_ = fs::temp_directory_path() /
                 ("velmora-files-" + std::to_string(GetCurrentProcessId()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    fs::current_path(directory_);
    ClearApplication();
    Application[1] = "John";
    Application[2] = "Smith";
    Application[13] = "The_Board";
  }
  void TearDown() override {
    fs::current_path(original_);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  fs::path original_;
  fs::path directory_;
};

TEST_F(WindowsFiles, SaveReplacesTheOldFileByTheCompleteNewOne) {
  WriteFile("Smith.APP", kOldBytes + std::string(5000, 'x'));
  SaveApplication();
  EXPECT_EQ(ReadFile("Smith.APP"), ApplicationFileText(Application));
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"Smith.APP"});
}

// Each failure leaves what had the name as it was and no temporary file.
TEST_F(WindowsFiles, FailedReplaceKeepsTheOldFile) {
  fs::create_directory("Smith.APP");
  WriteFile("Smith.APP/inside.txt", kOldBytes);
  auto failure = FailureOf(SaveApplication);
  ASSERT_TRUE(failure) << "saved over a directory";
  EXPECT_STREQ(failure->what(), "Path/File access error (75) writing Smith.APP");
  EXPECT_EQ(ReadFile("Smith.APP/inside.txt"), kOldBytes);
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"Smith.APP"});
  fs::remove_all("Smith.APP");

  // Open elsewhere without sharing: it cannot be replaced while it is.
  WriteFile("Smith.APP", kOldBytes);
  HANDLE held = CreateFileW(L"Smith.APP", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  failure = FailureOf(SaveApplication);
  CloseHandle(held);
  ASSERT_TRUE(failure) << "replaced a file held open without sharing";
  EXPECT_STREQ(failure->what(), "Permission denied (70) writing Smith.APP");
  EXPECT_EQ(ReadFile("Smith.APP"), kOldBytes);
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"Smith.APP"});
}

TEST_F(WindowsFiles, NameWindowsRefusesOrReservesWritesNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"CON", "CON.APP"},           {"nul", "nul.APP"},         {"Com1", "Com1.APP"},
      {"LPT9", "LPT9.APP"},         {"aux .x", "aux .x.APP"},   {"a<b", "a<b.APP"},
      {"C:Smith", "C:Smith.APP"},   {"..\\Smith", "..\\Smith.APP"}, {"what?", "what?.APP"},
      {"a\x01" "b", "a?b.APP"},
  };
  for (const auto& [last_name, shown] : cases) {
    Application[2] = last_name;
    auto failure = FailureOf(SaveApplication);
    ASSERT_TRUE(failure) << last_name << " was saved";
    EXPECT_EQ(failure->what(), "Bad file name (64) writing " + shown);
    EXPECT_TRUE(Entries().empty()) << last_name;
    EXPECT_FALSE(fs::exists(directory_.parent_path() / "Smith.APP")) << last_name;
  }
}

TEST_F(WindowsFiles, Cp437LastNameGivesItsUtf16FileName) {
  Application[2] = "M\x81ller";  // u with diaeresis
  SaveApplication();
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"M\u00FCller.APP"});
  EXPECT_EQ(ReadFile(fs::path(L"M\u00FCller.APP")), ApplicationFileText(Application));
  Application[2] = "\x8E\x99\x9A\xE1";
  SaveApplication();
  EXPECT_TRUE(Entries().count(L"\u00C4\u00D6\u00DC\u00DF.APP"));
}

TEST_F(WindowsFiles, CreateNewFileNeverReplacesAName) {
  EXPECT_TRUE(CreateNewFile("NEW.TXT", "first\r\n"));
  EXPECT_FALSE(CreateNewFile("NEW.TXT", "second\r\n"));
  EXPECT_FALSE(CreateNewFile("new.txt", "third\r\n"));
  EXPECT_EQ(ReadFile("NEW.TXT"), "first\r\n");
  fs::create_directory("DIR.TXT");
  EXPECT_FALSE(CreateNewFile("DIR.TXT", "fourth\r\n"));
  EXPECT_TRUE(fs::is_empty("DIR.TXT"));
  EXPECT_EQ(Entries(), (std::set<std::wstring>{L"DIR.TXT", L"NEW.TXT"}));
}

TEST_F(WindowsFiles, NetworkInfoIsFoundInAnyCaseAndCreatedWhenMissing) {
  auto failure = FailureOf(ReadNetworkInfo);
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->what(), "File not found (53) reading NETWORK.INF");
  CreateNetworkInfo();
  EXPECT_EQ(ReadFile("NETWORK.INF"), "No NETWORK.INF file supplied!\r\n");
  fs::remove("NETWORK.INF");

  WriteFile("network.Inf", "lower case\r\n" + std::string(100, 'x') + "\x1A" "hidden");
  std::vector<std::string> lines = ReadNetworkInfo();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "lower case" + std::string(46, ' '));
  EXPECT_EQ(lines[1], std::string(56, 'x'));
  CreateNetworkInfo();
  EXPECT_EQ(Entries(), std::set<std::wstring>{L"network.Inf"});
}

TEST_F(WindowsFiles, DirectoryNamedNetworkInfoIsNotARegularFile) {
  fs::create_directory("Network.inf");
  auto failure = FailureOf(ReadNetworkInfo);
  ASSERT_TRUE(failure);
  EXPECT_STREQ(failure->what(), "Path/File access error (75) reading NETWORK.INF: not a regular file");
  EXPECT_TRUE(fs::is_directory("Network.inf"));
  EXPECT_TRUE(fs::is_empty("Network.inf"));
}

TEST_F(WindowsFiles, LongNetworkInfoIsReadInPieces) {
  std::string text;
  for (int k = 1; k <= 1200; ++k) text += "Line " + std::to_string(k) + std::string(300, '.') + "\r\n";
  WriteFile("NETWORK.INF", text);
  std::vector<std::string> lines = ReadNetworkInfo();
  ASSERT_EQ(lines.size(), 1170u);
  EXPECT_EQ(lines.back(), "Line 1170" + std::string(47, '.'));
}

}  // namespace
}  // namespace velmora

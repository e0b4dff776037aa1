// The velmora binary in a pseudo-terminal, with a NETWORK.INF that is missing
// or wrong in ways a hostile environment makes it: each run ends with the
// terminal restored and one line naming what failed, or shows the text.
#include <gtest/gtest.h>

#include "tests/e2e/velmora_faults.h"

namespace velmora::e2e {
namespace {

const std::string kNetworkInfo = "NETWORK.INF";

class VelmoraFileFaults : public VelmoraFaults {
 protected:
  void SetUp() override {
    VelmoraFaults::SetUp();
    fs::remove(directory / kNetworkInfo);
  }

  // Wide enough for the failure's line not to wrap.
  static constexpr int kRows = 26, kColumns = 120;

  TerminalOptions Options() const { return VelmoraSession::Options(kRows, kColumns); }

  // The program started by a shell that first runs `setup`.
  void StartAfter(const std::string& setup) {
    terminal.emplace(std::vector<std::string>{"/bin/sh", "-c", setup + " && exec \"$0\"", VELMORA_BINARY},
                     Options());
  }

  // Past the credit lines, the program ends with status 1 and `message`.
  void ExpectEndsAfterTheCredits(const std::string& message) {
    ASSERT_TRUE(Shows("Press Any Key to Continue"));
    terminal->Send(" ");
    auto status = terminal->WaitExit();
    ASSERT_TRUE(status.has_value()) << "still running\n" << terminal->ScreenText();
    EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status);
    ExpectRestored();
    EXPECT_TRUE(terminal->ScreenContains("velmora: " + message)) << terminal->ScreenText();
  }
};

// ulimit -f 0: the repair cannot write a byte.
TEST_F(VelmoraFileFaults, RepairUnderAFileSizeLimitEndsNamingItAndLeavesNoFile) {
  StartAfter("ulimit -f 0");
  ExpectEndsAfterTheCredits("Disk full (61) writing NETWORK.INF");
  EXPECT_TRUE(Entries(directory).empty());
}

// The stderr line after the terminal is restored says what is wrong, and
// nothing is created, changed or repaired.
TEST_F(VelmoraFileFaults, WhatCannotBeReadIsNamedAndLeftAsItWas) {
  const std::string refused = "Path/File access error (75) reading NETWORK.INF: ";
  fs::create_directory(directory / kNetworkInfo);
  Start(kRows, kColumns);
  ExpectEndsAfterTheCredits(refused + "not a regular file");
  EXPECT_TRUE(fs::is_directory(directory / kNetworkInfo));
  fs::remove(directory / kNetworkInfo);

  fs::create_symlink("gone.txt", directory / kNetworkInfo);
  Start(kRows, kColumns);
  ExpectEndsAfterTheCredits(refused + "a symbolic link to a missing file");
  EXPECT_EQ(fs::read_symlink(directory / kNetworkInfo), "gone.txt");
  EXPECT_EQ(Entries(directory), std::set<std::string>{kNetworkInfo});
  fs::remove(directory / kNetworkInfo);

  Start(kRows, kColumns);
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  fs::remove(directory);
  ExpectEndsAfterTheCredits(refused + "the current directory no longer exists");
}

// 1000 lines of 1200 characters, 1.2 MB: every one of them shows, in 67
// pages, each line cut to its first 56 characters.
TEST_F(VelmoraFileFaults, LongLinesAllShowPageByPage) {
  const int lines = 1000, page = 15;
  auto line = [](int k) { return "Line " + std::to_string(k) + " "; };
  {
    std::ofstream info(directory / kNetworkInfo, std::ios::binary);
    for (int k = 1; k <= lines; ++k) info << line(k) << std::string(1200 - line(k).size(), 'a') << "\r\n";
  }
  Start(kRows, kColumns);
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  for (int first = 1; first <= lines; first += page) {
    terminal->Send(" ");
    ASSERT_TRUE(terminal->WaitForText(line(first))) << terminal->ScreenText();
  }
  const std::string last = line(lines) + std::string(56 - line(lines).size(), 'a');
  const std::string screen = terminal->ScreenText();
  size_t at = screen.find(last);
  ASSERT_NE(at, std::string::npos) << screen;
  EXPECT_NE(screen[at + last.size()], 'a') << "cut after 56 characters\n" << screen;
  terminal->Send(" ");
  EXPECT_TRUE(Shows("Network Velmora"));
}

// Both find no NETWORK.INF at about the same moment and both repair it: the
// one that comes second shows the file the first made, never a part of it.
TEST_F(VelmoraFileFaults, TwoStartedTogetherWithoutTheFileBothShowTheNotice) {
  const std::string notice = "No NETWORK.INF file supplied!";
  int rounds = 10;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(directory / kNetworkInfo);
    Start(kRows, kColumns);
    std::optional<PtyTerminal> other;
    other.emplace(std::vector<std::string>{VELMORA_BINARY}, Options());
    ASSERT_TRUE(Shows("Press Any Key to Continue"));
    ASSERT_TRUE(other->WaitForText("Press Any Key to Continue"));
    other->Send(" ");
    terminal->Send(" ");
    for (PtyTerminal* each : {&*terminal, &*other}) {
      EXPECT_TRUE(each->WaitForText(notice)) << each->ScreenText();
      EXPECT_TRUE(each->running()) << each->ScreenText();
    }
    EXPECT_EQ(ReadFile(directory / kNetworkInfo), notice + "\r\n");
    EXPECT_EQ(Entries(directory), std::set<std::string>{kNetworkInfo});
  }
}

}  // namespace
}  // namespace velmora::e2e

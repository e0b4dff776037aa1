// velmora as a door, end to end, with this test as the BBS: a cooked
// pseudo-terminal with a DOOR32.SYS of comm type 0, an inherited raw telnet
// socket (socket_relay --telnet bbs), a socket the BBS has stripped of
// telnet already; and velmora --telnetd with socket_relay as the client.
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/door_session.h"

namespace velmora::e2e {
namespace {

using VelmoraDoor = DoorSession;

// Each way a BBS hands the caller over: the title and the menu answer keys,
// Enter moves one field on, and a hang-up ends the door with status 4 and
// the answers kept as the caller's draft.
TEST_F(VelmoraDoor, EachLinkRunsTheProgramAndKeepsADraftOnHangUp) {
  struct Link {
    const char* name;
    const char* comm_type;
    const char* handle;
    Command before;  // the relay in front of velmora, if any
    bool raw_telnet;
  } links[] = {
      {"cooked pty", "0", "-1", {}, false},
      {"raw telnet socket", "2", "5", {SOCKET_RELAY, "--telnet", "bbs", "--log", "", "--fd", "5"}, true},
      {"stripped socket", "2", "5", {SOCKET_RELAY, "--fd", "5"}, false},
  };
  for (Link& link : links) {
    SCOPED_TRACE(link.name);
    fs::remove_all(directory / "JOHNNY");
    Command command = link.before;
    if (link.raw_telnet) command[4] = Log();
    for (const std::string& word : {std::string(VELMORA_BINARY), std::string("--door"), WriteDoor32(link.comm_type, link.handle)})
      command.push_back(word);
    terminal.emplace(command, Caller());
    ASSERT_TRUE(PassTitleScreen());
    terminal->Send("\r");
    ASSERT_TRUE(Shows("First Name"));
    Field("John Paul");
    Field("Smith");
    ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(300)));
    if (link.before.empty())
      terminal->HangUp();
    else
      terminal->Send("\x1d");  // the relay closes the caller's side of the socket
    auto status = terminal->WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited && status->code == 4) << Describe(*status);
    std::string draft = ReadFile(directory / "JOHNNY" / "DRAFT.TXT");
    EXPECT_NE(draft.find("\r\nJohn Paul\r\nSmith\r\n"), std::string::npos) << testing::PrintToString(draft);
    if (link.raw_telnet) {
      std::string sent = ReadFile(Log());
      EXPECT_FALSE(sent.empty());
      EXPECT_EQ(sent.find('\xff'), std::string::npos) << "velmora sent a telnet byte";
    }
  }
}

TEST_F(VelmoraDoor, BadDropFileEndsWithStatus7NamingTheLine) {
  terminal.emplace(Command{VELMORA_BINARY, "--door", WriteDoor32("9", "-1")}, Caller());
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 7) << Describe(*status);
  EXPECT_TRUE(terminal->ScreenContains("line 1")) << terminal->ScreenText();
}

// Emulation 0 and a terminal that answers nothing: one plain line, status 7.
TEST_F(VelmoraDoor, CallerWithoutAnsiIsToldSo) {
  TerminalOptions options = Caller();
  options.emulate = false;
  terminal.emplace(Command{VELMORA_BINARY, "--door", WriteDoor32("0", "-1", "0")}, options);
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 7) << Describe(*status);
  EXPECT_NE(terminal->transcript().find("needs an ANSI terminal"), std::string::npos);
  EXPECT_EQ(terminal->transcript().find("Velmora"), std::string::npos);
}

// The telnet server: its negotiation, the page in rows 2-25 of the client's
// 80x24, and a whole application saved into a session folder of its own,
// the same file a save outside door mode makes.
TEST_F(VelmoraDoor, TelnetServerNegotiatesAndSavesIntoASessionFolder) {
  terminal.emplace(Command{SOCKET_RELAY, "--telnet", "client", "--log", Log(), "--stdio", VELMORA_BINARY, "--telnetd"},
                   Options(24));
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  EXPECT_EQ(terminal->Cell(2, 5).character, U'\u250c') << terminal->ScreenText();
  EXPECT_EQ(terminal->Cell(22, 5).character, U'\u2514') << terminal->ScreenText();
  std::string sent = ReadFile(Log());
  for (const char* request : {"\xff\xfb\x01", "\xff\xfb\x03", "\xff\xfd\x1f", "\xff\xfd\x18", "\xff\xfa\x18\x01\xff\xf0"})
    EXPECT_NE(sent.find(request), std::string::npos) << testing::PrintToString(std::string(request));
  ASSERT_TRUE(PassTitleScreen());
  ASSERT_TRUE(FillWholeForm());
  ASSERT_TRUE(SaveFromMenuAndLeave());
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  std::vector<fs::path> sessions;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().filename().string().starts_with("SESSION.")) sessions.push_back(entry.path());
  ASSERT_EQ(sessions.size(), 1u) << testing::PrintToString(Entries(directory));
  EXPECT_EQ(ReadFile(sessions[0] / "Smith.APP"), ReadFile(fs::path(FIXTURE_DIR) / "Smith.APP"));
  EXPECT_FALSE(fs::exists(sessions[0] / "DRAFT.TXT"));
}

// A client whose window changes mid-session reports the new size, and the
// page is shown anew for it: at 25 rows whole, at 24 rows from its row 2.
TEST_F(VelmoraDoor, TelnetServerRedrawsForANewWindowSize) {
  terminal.emplace(Command{SOCKET_RELAY, "--telnet", "client", "--stdio", VELMORA_BINARY, "--telnetd"}, Options(25));
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  auto corner_on = [&](int row) { return terminal->Cell(row, 5).character == U'\u250c'; };
  EXPECT_TRUE(corner_on(3)) << terminal->ScreenText();
  terminal->Resize(24, 80);
  EXPECT_TRUE(terminal->WaitFor([&] { return corner_on(2); })) << terminal->ScreenText();
  EXPECT_TRUE(terminal->WaitForText("Press Any Key to Continue"));
  terminal->Resize(25, 80);
  EXPECT_TRUE(terminal->WaitFor([&] { return corner_on(3) && !corner_on(2); })) << terminal->ScreenText();
}

// A hang-up at the title leaves nothing; one right behind the save key
// leaves the complete application or the answers as a draft, never a part
// of either, and never a temporary file.
TEST_F(VelmoraDoor, HangUpAtTheTitleOrDuringASaveLosesNothing) {
  terminal.emplace(Command{VELMORA_BINARY, "--door", WriteDoor32("0", "-1")}, Caller());
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  terminal->HangUp();
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 4) << Describe(*status);
  EXPECT_FALSE(fs::exists(directory / "JOHNNY" / "DRAFT.TXT"));

  const std::string fixture = ReadFile(fs::path(FIXTURE_DIR) / "Smith.APP");
  for (int run = 0; run < 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::remove_all(directory / "JOHNNY");
    terminal.emplace(Command{VELMORA_BINARY, "--door", WriteDoor32("0", "-1")}, Caller());
    ASSERT_TRUE(PassTitleScreen());
    ASSERT_TRUE(FillWholeForm());
    terminal->SendKey(VTERM_KEY_DOWN);
    ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(30)));
    terminal->Send("\r");
    // Not a wait for anything: the hang-up's moment moves across the save.
    if (run > 0) std::this_thread::sleep_for(std::chrono::microseconds(1 << (2 * run)));
    terminal->HangUp();
    status = terminal->WaitExit();
    ASSERT_TRUE(status);
    ASSERT_TRUE(status->exited) << Describe(*status);
    std::set<std::string> entries = Entries(directory / "JOHNNY");
    if (entries.contains("Smith.APP")) {
      EXPECT_EQ(ReadFile(directory / "JOHNNY" / "Smith.APP"), fixture);
      EXPECT_EQ(entries, std::set<std::string>{"Smith.APP"});
      EXPECT_EQ(status->code, 0);
    } else {
      EXPECT_EQ(entries, std::set<std::string>{"DRAFT.TXT"});
      EXPECT_EQ(status->code, 4);
    }
  }
}

}  // namespace
}  // namespace velmora::e2e

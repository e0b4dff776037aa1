// velmora's door mode of the Windows build under wine, on Winsock: the caller
// here listens (socket_relay --tcp) and door_socket_host.exe connects to it
// and runs door mode on that socket, as velmora.exe --door does on the
// socket a BBS hands over. The caller's screen is read through libvterm.
#include <set>
#include <string>

#include "tests/e2e/door_session.h"

namespace velmora::e2e {
namespace {

class WindowsDoor : public DoorSession {
 protected:
  void SetUp() override {
    DoorSession::SetUp();
    wait = Milliseconds(60000);  // wine's first start in a prefix brings up its services
  }
  std::string Output() const { return (directory / "door.out").string(); }
  // door_socket_host.exe under wine, behind the caller's relay.
  Command Host(const Command& relay_options = {}) {
    WriteDoor32("2", "0");  // line 2 is the host's socket
    Command command = {SOCKET_RELAY};
    command.insert(command.end(), relay_options.begin(), relay_options.end());
    for (const std::string& word : {std::string("--output"), Output(), std::string("--tcp"), std::string(WINE_RUN),
                                    std::string(WINE_PREFIX), std::string(DOOR_HOST), std::string("connect"),
                                    std::string("{port}"), std::string("DOOR32.SYS")})
      command.push_back(word);
    return command;
  }
  // PROGRAM ARGUMENTS under wine with no console, its output piped to the
  // terminal, then "status N": N its exit status.
  void RunPiped(const std::string& program, const std::string& arguments) {
    std::string command = std::string("'") + WINE_RUN + "' '" + WINE_PREFIX + "' '" + program + "' " + arguments +
                          " </dev/null 2>&1 | cat; echo \"status $?\"";
    terminal.emplace(Command{"/bin/bash", "-o", "pipefail", "-c", command}, Options(25, 80));
  }
  std::string SavedApplication(const Command& command) {
    fs::remove_all(directory / "JOHNNY");
    terminal.emplace(command, Caller());
    if (!PassTitleScreen() || !FillWholeForm() || !SaveFromMenuAndLeave()) return "(not saved)";
    auto status = terminal->WaitExit(wait);
    EXPECT_TRUE(status && status->exited && status->code == 0) << (status ? Describe(*status) : "still running")
                                                               << "\n" << ReadFile(Output());
    EXPECT_FALSE(fs::exists(directory / "JOHNNY" / "DRAFT.TXT"));
    return ReadFile(directory / "JOHNNY" / "Smith.APP");
  }
};

// The whole application typed through the Winsock line is saved as the Linux
// door saves it from the same keys, on a socket it inherits.
TEST_F(WindowsDoor, SavesTheApplicationTheLinuxDoorSaves) {
  std::string linux_saved =
      SavedApplication(Command{SOCKET_RELAY, "--fd", "5", VELMORA_BINARY, "--door", WriteDoor32("2", "5")});
  ASSERT_EQ(linux_saved, ReadFile(fs::path(FIXTURE_DIR) / "Smith.APP"));
  EXPECT_EQ(SavedApplication(Host()), linux_saved);
}

// A raw telnet socket from a BBS: its commands are dropped, nothing is
// negotiated, and a hang-up ends the door with status 4 and a draft.
TEST_F(WindowsDoor, HangUpOnARawTelnetSocketKeepsADraft) {
  terminal.emplace(Host({"--telnet", "bbs", "--log", Log()}), Caller());
  ASSERT_TRUE(PassTitleScreen()) << ReadFile(Output());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("John Paul");
  Field("Smith");
  ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(300)));
  terminal->Send("\x1d");  // the relay ends the caller's side
  auto status = terminal->WaitExit(wait);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 4) << Describe(*status) << "\n" << ReadFile(Output());
  std::string draft = ReadFile(directory / "JOHNNY" / "DRAFT.TXT");
  EXPECT_NE(draft.find("\r\nJohn Paul\r\nSmith\r\n"), std::string::npos) << testing::PrintToString(draft);
  std::string sent = ReadFile(Log());
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(sent.find('\xff'), std::string::npos) << "velmora sent a telnet byte";
}

// Handles that are no socket: a number nothing was opened as, given to
// velmora.exe itself, and a file's handle. Status 7, the handle named, and
// no folder made for the caller.
TEST_F(WindowsDoor, AHandleThatIsNoSocketIsRefused) {
  struct Case {
    const char* name;
    const char* program;
    const char* first_word;  // before the drop file's path
    const char* handle;      // in the drop file
  } cases[] = {{"no handle", VELMORA_EXE, "--door", "1234"}, {"a file's handle", DOOR_HOST, "file", "0"}};
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    WriteDoor32("2", tried.handle);
    RunPiped(tried.program, std::string(tried.first_word) + " DOOR32.SYS");
    auto status = terminal->WaitExit(wait);
    ASSERT_TRUE(status);
    EXPECT_TRUE(terminal->ScreenContains("status 7")) << terminal->ScreenText();
    EXPECT_TRUE(terminal->ScreenContains("is not a socket")) << terminal->ScreenText();
    EXPECT_FALSE(fs::exists(directory / "JOHNNY"));
  }
}

// A telnet server needs the connection on standard input, which Windows
// does not hand over as Unix servers do: refused, saying where the door runs.
TEST_F(WindowsDoor, TelnetServerModeIsRefusedNamingWhatWorks) {
  RunPiped(VELMORA_EXE, "--telnetd");
  ASSERT_TRUE(terminal->WaitExit(wait));
  EXPECT_TRUE(terminal->ScreenContains("status 7")) << terminal->ScreenText();
  EXPECT_TRUE(terminal->ScreenContains("DOOR32.SYS of comm type 2")) << terminal->ScreenText();
  EXPECT_EQ(Entries(directory), std::set<std::string>{"NETWORK.INF"});
}

// The path a Windows BBS takes: velmora.exe started with the caller's socket
// inherited. wine 8 hands the child a handle its Winsock does not take as a
// socket, as security software can do to a door on Windows: the door says
// so with status 7 and leaves the caller's line to the BBS.
TEST_F(WindowsDoor, AnInheritedSocketWinsockRefusesIsReportedAsSuch) {
  WriteDoor32("2", "0");
  Command command = {SOCKET_RELAY, "--output", Output(), "--tcp", WINE_RUN, WINE_PREFIX, DOOR_HOST, "inherit",
                     "{port}", "DOOR32.SYS", VELMORA_EXE};
  terminal.emplace(command, Caller());
  auto status = terminal->WaitExit(wait);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->exited && status->code == 7) << Describe(*status) << "\n" << ReadFile(Output());
  EXPECT_NE(ReadFile(Output()).find("is not a socket this program can use (Winsock error 10038)"), std::string::npos)
      << ReadFile(Output());
  EXPECT_FALSE(fs::exists(directory / "JOHNNY"));
}

}  // namespace
}  // namespace velmora::e2e

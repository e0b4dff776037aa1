// velmora --telnetd behind systemd-socket-activate on a local port, with a
// real telnet client as the caller: inetutils' telnet and PuTTY's plink,
// each in a pseudo-terminal read back through libvterm.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {
namespace {

using Command = std::vector<std::string>;

bool InPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A port nothing listens on now: the kernel's pick for a socket bound to 0.
int FreePort() {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  if (probe >= 0) close(probe);
  return port;
}

// systemd-socket-activate --accept --inetd on 127.0.0.1:port in `folder`:
// velmora --telnetd is its child for each connection, and the child's exit
// code shows in its log (socket.log). Without --accept it would hand velmora
// the listening socket itself. In a process group of its own, so that the
// end of the test ends its children too.
class SocketActivatedVelmora {
 public:
  SocketActivatedVelmora(const fs::path& folder, int port) : log_(folder / "socket.log") {
    std::string listen = "127.0.0.1:" + std::to_string(port);
    Command command = {"systemd-socket-activate", "--accept", "--inetd", "-l", listen, VELMORA_BINARY, "--telnetd"};
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      int null = open("/dev/null", O_RDONLY);
      int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (null < 0 || log < 0 || chdir(folder.c_str()) != 0) _exit(127);
      dup2(null, 0);
      dup2(log, 1);
      dup2(log, 2);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~SocketActivatedVelmora() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  std::string Log() const { return ReadFile(log_); }

  // Until it listens, or a generous while.
  bool WaitListening() { return WaitForLog("Listening on").has_value(); }

  // The exit code of the velmora it spawned, once it has ended.
  std::optional<int> WaitChildExit() {
    auto line = WaitForLog(" died with code ");
    if (!line) return std::nullopt;
    return std::atoi(line->c_str() + line->rfind(' ') + 1);
  }

 private:
  // The first line of the log holding `text`, once it is there.
  std::optional<std::string> WaitForLog(const std::string& text) {
    for (auto deadline = std::chrono::steady_clock::now() + kDefaultWait; std::chrono::steady_clock::now() < deadline;) {
      std::string log = Log();
      std::size_t found = log.find(text);
      if (found != std::string::npos && log.find('\n', found) != std::string::npos) {
        std::size_t start = log.rfind('\n', found);
        start = start == std::string::npos ? 0 : start + 1;
        return log.substr(start, log.find('\n', found) - start);
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return std::nullopt;
      }
      std::this_thread::sleep_for(Milliseconds(10));
    }
    return std::nullopt;
  }

  fs::path log_;
  pid_t pid_ = -1;
};

struct Client {
  const char* name;
  const char* program;
  const char* package;
  Command (*command)(int port);
};

const Client kClients[] = {
    {"telnet", "telnet", "inetutils-telnet",
     [](int port) { return Command{"telnet", "127.0.0.1", std::to_string(port)}; }},
    {"plink", "plink", "putty-tools",
     [](int port) { return Command{"plink", "-telnet", "-batch", "-P", std::to_string(port), "127.0.0.1"}; }},
};

void PrintTo(const Client& client, std::ostream* out) { *out << client.name; }

class TelnetPeer : public VelmoraSession, public ::testing::WithParamInterface<Client> {
 protected:
  void SetUp() override {
    VelmoraSession::SetUp();
    for (const char* program : {"systemd-socket-activate", GetParam().program})
      if (!InPath(program))
        GTEST_SKIP() << program << " is not installed (package "
                     << (std::string(program) == GetParam().program ? GetParam().package : "systemd") << ")";
  }

  // The server listening, then the client in an 80x25 xterm connected to it.
  void Connect() {
    int port = FreePort();
    ASSERT_GT(port, 0);
    server.emplace(directory, port);
    ASSERT_TRUE(server->WaitListening()) << server->Log();
    terminal.emplace(GetParam().command(port), Options(25));
  }

  void TearDown() override {
    terminal.reset();
    server.reset();
    VelmoraSession::TearDown();
  }

  // The one SESSION.* folder the session made.
  fs::path SessionFolder() {
    std::vector<fs::path> sessions;
    for (const auto& entry : fs::directory_iterator(directory))
      if (entry.path().filename().string().starts_with("SESSION.")) sessions.push_back(entry.path());
    EXPECT_EQ(sessions.size(), 1u) << testing::PrintToString(Entries(directory));
    return sessions.empty() ? directory / "SESSION.missing" : sessions[0];
  }

  std::optional<SocketActivatedVelmora> server;
};

// The title, both pages of NETWORK.INF, the whole form typed through the
// client and saved: the session folder holds the same file a save outside
// door mode makes, and velmora ends with status 0 on Esc.
TEST_P(TelnetPeer, SavesAWholeApplicationTypedThroughTheClient) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_TRUE(PassTitleScreen()) << server->Log();
  ASSERT_TRUE(FillWholeForm());
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->Send("\r");
  ASSERT_TRUE(Shows("Press ESC to exit"));
  terminal->Send("\x1B");
  EXPECT_EQ(server->WaitChildExit(), 0) << server->Log();
  fs::path session = SessionFolder();
  EXPECT_EQ(ReadFile(session / "Smith.APP"), ReadFile(fs::path(FIXTURE_DIR) / "Smith.APP"));
  EXPECT_FALSE(fs::exists(session / "DRAFT.TXT"));
}

// The client killed in a form page: the connection drops, velmora ends with
// status 4 and the answers typed so far are the session's draft.
TEST_P(TelnetPeer, KilledClientEndsTheSessionWithADraft) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_TRUE(PassTitleScreen()) << server->Log();
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("John Paul");
  Field("Smith");
  ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(300)));
  terminal->Signal(SIGKILL);
  EXPECT_EQ(server->WaitChildExit(), 4) << server->Log();
  std::string draft = ReadFile(SessionFolder() / "DRAFT.TXT");
  EXPECT_NE(draft.find("\r\nJohn Paul\r\nSmith\r\n"), std::string::npos) << testing::PrintToString(draft);
}

INSTANTIATE_TEST_SUITE_P(Clients, TelnetPeer, ::testing::ValuesIn(kClients),
                         [](const testing::TestParamInfo<Client>& info) { return std::string(info.param.name); });

// Started once with the listening socket itself (inetd's wait, a socket
// unit without Accept=yes), velmora has no caller to serve: it says what to
// change and ends with the set-up status at once.
TEST(TelnetServer, AListeningSocketOnStandardInputIsRefusedNamingTheFix) {
  int listening = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening, 1), 0);
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  pid_t child = fork();
  if (child == 0) {
    dup2(listening, 0);
    dup2(listening, 1);
    dup2(errors[1], 2);
    execl(VELMORA_BINARY, VELMORA_BINARY, "--telnetd", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(errors[1]);
  close(listening);
  std::string said;
  char buffer[512];
  for (ssize_t got; (got = read(errors[0], buffer, sizeof buffer)) > 0;) said.append(buffer, std::size_t(got));
  close(errors[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
  EXPECT_NE(said.find("listening socket"), std::string::npos) << said;
  EXPECT_NE(said.find("--accept"), std::string::npos) << said;
}

}  // namespace
}  // namespace velmora::e2e

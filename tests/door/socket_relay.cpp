// Runs a program with one end of a socket pair as its standard input and
// output (--stdio) or as descriptor N (--fd N), and relays between the other
// end and this terminal, raw, so that the program's bytes reach the terminal
// as they are. Ctrl+] ends the program's input (the caller hangs up) while
// its output is still relayed; a hang-up of this terminal closes the socket.
// SIGTERM and SIGINT are passed on. Exits with the program's status, or
// 128 + the signal that killed it.
//
// --telnet bbs plays a BBS that hands its raw telnet socket over: it sends
// the program telnet commands first (offers, requests, the window size) and
// a command before each piece of typed input, doubles 0xFF, and sends Enter
// as CR LF. --telnet client plays a telnet client: it answers the program's
// negotiation (yes to echo, go-ahead suppression, binary, the window size of
// this terminal and the type ANSI; no to anything else, each option once)
// and shows the rest, 0xFF doubled in what it types. --log FILE keeps every
// byte the program sent.
//
//
// --tcp plays a caller who listens for the door's connection: the program
// gets a port of 127.0.0.1 in place of the argument {port} and connects to
// it; its standard input is /dev/null, its output and errors go to the file
// --output names (else /dev/null).
//
//   socket_relay [--telnet bbs|client] [--log FILE] [--output FILE] --stdio | --fd N | --tcp PROGRAM [ARGUMENTS...]
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/telnet_client.h"

namespace {

constexpr char kHangUpKey = 0x1D;  // Ctrl+]

volatile sig_atomic_t child = 0;
volatile sig_atomic_t terminal_hung_up = 0;
volatile sig_atomic_t terminal_resized = 0;

void PassOn(int signal_number) {
  if (child > 0) kill(child, signal_number);
}

void OnHangUp(int) { terminal_hung_up = 1; }
void OnResize(int) { terminal_resized = 1; }

bool WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    length -= size_t(written);
  }
  return true;
}

using velmora::support::TelnetClient;
constexpr unsigned char kIac = TelnetClient::kIac, kDo = TelnetClient::kDo, kWill = TelnetClient::kWill, kNop = 241;
constexpr unsigned char kEcho = TelnetClient::kEcho, kSuppressGoAhead = TelnetClient::kSuppressGoAhead,
                        kBinary = TelnetClient::kBinary, kTerminalType = TelnetClient::kTerminalType,
                        kWindowSize = TelnetClient::kWindowSize;

enum class Role { Plain, Bbs, Client };

std::string Command(unsigned char verb, unsigned char option) { return {char(kIac), char(verb), char(option)}; }

// This terminal's size; 80x25 where it has none.
winsize TerminalSize() {
  winsize window{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &window) != 0 || window.ws_col == 0) window.ws_col = 80, window.ws_row = 25;
  return window;
}

// The client's yes: to echo, go-ahead suppression and binary from the
// program, and to binary, go-ahead suppression, the window size and the
// terminal type of its own.
bool ClientAgrees(unsigned char verb, unsigned char option) {
  if (verb == kWill) return option == kEcho || option == kSuppressGoAhead || option == kBinary;
  return option == kSuppressGoAhead || option == kBinary || option == kWindowSize || option == kTerminalType;
}

// What is typed, as the role sends it.
std::string ToProgram(Role role, const char* bytes, size_t length) {
  if (role == Role::Plain) return std::string(bytes, length);
  std::string out = role == Role::Bbs ? Command(kDo, kEcho) + char(kIac) + char(kNop) : "";
  for (size_t i = 0; i < length; ++i) {
    unsigned char byte = bytes[i];
    if (byte == kIac) out += char(kIac);
    out += char(byte);
    if (role == Role::Bbs && byte == '\r') out += '\n';
  }
  return out;
}

// A listening socket on a free port of 127.0.0.1; -1 if none.
int Listen(int& port) {
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return -1;
  port = ntohs(address.sin_port);
  return listener;
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

}  // namespace

int main(int argc, char** argv) {
  int first = 1, target = -1;
  Role role = Role::Plain;
  int log = -1;
  bool linked = false;  // --stdio, --fd or --tcp read: the program comes next
  bool tcp = false;
  const char* output = "/dev/null";
  while (!linked && first < argc) {
    std::string option = argv[first];
    const char* value = first + 1 < argc ? argv[first + 1] : "";
    if (option == "--stdio") {
      linked = true, first += 1;
    } else if (option == "--tcp") {
      tcp = true, linked = true, first += 1;
    } else if (option == "--output" && *value != '\0') {
      output = value, first += 2;
    } else if (option == "--fd") {
      target = std::atoi(value), linked = true, first += 2;
    } else if (option == "--telnet" && (std::strcmp(value, "bbs") == 0 || std::strcmp(value, "client") == 0)) {
      role = std::strcmp(value, "bbs") == 0 ? Role::Bbs : Role::Client, first += 2;
    } else if (option == "--log" && *value != '\0') {
      log = open(value, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (log < 0) return 2;
      first += 2;
    } else {
      return 2;
    }
  }
  if (!linked || first >= argc) return 2;

  termios raw{};
  if (tcgetattr(STDIN_FILENO, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  int pair[2];
  int listener = -1;
  std::vector<std::string> words(argv + first, argv + argc);
  if (tcp) {
    int port = 0;
    if ((listener = Listen(port)) < 0) return 3;
    for (std::string& word : words)
      if (word == "{port}") word = std::to_string(port);
  } else if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
    return 3;
  }
  pid_t pid = fork();
  if (pid < 0) return 3;
  if (pid == 0 && tcp) {
    int nothing = open("/dev/null", O_RDONLY), out = open(output, O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(nothing, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  if (pid == 0) {
    close(pair[0]);
    if (target < 0) {
      dup2(pair[1], STDIN_FILENO);
      dup2(pair[1], STDOUT_FILENO);
    } else {
      dup2(pair[1], target);
    }
    if (pair[1] != target && pair[1] > STDOUT_FILENO) close(pair[1]);
    execv(argv[first], argv + first);
    _exit(127);
  }
  child = pid;
  int socket = -1;
  if (tcp) {
    // The program's connection, unless it ends first (or takes two minutes).
    for (int waited = 0; socket < 0; waited += 200) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return ExitStatus(status);
      if (waited >= 120000) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return 3;
      }
      pollfd watched = {listener, POLLIN, 0};
      if (poll(&watched, 1, 200) > 0) socket = accept(listener, nullptr, nullptr);
    }
    close(listener);
  } else {
    close(pair[1]);
    socket = pair[0];
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = PassOn;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnHangUp;
  sigaction(SIGHUP, &action, nullptr);
  action.sa_handler = OnResize;  // the client tells the program of a new size
  sigaction(SIGWINCH, &action, nullptr);

  bool reading_terminal = true;
  char buffer[4096];
  winsize size = TerminalSize();
  TelnetClient client(size.ws_col, size.ws_row, "ANSI", ClientAgrees);
  if (role == Role::Bbs) {
    std::string opening = Command(kWill, kEcho) + Command(kWill, kSuppressGoAhead) + Command(kDo, kWindowSize) +
                          client.SizeReport() + Command(kDo, kTerminalType);
    WriteAll(socket, opening.data(), opening.size());
  }
  for (;;) {
    if (terminal_hung_up && socket >= 0) {
      close(socket);
      socket = -1;
    }
    if (socket < 0) break;
    if (terminal_resized && role == Role::Client) {
      terminal_resized = 0;
      size = TerminalSize();
      client.SetSize(size.ws_col, size.ws_row);
      std::string report = client.SizeReport();
      WriteAll(socket, report.data(), report.size());
    }
    pollfd watched[2] = {{socket, POLLIN, 0}, {STDIN_FILENO, short(reading_terminal ? POLLIN : 0), 0}};
    if (poll(watched, reading_terminal ? 2 : 1, -1) < 0) continue;
    if (watched[0].revents) {
      ssize_t count = read(socket, buffer, sizeof buffer);
      if (count <= 0 && !(count < 0 && errno == EINTR)) break;  // the program closed its end
      if (count > 0) {
        if (log >= 0) WriteAll(log, buffer, size_t(count));
        if (role == Role::Client) {
          std::string answers;
          std::string shown = client.Take(buffer, size_t(count), answers);
          WriteAll(STDOUT_FILENO, shown.data(), shown.size());
          WriteAll(socket, answers.data(), answers.size());
        } else {
          WriteAll(STDOUT_FILENO, buffer, size_t(count));
        }
      }
    }
    if (reading_terminal && watched[1].revents) {
      ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        terminal_hung_up = 1;
        continue;
      }
      const char* hang_up = static_cast<const char*>(std::memchr(buffer, kHangUpKey, size_t(count)));
      std::string typed = ToProgram(role, buffer, hang_up != nullptr ? size_t(hang_up - buffer) : size_t(count));
      WriteAll(socket, typed.data(), typed.size());
      if (hang_up != nullptr) {
        shutdown(socket, SHUT_WR);
        reading_terminal = false;
      }
    }
  }
  if (socket >= 0) close(socket);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return ExitStatus(status);
}

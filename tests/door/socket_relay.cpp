// Runs a program with one end of a socket pair as its standard input and
// output (--stdio) or as descriptor N (--fd N), and relays between the other
// end and this terminal, raw, so that the program's bytes reach the terminal
// as they are. Ctrl+] ends the program's input (the caller hangs up) while
// its output is still relayed; a hang-up of this terminal closes the socket.
// SIGTERM and SIGINT are passed on. Exits with the program's status, or
// 128 + the signal that killed it.
//
//   socket_relay --stdio | --fd N PROGRAM [ARGUMENTS...]
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr char kHangUpKey = 0x1D;  // Ctrl+]

volatile sig_atomic_t child = 0;
volatile sig_atomic_t terminal_hung_up = 0;

void PassOn(int signal_number) {
  if (child > 0) kill(child, signal_number);
}

void OnHangUp(int) { terminal_hung_up = 1; }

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

}  // namespace

int main(int argc, char** argv) {
  int first = 2, target = -1;
  if (argc > 2 && std::strcmp(argv[1], "--fd") == 0) target = std::atoi(argv[2]), first = 3;
  else if (argc < 3 || std::strcmp(argv[1], "--stdio") != 0) return 2;
  if (first >= argc) return 2;

  termios raw{};
  if (tcgetattr(STDIN_FILENO, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 3;
  pid_t pid = fork();
  if (pid < 0) return 3;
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
  close(pair[1]);
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = PassOn;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnHangUp;
  sigaction(SIGHUP, &action, nullptr);

  int socket = pair[0];
  bool reading_terminal = true;
  char buffer[4096];
  for (;;) {
    if (terminal_hung_up && socket >= 0) {
      close(socket);
      socket = -1;
    }
    if (socket < 0) break;
    pollfd watched[2] = {{socket, POLLIN, 0}, {STDIN_FILENO, short(reading_terminal ? POLLIN : 0), 0}};
    if (poll(watched, reading_terminal ? 2 : 1, -1) < 0) continue;
    if (watched[0].revents) {
      ssize_t count = read(socket, buffer, sizeof buffer);
      if (count <= 0 && !(count < 0 && errno == EINTR)) break;  // the program closed its end
      if (count > 0) WriteAll(STDOUT_FILENO, buffer, size_t(count));
    }
    if (reading_terminal && watched[1].revents) {
      ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        terminal_hung_up = 1;
        continue;
      }
      const char* hang_up = static_cast<const char*>(std::memchr(buffer, kHangUpKey, size_t(count)));
      WriteAll(socket, buffer, hang_up != nullptr ? size_t(hang_up - buffer) : size_t(count));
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
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

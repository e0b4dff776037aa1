/*
 * Moves bytes from the terminal into the queue that decodes them, and sleeps until more may be
 * there. Wait leaves its result in skip_next_poll_, so a ReadAvailable after a timeout skips its
 * own poll. Both leave the terminal alone while the queue has no room, and its bytes then stay in
 * the kernel.
 */
#include "console/terminal/input.h"

#include <cerrno>

#include <poll.h>
#ifdef __linux__
#include <sys/epoll.h>
#endif
#include <termios.h>
#include <unistd.h>

namespace velmora::terminal {

TerminalInput::TerminalInput(int fd, int wake_fd, HighBytes high_bytes, TerminalKeys keys)
    : fd_(fd), wake_fd_(wake_fd), queue_(high_bytes, std::move(keys)) {
#ifdef __linux__
  epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event wake{EPOLLIN, {.fd = wake_fd_}}, input{EPOLLIN, {.fd = fd_}};
  // If either descriptor cannot be registered, epoll_fd_ goes back to -1 and WaitForEvents uses
  // poll() instead.
  if (epoll_fd_ >= 0 && (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &wake) != 0 ||
                         epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd_, &input) != 0)) {
    close(epoll_fd_);
    epoll_fd_ = -1;
  }
#endif
}

TerminalInput::~TerminalInput() {
  if (epoll_fd_ >= 0) close(epoll_fd_);
}

void TerminalInput::ReadAvailable() {
  bool look = !skip_next_poll_ && queue_.HasRoom();
  // The skip holds for one call: a second read without a Wait between looks again.
  skip_next_poll_ = false;
  // At most four reads of 1024 bytes, so steady input cannot hold the caller here; an interrupted
  // try counts too.
  for (int reads = 0; look && reads < 4; ++reads) {
    pollfd ready{fd_, POLLIN, 0};
    int found = poll(&ready, 1, 0);
    if (found < 0 && errno == EINTR) continue;
    if (found <= 0) break;
    // A hang-up with bytes still unread also sets POLLIN, so those are read first.
    if (!(ready.revents & POLLIN)) throw DeviceEnded{0, "the terminal hung up"};
    char buffer[1024];
    ssize_t count = read(fd_, buffer, sizeof buffer);
    if (count == 0) throw DeviceEnded{0, "the terminal closed its input"};
    if (count < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw DeviceEnded{0, "the terminal is gone (read error)"};
    }
    queue_.Feed(std::string_view(buffer, size_t(count)));
    if (size_t(count) < sizeof buffer) break;
  }
  queue_.FlushIfQuiet();
}

void TerminalInput::Wait(Milliseconds timeout) {
  timeout = queue_.Shorten(timeout);
  // Only watch the terminal while there is room for what it sends.
  skip_next_poll_ = !WaitForEvents(int(timeout.count()), queue_.HasRoom());
}

bool TerminalInput::WaitForEvents(int timeout_ms, bool watch_input) {
#ifdef __linux__
  if (epoll_fd_ >= 0) {
    if (watch_input != epoll_watches_input_) {
      epoll_event input{watch_input ? uint32_t(EPOLLIN) : 0u, {.fd = fd_}};
      epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, fd_, &input);
      epoll_watches_input_ = watch_input;
    }
    epoll_event ready[2];
    // An interrupted wait gives -1 and counts as an event, so the next read looks.
    return epoll_wait(epoll_fd_, ready, 2, timeout_ms) != 0;
  }
#endif
  pollfd watched[2] = {{wake_fd_, POLLIN, 0}, {fd_, short(watch_input ? POLLIN : 0), 0}};
  return poll(watched, 2, timeout_ms) != 0;
}

void TerminalInput::Drain(Milliseconds quiet) {
  char buffer[1024];
  // Twenty rounds at most, so a terminal that never falls quiet cannot delay leaving for ever.
  for (int rounds = 0; rounds < 20; ++rounds) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, int(quiet.count())) <= 0 || !(ready.revents & POLLIN)) break;
    if (read(fd_, buffer, sizeof buffer) <= 0) break;
  }
  tcflush(fd_, TCIFLUSH);
  queue_.Discard();
}

}  // namespace velmora::terminal

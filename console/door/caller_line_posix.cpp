/*
 * Carries bytes between the program and the caller, using poll() with a wake descriptor wherever
 * it has to wait. Errors, end of input and stalls all go through End(), whose stored reason is
 * itself the ended state that stops the loops in Read and Write. Stalls are found in two ways:
 * Write times its own lack of progress, while WatchQueue compares the kernel's queue from one call
 * to the next, so it has to be called repeatedly.
 */
#include "console/door/caller_line_posix.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/door/door_signals_posix.h"

namespace velmora::door {

namespace {

using Clock = std::chrono::steady_clock;

// Returns the flags from before the change, or -1 on failure, which the destructor takes as
// nothing to restore.
int SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  return flags;
}

const char* ErrorReason(int error) {
  switch (error) {
    case ECONNRESET: return "the connection was reset";
    case EPIPE: case EIO: case ENOTCONN: case ESHUTDOWN: return "the caller hung up";
    default: return "the line failed";
  }
}

}  // namespace

CallerLine::CallerLine(int in_fd, int out_fd, int wake_fd, Milliseconds stall_limit)
    : in_fd_(in_fd), out_fd_(out_fd), wake_fd_(wake_fd), stall_limit_(stall_limit) {
  in_flags_ = SetNonBlocking(in_fd_);
  // A shared descriptor is already non-blocking here; reading its flags again would save the
  // changed ones as the original.
  out_flags_ = out_fd_ == in_fd_ ? in_flags_ : SetNonBlocking(out_fd_);
  struct stat status {};
  out_is_fifo_ = fstat(out_fd_, &status) == 0 && S_ISFIFO(status.st_mode);
}

CallerLine::~CallerLine() {
  if (in_flags_ >= 0) fcntl(in_fd_, F_SETFL, in_flags_);
  if (out_fd_ != in_fd_ && out_flags_ >= 0) fcntl(out_fd_, F_SETFL, out_flags_);
}

void CallerLine::End(std::string reason) {
  // The first reason stays; later ones are dropped.
  if (end_reason_.empty()) end_reason_ = std::move(reason);
}

void CallerLine::EndStalled(Milliseconds limit) {
  long count = limit.count();
  End("the caller took no output for " +
      (count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms"));
}

void CallerLine::WatchQueue() {
  int queued = QueuedBytes();
  Clock::time_point now = Clock::now();
  // Growth is not progress: a queue going 300, 500, 500 keeps the clock started at 300, while a
  // fall to 400 restarts it.
  if (queued == 0 || last_queued_ == 0 || queued < last_queued_) queue_moved_ = now;
  last_queued_ = queued;
  if (queued > 0 && now - queue_moved_ >= stall_limit_) EndStalled(stall_limit_);
}

void CallerLine::Write(std::string_view bytes, Milliseconds stall_limit) {
  Clock::time_point progress = Clock::now();
  while (!bytes.empty() && !ended()) {
    ssize_t written = write(out_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(std::size_t(written));
      progress = Clock::now();
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) {
      End(ErrorReason(errno));
      return;
    }
    if (EndingSignalPending()) return;  // the device ends now: the rest need not go
    auto left = std::chrono::duration_cast<Milliseconds>(progress + stall_limit - Clock::now());
    if (left.count() <= 0) {
      EndStalled(stall_limit);
      return;
    }
    pollfd watched[2] = {{out_fd_, POLLOUT, 0}, {wake_fd_, POLLIN, 0}};
    // The cast drops fractions, so 1499.6 ms left becomes 1499; the added 1 makes poll wake after
    // the deadline, not just before it.
    poll(watched, wake_fd_ >= 0 ? 2 : 1, int(left.count()) + 1);
  }
}

void CallerLine::Read(std::string& bytes) {
  // Takes at most 4096 bytes a call, so a steady sender cannot keep the loop here.
  for (int reads = 0; reads < 4 && !ended(); ++reads) {
    char buffer[1024];
    ssize_t count = read(in_fd_, buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, std::size_t(count));
      if (std::size_t(count) < sizeof buffer) return;
      continue;
    }
    if (count == 0) {
      End("the caller hung up (end of input)");
    } else if (errno == EINTR) {
      continue;
    } else if (errno != EAGAIN) {
      End(ErrorReason(errno));
    }
    return;
  }
}

void CallerLine::Wait(Milliseconds timeout, bool watch_input) {
  if (timeout.count() < 0) timeout = Milliseconds(0);
  // Even with no events asked for, poll reports a hang-up or error on the input.
  pollfd watched[2] = {{wake_fd_, POLLIN, 0}, {in_fd_, short(watch_input ? POLLIN : 0), 0}};
  poll(watched, 2, int(timeout.count()));
}

// Where the kernel cannot tell, the result is 0, which WatchQueue takes as an empty queue.
int CallerLine::QueuedBytes() const {
  int queued = 0;
  // A pipe tells how much its reader has not taken; a terminal or a socket
  // how much the kernel has not sent.
  if (ioctl(out_fd_, out_is_fifo_ ? FIONREAD : TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

}  // namespace velmora::door

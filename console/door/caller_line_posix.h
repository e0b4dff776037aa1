#pragma once
// The descriptors that lead to the caller (a terminal, pipes or a socket),
// read and written without blocking for as long as the line lives; their
// file status flags are set back when it ends. The line ends, and takes no
// more output, once the caller is gone: end of input, a reset, a hang-up,
// a write error, or output that could not go out for the stall limit.
#include <chrono>
#include <string>
#include <string_view>

#include "console/device.h"

namespace velmora::door {

class CallerLine {
 public:
  CallerLine(int in_fd, int out_fd, int wake_fd, Milliseconds stall_limit);
  ~CallerLine();
  CallerLine(const CallerLine&) = delete;
  CallerLine& operator=(const CallerLine&) = delete;

  // Every byte, unless the line ends or an ending signal comes meanwhile.
  void Write(std::string_view bytes) { Write(bytes, stall_limit_); }
  void Write(std::string_view bytes, Milliseconds stall_limit);

  // Appends what has arrived, never blocking.
  void Read(std::string& bytes);

  // Until input (when watched), a signal or the timeout.
  void Wait(Milliseconds timeout, bool watch_input);

  bool ended() const { return !end_reason_.empty(); }
  const std::string& end_reason() const { return end_reason_; }

  // What the kernel still holds for the caller, where it tells.
  int QueuedBytes() const;

  // Ends the line once the kernel has held bytes for the caller and sent
  // none of them for the stall limit: a line that paces its output writes
  // nothing more meanwhile, so no write of its own would stall.
  void WatchQueue();

  Milliseconds stall_limit() const { return stall_limit_; }
  int in_fd() const { return in_fd_; }
  int out_fd() const { return out_fd_; }
  int in_flags() const { return in_flags_; }
  int out_flags() const { return out_flags_; }

 private:
  void End(std::string reason);
  void EndStalled(Milliseconds limit);

  int in_fd_, out_fd_, wake_fd_;
  Milliseconds stall_limit_;
  int in_flags_ = -1, out_flags_ = -1;  // as they were before the line
  bool out_is_fifo_ = false;
  std::string end_reason_;
  int last_queued_ = 0;
  std::chrono::steady_clock::time_point queue_moved_;
};

}  // namespace velmora::door

#pragma once
// Input from the terminal: raw bytes read from its descriptor when poll()
// says they are there, decoded into events (console/ansi/input_queue.h).
// Bounded: it reads only while fewer than kMaxEvents are waiting.
#include <optional>

#include "console/ansi/input_queue.h"
#include "console/device.h"

namespace velmora::terminal {

class TerminalInput {
 public:
  // wake_fd: also ends a wait when readable (the signal pipe).
  TerminalInput(int fd, int wake_fd, HighBytes high_bytes, TerminalKeys keys);
  ~TerminalInput();
  TerminalInput(const TerminalInput&) = delete;
  TerminalInput& operator=(const TerminalInput&) = delete;

  // Reads what has arrived, never blocking. Throws DeviceEnded when the
  // terminal is gone (hang-up, end of file, I/O error).
  void ReadAvailable();

  std::optional<InputEvent> Next() { return queue_.Next(); }
  bool HasEvents() const { return queue_.HasEvents(); }
  void Discard() { queue_.Discard(); }
  int TakeStatusAnswers() { return queue_.TakeStatusAnswers(); }
  void ExpectPositionAnswers(int due) { queue_.ExpectPositionAnswers(due); }
  int TakePositionAnswers() { return queue_.TakePositionAnswers(); }

  // Waits until input arrives, the wake descriptor becomes readable, or the
  // time is up (shortened while an escape sequence is pending).
  void Wait(Milliseconds timeout);

  // Reads and drops everything the terminal still sends within a short
  // quiet time, then flushes the rest, so nothing reaches the shell.
  void Drain(Milliseconds quiet);

  static constexpr size_t kMaxEvents = InputQueue::kMaxEvents;

 private:
  bool WaitForEvents(int timeout_ms, bool watch_input);

  int fd_;
  int wake_fd_;
  int epoll_fd_ = -1;  // both descriptors, registered once: cheaper per wait than poll()
  bool epoll_watches_input_ = true;
  InputQueue queue_;
  bool skip_next_poll_ = false;  // the last wait saw no input: the next read need not look
};

}  // namespace velmora::terminal

#pragma once
// The input events decoded from a terminal's bytes, however the device reads
// them, with the escape delay timed here. Bounded: a device reads more only
// while there is room.
#include <chrono>
#include <deque>
#include <optional>
#include <string_view>

#include "console/ansi/key_decoder.h"
#include "console/device.h"

namespace velmora::terminal {

class InputQueue {
 public:
  InputQueue(HighBytes high_bytes, TerminalKeys keys);

  // Decodes bytes the terminal sent; the start of a sequence stays pending.
  void Feed(std::string_view bytes);

  // Once the escape delay has passed with nothing more, a pending lone Esc
  // becomes the Esc key and an incomplete sequence is dropped.
  void FlushIfQuiet();

  // A wait of `timeout`, shortened while a sequence is pending so that it
  // ends when the escape delay does.
  Milliseconds Shorten(Milliseconds timeout) const;

  bool HasRoom() const { return events_.size() < kMaxEvents; }
  std::optional<InputEvent> Next();
  bool HasEvents() const { return !events_.empty(); }
  void Discard() { events_.clear(); }
  int TakeStatusAnswers() { return decoder_.TakeStatusAnswers(); }
  void ExpectPositionAnswers(int due) { decoder_.ExpectPositionAnswers(due); }
  int TakePositionAnswers() { return decoder_.TakePositionAnswers(); }

  static constexpr size_t kMaxEvents = 256;
  static constexpr Milliseconds kEscapeDelay{25};

 private:
  using Clock = std::chrono::steady_clock;

  KeyDecoder decoder_;
  std::deque<InputEvent> events_;
  Clock::time_point last_byte_{};
};

}  // namespace velmora::terminal

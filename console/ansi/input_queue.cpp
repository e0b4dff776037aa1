/*
 * Passes terminal bytes to the decoder and queues the finished events until Next takes them,
 * oldest first. Feed and FlushIfQuiet both fill the queue. A wait cut by Shorten ends when the
 * pending bytes may be flushed, since both measure from last_byte_.
 */
#include "console/ansi/input_queue.h"

#include <utility>
#include <vector>

namespace velmora::terminal {

InputQueue::InputQueue(HighBytes high_bytes, TerminalKeys keys) : decoder_(high_bytes, std::move(keys)) {}

void InputQueue::Feed(std::string_view bytes) {
  std::vector<InputEvent> decoded;
  decoder_.Feed(bytes, decoded);
  last_byte_ = Clock::now();
  for (InputEvent& event : decoded) events_.push_back(std::move(event));
}

void InputQueue::FlushIfQuiet() {
  if (!decoder_.Pending() || Clock::now() - last_byte_ < kEscapeDelay) return;
  std::vector<InputEvent> decoded;
  decoder_.Flush(decoded);
  for (InputEvent& event : decoded) events_.push_back(std::move(event));
}

Milliseconds InputQueue::Shorten(Milliseconds timeout) const {
  if (decoder_.Pending()) {
    // Rounded up, as a wait of 24 ms for 24.3 left would end before FlushIfQuiet accepts it.
    auto left = std::chrono::ceil<Milliseconds>(last_byte_ + kEscapeDelay - Clock::now());
    if (left < timeout) timeout = left < Milliseconds(0) ? Milliseconds(0) : left;
  }
  return timeout;
}

std::optional<InputEvent> InputQueue::Next() {
  if (events_.empty()) return std::nullopt;
  InputEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

}  // namespace velmora::terminal

#pragma once
// Where a line protocol sits between the caller's bytes and the device: an
// input filter takes what was read before the key decoder sees it (telnet
// commands out, the window size the caller reports), an output filter what
// the device writes before it goes out (0xFF doubled). Both pass the bytes
// through unchanged by default.
#include <optional>
#include <string>
#include <string_view>

namespace velmora::door {

struct WindowSize {
  int rows = 0, columns = 0;
  bool known() const { return rows > 0 && columns > 0; }
};

class InputFilter {
 public:
  virtual ~InputFilter() = default;
  // Appends to `out` the bytes of `in` that are the caller's input.
  virtual void Filter(std::string_view in, std::string& out) { out.append(in); }
  // A window size the caller reported since the last call.
  virtual std::optional<WindowSize> TakeSize() { return std::nullopt; }
  // Bytes to send the caller as they are (answers to its negotiation).
  virtual std::string TakeReplies() { return {}; }
  // Answers to the line's opening negotiation are still awaited: the first
  // page waits for them a while.
  virtual bool Settling() const { return false; }
};

class OutputFilter {
 public:
  virtual ~OutputFilter() = default;
  // Appends to `out` the bytes of `in` as they go on the line.
  virtual void Filter(std::string_view in, std::string& out) { out.append(in); }
};

}  // namespace velmora::door

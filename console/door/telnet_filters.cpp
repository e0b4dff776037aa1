/*
 * Runs both directions of a line through one Telnet object, which writes to a single wire. Each
 * direction points the wire at its own string: answers made while reading gather in replies_ until
 * TakeReplies, and output goes straight to the caller's buffer.
 */
#include "console/door/telnet_filters.h"

#include <utility>

namespace velmora::door {

using terminal::Telnet;
using terminal::TelnetEvent;

// The wire needs its target before Start, which may write the opening negotiation.
TelnetLine::TelnetLine(Telnet::Mode mode) : telnet_(mode, wire_) {
  wire_.target = &replies_;
  telnet_.Start();
}

void TelnetLine::Input::Filter(std::string_view in, std::string& out) {
  line_.wire_.target = &line_.replies_;
  line_.events_.clear();
  line_.telnet_.Receive(in, out, line_.events_);
  for (const TelnetEvent& event : line_.events_) {
    if (event.kind == TelnetEvent::Kind::WindowSize) {
      // 0 x 0 is a client that does not know its own size: nothing to go by.
      WindowSize size{event.rows, event.columns};
      if (size.known()) line_.size_ = size;
    } else if (event.kind == TelnetEvent::Kind::TerminalType) {
      line_.terminal_type_ = event.name;
    }
  }
}

std::optional<WindowSize> TelnetLine::Input::TakeSize() { return std::exchange(line_.size_, std::nullopt); }

std::string TelnetLine::Input::TakeReplies() { return std::exchange(line_.replies_, {}); }

void TelnetLine::Output::Filter(std::string_view in, std::string& out) {
  line_.wire_.target = &out;
  line_.telnet_.Write(in);
  // Pointed back at once, since `out` belongs to the caller and may not outlive this call.
  line_.wire_.target = &line_.replies_;
}

}  // namespace velmora::door

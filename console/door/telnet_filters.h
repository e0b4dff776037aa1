#pragma once
// Telnet as the door device's line filters: the bytes read go through the
// protocol before the key decoder, the bytes written are escaped for the
// wire. Passive under a BBS (commands dropped, nothing negotiated, 0xFF
// never sent); as the server of a connection of its own, the opening
// negotiation waits in the replies until the device sends them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi/telnet.h"
#include "console/door/line_filters.h"

namespace velmora::door {

class TelnetLine {
 public:
  explicit TelnetLine(terminal::Telnet::Mode mode);
  TelnetLine(const TelnetLine&) = delete;
  TelnetLine& operator=(const TelnetLine&) = delete;

  InputFilter& input() { return input_; }
  OutputFilter& output() { return output_; }

  // The terminal type the client named; empty until it does.
  const std::string& terminal_type() const { return terminal_type_; }

 private:
  // Telnet's wire, pointed at the replies while it reads and at the
  // device's output while it writes.
  struct Wire : terminal::OutputSink {
    std::string* target = nullptr;
    void Write(std::string_view bytes) override { target->append(bytes); }
  };

  class Input : public InputFilter {
   public:
    explicit Input(TelnetLine& line) : line_(line) {}
    void Filter(std::string_view in, std::string& out) override;
    std::optional<WindowSize> TakeSize() override;
    std::string TakeReplies() override;
    bool Settling() const override { return !line_.telnet_.Settled(); }

   private:
    TelnetLine& line_;
  };

  class Output : public OutputFilter {
   public:
    explicit Output(TelnetLine& line) : line_(line) {}
    void Filter(std::string_view in, std::string& out) override;

   private:
    TelnetLine& line_;
  };

  Wire wire_;
  terminal::Telnet telnet_;
  std::string replies_;
  std::optional<WindowSize> size_;
  std::string terminal_type_;
  std::vector<terminal::TelnetEvent> events_;
  Input input_{*this};
  Output output_{*this};
};

}  // namespace velmora::door

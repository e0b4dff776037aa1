// Feeds connection bytes to the telnet layer, passive and as a started
// server, whole and cut into pieces, and checks that the cuts change
// nothing, that the buffer stays bounded, that replies are well-formed
// negotiation no longer than the input calls for, that no LF reaches the
// application, and that the same bytes written as the
// application's output carry no lone 0xFF and read back as themselves.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi/telnet.h"

namespace {

using velmora::terminal::Telnet;
using velmora::terminal::TelnetEvent;
namespace telnet = velmora::terminal::telnet;

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "telnet: %s\n", what);
    std::abort();
  }
}

struct Wire : velmora::terminal::OutputSink {
  void Write(std::string_view bytes) override { sent += bytes; }
  std::string sent;
};

struct Run {
  std::string application, events, replies;
};

std::string Describe(const std::vector<TelnetEvent>& events) {
  std::string text;
  for (const TelnetEvent& event : events) {
    text += char('0' + int(event.kind)) + std::to_string(event.columns) + "x" + std::to_string(event.rows) +
            event.name + ";";
  }
  return text;
}

Run Feed(Telnet::Mode mode, std::string_view bytes, unsigned cut_seed) {
  Wire wire;
  Telnet telnet(mode, wire);
  telnet.Start();
  Run run;
  std::vector<TelnetEvent> events;
  std::size_t at = 0;
  unsigned step = cut_seed;
  while (at < bytes.size()) {
    std::size_t length = cut_seed == 0 ? bytes.size() : 1 + (step % 7);
    step = step * 31 + 7;
    telnet.Receive(bytes.substr(at, length), run.application, events);
    Check(telnet.Buffered() <= Telnet::kMaxSubnegotiation, "the subnegotiation buffer is bounded");
    at += length;
  }
  run.events = Describe(events);
  run.replies = wire.sent;
  return run;
}

// Every reply is IAC and a verb and an option, or the terminal type asked for.
void CheckReplies(std::string_view replies) {
  const std::string_view ask_type("\xff\xfa\x18\x01\xff\xf0", 6);
  std::size_t i = 0;
  while (i < replies.size()) {
    if (replies.substr(i, ask_type.size()) == ask_type) {
      i += ask_type.size();
      continue;
    }
    Check(i + 3 <= replies.size() && static_cast<unsigned char>(replies[i]) == telnet::kIac, "a reply is a command");
    unsigned char verb = replies[i + 1];
    Check(verb >= telnet::kWill && verb <= telnet::kDont, "a reply is WILL, WONT, DO or DONT");
    i += 3;
  }
}

std::string WithoutLineEnds(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c != '\r' && c != '\n' && c != '\0') out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (size < 1) return 0;
  unsigned cut_seed = data[0] >> 1;
  bool binary = data[0] & 1;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t commands = 0;
  for (unsigned char c : bytes) commands += c == telnet::kIac;

  for (Telnet::Mode mode : {Telnet::Mode::Passive, Telnet::Mode::Server}) {
    Run whole = Feed(mode, bytes, 0);
    Run pieces = Feed(mode, bytes, cut_seed | 1);
    Check(whole.application == pieces.application, "cutting the bytes changes the application's bytes");
    Check(whole.events == pieces.events, "cutting the bytes changes the events");
    Check(whole.replies == pieces.replies, "cutting the bytes changes the replies");
    Check(whole.application.find('\n') == std::string::npos, "no LF reaches the application");
    if (mode == Telnet::Mode::Passive) {
      Check(whole.replies.empty(), "passive sends nothing");
    } else {
      CheckReplies(whole.replies);
      // The opening's seven requests, then at most one answer and one
      // terminal-type request for each command received.
      Check(whole.replies.size() <= 21 + 9 * commands, "replies stay in proportion to the commands");
    }

    Wire wire;
    Telnet out(mode, wire);
    if (binary) {
      std::string ignored;
      std::vector<TelnetEvent> events;
      out.Receive(std::string_view("\xff\xfd\x00", 3), ignored, events);
      wire.sent.clear();
    }
    out.Write(bytes);
    std::string_view sent = wire.sent;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      if (static_cast<unsigned char>(sent[i]) != telnet::kIac) continue;
      Check(mode == Telnet::Mode::Server, "passive never sends 0xFF");
      Check(i + 1 < sent.size() && static_cast<unsigned char>(sent[i + 1]) == telnet::kIac, "0xFF is doubled");
      ++i;
    }
    if (mode == Telnet::Mode::Server) {
      Wire ignored;
      Telnet reader(Telnet::Mode::Passive, ignored);
      std::string read_back;
      std::vector<TelnetEvent> events;
      reader.Receive(sent, read_back, events);
      Check(events.empty(), "the output holds no subnegotiation");
      Check(WithoutLineEnds(read_back) == WithoutLineEnds(bytes), "the output reads back as the same bytes");
      if (!out.Enabled(Telnet::Side::Local, telnet::kBinary)) {
        for (std::size_t i = 0; i < sent.size(); ++i) {
          if (sent[i] == '\r') Check(i + 1 < sent.size() && (sent[i + 1] == '\n' || sent[i + 1] == '\0'),
                                     "in text a CR is followed by LF or NUL");
          if (sent[i] == '\n') Check(i > 0 && sent[i - 1] == '\r', "in text a LF follows a CR");
        }
      }
    }
  }
  return 0;
}

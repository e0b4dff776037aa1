/*
 * Separates Telnet commands from the text received and escapes the text sent. Receive runs a state
 * machine byte by byte, and its state outlives the call, so a command may be split between reads;
 * text goes to the application and finished subnegotiations become events. Answers gather in
 * replies_ and leave in one write at the end of Start, Ask or Receive. Only server mode
 * negotiates. Once the opening requests are answered, one Settled event follows.
 */
#include "console/ansi/telnet.h"

namespace velmora::terminal {

using namespace telnet;

namespace {

constexpr unsigned char kTypeIs = 0, kTypeSend = 1;
constexpr std::size_t kLongestName = 40;

// What the server offers and asks for at the start.
struct Wish {
  Telnet::Side side;
  unsigned char option;
};
// CheckSettled walks the same list, so an option added here also holds back Settled until the peer
// answers it.
constexpr Wish kOpening[] = {
    {Telnet::Side::Local, kEcho},    {Telnet::Side::Local, kSuppressGoAhead}, {Telnet::Side::Remote, kSuppressGoAhead},
    {Telnet::Side::Local, kBinary},  {Telnet::Side::Remote, kBinary},         {Telnet::Side::Remote, kWindowSize},
    {Telnet::Side::Remote, kTerminalType},
};

// A space, a control byte or a byte from 0x7F up rejects the whole name; it is not cut out.
bool PrintableName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c >= 0x7F) return false;
  }
  return true;
}

}  // namespace

// A passive side has nothing to wait for, so it begins settled and reports no Settled event.
Telnet::Telnet(Mode mode, OutputSink& wire) : mode_(mode), wire_(wire), settled_(mode == Mode::Passive) {}

void Telnet::Start() {
  if (mode_ != Mode::Server || started_) return;
  started_ = true;
  for (const Wish& wish : kOpening) Want(wish.side, wish.option, true);
  Flush();
}

void Telnet::Ask(Side side, unsigned char option, bool enable) {
  if (mode_ != Mode::Server) return;
  Want(side, option, enable);
  Flush();
}

void Telnet::Receive(std::string_view bytes, std::string& application, std::vector<TelnetEvent>& events) {
  for (unsigned char byte : bytes) {
    switch (parse_) {
      case Parse::Data:
        if (byte == kIac) {
          parse_ = Parse::Iac;
        } else {
          Data(byte, application);
        }
        break;
      case Parse::Iac:
        if (byte == kIac) {
          parse_ = Parse::Data;
          Data(byte, application);
        } else {
          Command(byte, application);
        }
        break;
      case Parse::Verb:
        parse_ = Parse::Data;
        Negotiate(verb_, byte);
        CheckSettled(events);
        break;
      case Parse::Subnegotiation:
        if (byte == kIac) {
          parse_ = Parse::SubnegotiationIac;
        } else {
          Keep(byte);
        }
        break;
      case Parse::SubnegotiationIac:
        if (byte == kIac) {
          parse_ = Parse::Subnegotiation;
          // A doubled 0xFF is one byte of the body: a width of 255 arrives as 0, 255, 255 and is
          // kept as 0, 255, so the size still has its five bytes.
          Keep(byte);
        } else if (byte == kSe) {
          parse_ = Parse::Data;
          EndSubnegotiation(events);
          CheckSettled(events);
        } else {
          // A command inside: the subnegotiation was cut short. Drop it and
          // take the command, so that a lost SE cannot swallow the session.
          subnegotiation_.clear();
          Command(byte, application);
        }
        break;
    }
  }
  Flush();
}

void Telnet::Write(std::string_view bytes) {
  std::string wire;
  wire.reserve(bytes.size() + bytes.size() / 8);
  // Until binary is agreed for our side, a CR must be followed by LF or NUL: "a\rb" goes out as a,
  // CR, NUL, b, while a lone LF gains a CR.
  bool text = mode_ == Mode::Server && !Enabled(Side::Local, kBinary);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = bytes[i];
    if (byte == kIac) {
      // A single 0xFF would begin a command at the other end.
      wire += mode_ == Mode::Server ? "\xff\xff" : " ";
    } else if (text && byte == '\r') {
      bool pair = i + 1 < bytes.size() && bytes[i + 1] == '\n';
      // The length is given because the literal would otherwise end at its NUL and lose it.
      wire += pair ? std::string_view("\r\n") : std::string_view("\r\0", 2);
      i += pair;
    } else if (text && byte == '\n') {
      wire += "\r\n";
    } else {
      wire += char(byte);
    }
  }
  if (!wire.empty()) wire_.Write(wire);
}

// CR LF, CR NUL and a lone LF each reach the application as one CR. The flag is a member, so a
// pair split between two reads is still joined. CR LF LF gives two CRs, since the swallowed LF
// clears the flag.
void Telnet::Data(unsigned char byte, std::string& application) {
  bool pair = after_cr_ && (byte == '\n' || byte == '\0');
  after_cr_ = byte == '\r';
  if (pair) return;
  application += byte == '\n' ? '\r' : char(byte);
}

void Telnet::Command(unsigned char byte, std::string& application) {
  parse_ = Parse::Data;
  if (byte == kWill || byte == kWont || byte == kDo || byte == kDont) {
    verb_ = byte;
    parse_ = Parse::Verb;
  } else if (byte == kSb) {
    subnegotiation_.clear();
    overlong_ = false;
    parse_ = Parse::Subnegotiation;
  } else if (byte < kSe) {
    // No command: a lone 0xFF from a BBS that has already undone the
    // doubling. The byte after it is the caller's.
    Data(byte, application);
  }
  // The other commands (NOP, GA, AYT, IP, BRK, DM...) need nothing here.
}

// Moves an option's state by the peer's verb without answering an answer, which could go on for
// ever. A WILL in WantYes confirms our DO and is taken silently; the same WILL in No is a new
// offer and gets DO or DONT; in Yes it changes nothing.
void Telnet::Negotiate(unsigned char verb, unsigned char option) {
  if (mode_ != Mode::Server) return;
  // WILL and WONT speak of the sender's own side, DO and DONT of ours.
  Side side = verb == kWill || verb == kWont ? Side::Remote : Side::Local;
  bool enable = verb == kWill || verb == kDo;
  Option& o = States(side)[option];
  bool was_on = o.state == State::Yes;
  switch (o.state) {
    case State::No:
      if (!enable) break;
      if (Accepts(side, option)) {
        o.state = State::Yes;
        Send(side, option, true);
      } else {
        Send(side, option, false);
      }
      break;
    case State::Yes:
      if (enable) break;
      o.state = State::No;
      Send(side, option, false);
      break;
    case State::WantNo:
      if (!o.opposite) {
        o.state = State::No;  // an enable here answers our disable wrongly: it stays off
      } else if (enable) {
        o.state = State::Yes;
        o.opposite = false;
      } else {
        // The opposite was asked for while the disable was out; it is sent only now that the peer
        // has confirmed the disable.
        o.state = State::WantYes;
        o.opposite = false;
        Send(side, option, true);
      }
      break;
    case State::WantYes:
      if (!enable) {
        o.state = State::No;
        o.opposite = false;
      } else if (!o.opposite) {
        o.state = State::Yes;
      } else {
        o.state = State::WantNo;
        o.opposite = false;
        Send(side, option, false);
      }
      break;
  }
  // Agreeing to the option does not yet tell the type, so it is requested here. Comparing with
  // was_on asks once per switching on, whichever case above did it.
  if (!was_on && o.state == State::Yes && side == Side::Remote && option == kTerminalType) {
    replies_ += std::string{char(kIac), char(kSb), char(kTerminalType), char(kTypeSend), char(kIac), char(kSe)};
  }
}

// While a request is out, a change of mind is only noted in opposite, and Negotiate acts on it
// when the answer comes. On, off and on again before the answer sends a single request.
void Telnet::Want(Side side, unsigned char option, bool enable) {
  Option& o = States(side)[option];
  switch (o.state) {
    case State::No:
    case State::Yes:
      if ((o.state == State::Yes) == enable) break;
      o.state = enable ? State::WantYes : State::WantNo;
      Send(side, option, enable);
      break;
    case State::WantNo:
      o.opposite = enable;
      break;
    case State::WantYes:
      o.opposite = !enable;
      break;
  }
}

// Consulted only when the peer opens an option that is off; answers to our own requests do not
// pass through here.
bool Telnet::Accepts(Side side, unsigned char option) const {
  if (side == Side::Local) return option == kEcho || option == kSuppressGoAhead || option == kBinary;
  return option == kSuppressGoAhead || option == kBinary || option == kWindowSize || option == kTerminalType;
}

void Telnet::Send(Side side, unsigned char option, bool enable) {
  unsigned char verb = side == Side::Local ? (enable ? kWill : kWont) : (enable ? kDo : kDont);
  replies_ += char(kIac);
  replies_ += char(verb);
  replies_ += char(option);
}

void Telnet::Flush() {
  if (replies_.empty()) return;
  wire_.Write(replies_);
  replies_.clear();
}

void Telnet::Keep(unsigned char byte) {
  if (subnegotiation_.size() < kMaxSubnegotiation) {
    subnegotiation_ += char(byte);
  } else {
    // The rest is dropped, and the mark makes EndSubnegotiation ignore the cut value.
    overlong_ = true;
  }
}

void Telnet::EndSubnegotiation(std::vector<TelnetEvent>& events) {
  std::string_view body = subnegotiation_;
  auto at = [body](std::size_t i) { return static_cast<unsigned char>(body[i]); };
  if (body.empty()) return;
  if (at(0) == kWindowSize) {
    // Even an unusable answer counts as one, or settling would go on waiting for it.
    size_answered_ = true;
    if (!overlong_ && body.size() == 5) {
      // Each number is sent high byte first: 1, 44 gives 1 << 8 | 44 = 300.
      events.push_back({TelnetEvent::Kind::WindowSize, at(1) << 8 | at(2), at(3) << 8 | at(4), {}});
    }
  } else if (at(0) == kTerminalType && body.size() >= 2 && at(1) == kTypeIs) {
    type_answered_ = true;
    std::string_view name = body.substr(2);
    if (!overlong_ && PrintableName(name)) {
      events.push_back({TelnetEvent::Kind::TerminalType, 0, 0, std::string(name)});
    }
  }
  subnegotiation_.clear();
}

void Telnet::CheckSettled(std::vector<TelnetEvent>& events) {
  if (settled_ || !started_) return;
  for (const Wish& wish : kOpening) {
    State state = States(wish.side)[wish.option].state;
    // A refusal ends the wait too, since it leaves the option in No.
    if (state == State::WantYes || state == State::WantNo) return;
  }
  // The value comes in a subnegotiation after the agreement, so an enabled option holds settling
  // until then; a refused one does not.
  if (Enabled(Side::Remote, kWindowSize) && !size_answered_) return;
  if (Enabled(Side::Remote, kTerminalType) && !type_answered_) return;
  settled_ = true;
  events.push_back({TelnetEvent::Kind::Settled, 0, 0, {}});
}

}  // namespace velmora::terminal

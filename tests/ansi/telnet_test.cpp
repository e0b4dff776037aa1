// The telnet layer on its own: commands and subnegotiations out of the
// input however it is cut, one Enter for each line end, the output escaped,
// and the Q method against peers that agree, refuse, answer every answer or
// contradict themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ansi/telnet.h"

namespace velmora::terminal {
namespace {

using namespace std::string_literals;
using Side = Telnet::Side;

// Collects what the Telnet under test sends. Take() hands the bytes over and leaves the string
// empty, so each check after it sees only what was sent since the last one; reading `sent`
// directly keeps the bytes.
struct Wire : OutputSink {
  void Write(std::string_view bytes) override { sent += bytes; }
  std::string Take() { return std::exchange(sent, {}); }
  std::string sent;
};

// Flattens the events into one string in their order of arrival, so a single comparison checks
// kind, values, order and count: a size of 80 by 24 followed by the settled signal reads "size
// 80x24;settled;".
std::string Describe(const std::vector<TelnetEvent>& events) {
  std::string text;
  for (const TelnetEvent& event : events) {
    switch (event.kind) {
      case TelnetEvent::Kind::WindowSize:
        text += "size " + std::to_string(event.columns) + "x" + std::to_string(event.rows) + ";";
        break;
      case TelnetEvent::Kind::TerminalType:
        text += "type " + event.name + ";";
        break;
      case TelnetEvent::Kind::Settled:
        text += "settled;";
        break;
    }
  }
  return text;
}

// Wire bytes as words, so that a failure reads "IAC DO 31" and not bytes.
std::string Show(std::string_view bytes) {
  std::string text;
  // The loop variable must be unsigned: where char is signed, byte 0xFF would be -1 and miss case
  // 255. Each byte value gets its own word, so comparing two shown strings is as strict as
  // comparing the bytes. The words ignore context, so a data byte 255 also reads IAC.
  for (unsigned char c : bytes) {
    switch (c) {
      case 255: text += "IAC "; break;
      case 254: text += "DONT "; break;
      case 253: text += "DO "; break;
      case 252: text += "WONT "; break;
      case 251: text += "WILL "; break;
      case 250: text += "SB "; break;
      case 240: text += "SE "; break;
      default: text += std::to_string(c) + " ";
    }
  }
  return text;
}

// The bytes from the peer, the bytes the application should receive from them, and the expected
// events in the form Describe() gives.
struct InputCase {
  std::string wire, application, events;
};

// The s suffix keeps embedded zero bytes, which would otherwise end the string early, and split
// literals such as "\xff" "b" stop the escape from swallowing the next hex digit. Some cases
// traced: "\r\r\n\n\r\0\0" is a lone CR, CR LF, a lone LF, CR NUL and a plain NUL, hence four
// Enters and a zero byte. In the size 00 FF FF 01 00 the doubled FF is one data byte, giving
// 0x00FF by 0x0100, or 255x256. A size one byte short, a 41-character type and a type holding an
// escape character give no event. In the last case a WILL inside a subnegotiation abandons it, so
// "c" is ordinary input.
const std::vector<InputCase> kInputCases = {
    {"ab", "ab", ""},
    {"a\xff\xff" "b", "a\xff" "b", ""},
    {"1\r\n2\r\0" "3\r4\n5"s, "1\r2\r3\r4\r5", ""},
    {"\r\r\n\n\r\0\0"s, "\r\r\r\r\0"s, ""},
    {"a\0b"s, "a\0b"s, ""},
    {"\r\xff\xf1\n", "\r", ""},
    {"x\xff\xfb\x01y\xff\xfd\x03\xff\xfe\x18\xff\xfc\x1fz", "xyz", ""},
    {"\xff\xf1\xff\xf9\xff\xf4\xff\xf6\xff\xf0", "", ""},
    {"\xff" "a", "a", ""},
    {"\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0"s, "", "size 80x25;"},
    {"\xff\xfa\x1f\x00\xff\xff\x01\x00\xff\xf0" "k"s, "k", "size 255x256;"},
    {"\xff\xfa\x1f\x00\x00\x00\x00\xff\xf0"s, "", "size 0x0;"},
    {"\xff\xfa\x1f\x00\x50\x00\xff\xf0" "k"s, "k", ""},
    {"\xff\xfa\x18\x00XTERM\xff\xf0"s, "", "type XTERM;"},
    {"\xff\xfa\x18\x00xterm\x1b[2J\xff\xf0"s, "", ""},
    {"\xff\xfa\x18\x00"s + std::string(41, 'a') + "\xff\xf0", "", ""},
    {"\xff\xfa\x18\x00"s + std::string(200, 'a') + "\xff\xf0" "z", "z", ""},
    {"\xff\xfa\x18\x00" "ab\xff\xfb\x03" "c\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"s, "c", "size 80x24;"},
};

// Passive: the same cases cut at every place, and never a byte sent back.
TEST(TelnetInput, EveryCaseCutAnywhereGivesTheSameBytesAndEventsAndNoReply) {
  for (const InputCase& c : kInputCases) {
    // The cuts at 0 and at the full length hand Receive an empty piece, which must change nothing.
    // Both calls add to the same string and vector, so parser state has to survive from one call
    // to the next.
    for (std::size_t cut = 0; cut <= c.wire.size(); ++cut) {
      Wire wire;
      Telnet telnet(Telnet::Mode::Passive, wire);
      telnet.Start();
      std::string application;
      std::vector<TelnetEvent> events;
      telnet.Receive(std::string_view(c.wire).substr(0, cut), application, events);
      telnet.Receive(std::string_view(c.wire).substr(cut), application, events);
      EXPECT_EQ(application, c.application) << Show(c.wire) << "cut at " << cut;
      EXPECT_EQ(Describe(events), c.events) << Show(c.wire) << "cut at " << cut;
      EXPECT_EQ(wire.sent, "") << Show(c.wire);
      // Each subnegotiation in the table is closed or broken off by the end of its input, so
      // nothing may stay buffered.
      EXPECT_EQ(telnet.Buffered(), 0u);
    }
    Wire wire;
    Telnet telnet(Telnet::Mode::Passive, wire);
    std::string application;
    std::vector<TelnetEvent> events;
    // A single cut splits a sequence in only one place; here IAC, verb, option and each payload
    // byte arrive in separate calls.
    for (char byte : c.wire) telnet.Receive(std::string_view(&byte, 1), application, events);
    EXPECT_EQ(application, c.application) << Show(c.wire) << "byte by byte";
    EXPECT_EQ(Describe(events), c.events) << Show(c.wire) << "byte by byte";
  }
}

TEST(TelnetInput, AnEndlessSubnegotiationKeepsABoundedBuffer) {
  Wire wire;
  Telnet telnet(Telnet::Mode::Server, wire);
  std::string application;
  std::vector<TelnetEvent> events;
  // Opens a window-size subnegotiation and leaves it open, so that all the data in the loop
  // belongs to it.
  telnet.Receive("\xff\xfa\x1f", application, events);
  for (int i = 0; i < 10000; ++i) {
    // Ten digits and a doubled FF, which counts as one data byte, make 11 bytes a round and
    // 110,000 in all. An undoubled FF would start a command and could end the subnegotiation.
    telnet.Receive("0123456789\xff\xff", application, events);
    ASSERT_LE(telnet.Buffered(), Telnet::kMaxSubnegotiation);
  }
  // The parser must still recognise the end after dropping the excess: the oversized payload
  // yields no size event, and "ok" reaches the application.
  telnet.Receive("\xff\xf0ok", application, events);
  EXPECT_EQ(application, "ok");
  EXPECT_EQ(Describe(events), "");
  EXPECT_EQ(telnet.Buffered(), 0u);
}

// What the application writes, and the bytes expected on the wire in passive mode, in server mode
// before binary is agreed, and in server mode with binary on.
struct OutputCase {
  std::string application, passive, text, binary;
};

TEST(TelnetOutput, ByteFFIsNeverSentAloneAndTextModeKeepsNetworkLineEnds) {
  // Passive mode replaces FF with a space, while both server modes double it. Only text mode
  // touches line ends: a lone LF becomes CR LF, a lone CR becomes CR NUL, and CR LF stays as it
  // is. So "x\ny\n\r" goes out as x, CR LF, y, CR LF, CR NUL.
  const std::vector<OutputCase> cases = {
      {"a\xff" "b", "a b", "a\xff\xff" "b", "a\xff\xff" "b"},
      {"\xff\xff", "  ", "\xff\xff\xff\xff", "\xff\xff\xff\xff"},
      {"\r\n", "\r\n", "\r\n", "\r\n"},
      {"x\ry", "x\ry", "x\r\0y"s, "x\ry"},
      {"\r", "\r", "\r\0"s, "\r"},
      {"x\ny\n\r", "x\ny\n\r", "x\r\ny\r\n\r\0"s, "x\ny\n\r"},
      {"\x1b[1;1H\x7f", "\x1b[1;1H\x7f", "\x1b[1;1H\x7f", "\x1b[1;1H\x7f"},
  };
  for (const OutputCase& c : cases) {
    Wire passive_wire, text_wire, binary_wire;
    Telnet passive(Telnet::Mode::Passive, passive_wire);
    Telnet text(Telnet::Mode::Server, text_wire);
    Telnet binary(Telnet::Mode::Server, binary_wire);
    std::string application;
    std::vector<TelnetEvent> events;
    binary.Receive("\xff\xfd\x00"s, application, events);  // DO BINARY
    // If binary were not on, the third column would be tested in text mode, so the test stops
    // here. The Take() that follows discards the reply to DO BINARY, leaving only the written
    // output to compare.
    ASSERT_TRUE(binary.Enabled(Side::Local, telnet::kBinary));
    binary_wire.Take();
    passive.Write(c.application);
    text.Write(c.application);
    binary.Write(c.application);
    EXPECT_EQ(passive_wire.sent, c.passive) << Show(c.application);
    EXPECT_EQ(text_wire.sent, c.text) << Show(c.application);
    EXPECT_EQ(binary_wire.sent, c.binary) << Show(c.application);
  }
}

// A client that answers every command it gets, acknowledgements included,
// as loop-prone implementations do, agreeing to all or to nothing.
class NaivePeer {
 public:
  NaivePeer(bool agree, std::string type) : agree_(agree), type_(std::move(type)) {}

  std::string Answer(std::string_view bytes) {
    std::string out;
    // Expects whole commands in each batch: a sequence cut off at the end is not carried over to
    // the next call.
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
      if (static_cast<unsigned char>(bytes[i]) != 255) continue;
      unsigned char verb = bytes[i + 1], option = bytes[i + 2];
      // A subnegotiation for the terminal type is answered with the name whatever its payload
      // says. The index then moves to the closing IAC, and the loop's increment puts it on SE,
      // which is not 255 and is passed over.
      if (verb == telnet::kSb) {
        if (option == telnet::kTerminalType) out += "\xff\xfa\x18\x00"s + type_ + "\xff\xf0";
        i = bytes.find("\xff\xf0", i);
        if (i == std::string_view::npos) break;
        continue;
      }
      // DO and DONT concern the peer's own side, so they are answered with WILL or WONT; WILL and
      // WONT get DO or DONT. Only a DO or WILL can be agreed to, so a DONT draws WONT even from an
      // agreeing peer.
      bool enable = agree_ && (verb == telnet::kDo || verb == telnet::kWill);
      unsigned char reply = verb == telnet::kDo || verb == telnet::kDont ? (enable ? telnet::kWill : telnet::kWont)
                                                                         : (enable ? telnet::kDo : telnet::kDont);
      out += {char(255), char(reply), char(option)};
      // The size follows straight after the agreement to send it: 0x0084 by 0x002B is 132x43.
      if (reply == telnet::kWill && option == telnet::kWindowSize) out += "\xff\xfa\x1f\x00\x84\x00\x2b\xff\xf0"s;
      i += 2;
    }
    return out;
  }

 private:
  bool agree_;
  std::string type_;
};

// What one conversation gave: the bytes that reached the application, the events as text, and how
// many batches the peer answered.
struct Exchange {
  std::string application, events;
  int rounds = 0;
};

// Runs the server against the peer until neither has more to say.
Exchange Converse(Telnet& telnet, Wire& wire, NaivePeer& peer) {
  Exchange result;
  std::vector<TelnetEvent> events;
  telnet.Start();
  std::string to_peer = wire.Take();
  // The cap turns an endless exchange of acknowledgements into a count of 50, which fails the
  // tests' limit of 3 instead of hanging.
  while (!to_peer.empty() && result.rounds < 50) {
    ++result.rounds;
    telnet.Receive(peer.Answer(to_peer), result.application, events);
    to_peer = wire.Take();
  }
  result.events = Describe(events);
  return result;
}

TEST(TelnetNegotiation, AnAgreeingPeerThatAnswersEveryAnswerEndsWithEverythingOn) {
  Wire wire;
  Telnet telnet(Telnet::Mode::Server, wire);
  NaivePeer peer(true, "syncterm");
  EXPECT_FALSE(telnet.Settled());
  Exchange exchange = Converse(telnet, wire, peer);
  EXPECT_LE(exchange.rounds, 3);
  EXPECT_EQ(exchange.application, "");
  // The size comes first because the peer sends it along with its WILL, whereas the type has to be
  // requested after the peer has agreed to it.
  EXPECT_EQ(exchange.events, "size 132x43;type syncterm;settled;");
  EXPECT_TRUE(telnet.Settled());
  for (unsigned char option : {telnet::kEcho, telnet::kSuppressGoAhead, telnet::kBinary}) {
    EXPECT_TRUE(telnet.Enabled(Side::Local, option)) << int(option);
  }
  for (unsigned char option : {telnet::kSuppressGoAhead, telnet::kBinary, telnet::kWindowSize, telnet::kTerminalType}) {
    EXPECT_TRUE(telnet.Enabled(Side::Remote, option)) << int(option);
  }
  // The server offers to echo but does not ask the client to, so the two sides of the same option
  // end up different.
  EXPECT_FALSE(telnet.Enabled(Side::Remote, telnet::kEcho));
  telnet.Write("\r\n\r");
  EXPECT_EQ(wire.Take(), "\r\n\r") << "binary: no line-end convention";
}

TEST(TelnetNegotiation, ARefusingPeerThatAnswersEveryAnswerEndsWithEverythingOff) {
  Wire wire;
  Telnet telnet(Telnet::Mode::Server, wire);
  NaivePeer peer(false, "");
  Exchange exchange = Converse(telnet, wire, peer);
  EXPECT_LE(exchange.rounds, 3);
  // Refusals complete the opening too: the signal comes although no size or type ever arrived.
  EXPECT_EQ(exchange.events, "settled;");
  for (Side side : {Side::Local, Side::Remote}) {
    for (int option = 0; option < 256; ++option) EXPECT_FALSE(telnet.Enabled(side, option)) << option;
  }
  telnet.Write("\r");
  // With binary refused, text mode still holds and a lone CR is followed by NUL.
  EXPECT_EQ(wire.Take(), "\r\0"s);
}

TEST(TelnetNegotiation, TheOpeningAsksOnceAndSettlesOnlyWhenTheSizeAndTypeHaveCome) {
  Wire wire;
  Telnet telnet(Telnet::Mode::Server, wire);
  telnet.Start();
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x1f\xff\xfd\x18"s));
  telnet.Start();
  EXPECT_EQ(wire.Take(), "");
  std::string application;
  std::vector<TelnetEvent> events;
  // This piece ends between WILL and its option, so the type request cannot go out until the next
  // call brings 0x18. Binary is refused both ways here, which does not keep the opening from
  // settling.
  telnet.Receive("\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03\xff\xfe\x00\xff\xfc\x00\xff\xfb\x1f\xff\xfb"s, application, events);
  EXPECT_EQ(wire.Take(), "");
  telnet.Receive("\x18"s, application, events);
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfa\x18\x01\xff\xf0"s)) << "the type asked for once it is on";
  EXPECT_FALSE(telnet.Settled()) << "no size yet";
  telnet.Receive("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0"s, application, events);
  EXPECT_FALSE(telnet.Settled()) << "no type yet";
  telnet.Receive("\xff\xfa\x18\x00" "XTERM\xff\xf0"s, application, events);
  EXPECT_TRUE(telnet.Settled());
  EXPECT_EQ(Describe(events), "size 80x24;type XTERM;settled;");
  telnet.Receive("\xff\xfa\x1f\x00\x64\x00\x1e\xff\xf0"s, application, events);
  EXPECT_EQ(Describe(events), "size 80x24;type XTERM;settled;size 100x30;") << "settled only once";
  EXPECT_EQ(wire.Take(), "");
}

// The settled signal falls between the answers that complete the opening
// and what follows them, wherever the bytes are cut.
TEST(TelnetNegotiation, SettledComesRightAfterTheLastAnswerWhateverTheCuts) {
  // Answers to the seven opening requests, then the size, the type and a second size. When all of
  // it arrives in one call, the settled event must still fall between the type and the second
  // size, so it has to be raised while parsing and not at the end of Receive.
  const std::string answers =
      "\xff\xfd\x01\xff\xfd\x03\xff\xfb\x03\xff\xfd\x00\xff\xfb\x00\xff\xfb\x1f\xff\xfb\x18"
      "\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0\xff\xfa\x18\x00XTERM\xff\xf0\xff\xfa\x1f\x00\x64\x00\x1e\xff\xf0"s;
  for (std::size_t cut = 0; cut <= answers.size(); ++cut) {
    Wire wire;
    Telnet telnet(Telnet::Mode::Server, wire);
    telnet.Start();
    std::string application;
    std::vector<TelnetEvent> events;
    telnet.Receive(std::string_view(answers).substr(0, cut), application, events);
    telnet.Receive(std::string_view(answers).substr(cut), application, events);
    EXPECT_EQ(Describe(events), "size 80x24;type XTERM;settled;size 100x30;") << "cut at " << cut;
  }
}

// A client that asks first (as SyncTERM does) is answered, and the opening
// then asks only for what is not settled yet.
TEST(TelnetNegotiation, WhatTheClientAskedFirstIsNotAskedAgain) {
  Wire wire;
  Telnet telnet(Telnet::Mode::Server, wire);
  std::string application;
  std::vector<TelnetEvent> events;
  // DO 3, WILL 0 and DO 1 arrive before Start(). Each settles one side of one option only, so the
  // opening still sends DO 3 and WILL 0 for the opposite sides, along with the requests for size
  // and type.
  telnet.Receive("\xff\xfd\x03\xff\xfb\x00\xff\xfd\x01"s, application, events);
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfb\x03\xff\xfd\x00\xff\xfb\x01"s));
  telnet.Start();
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfd\x03\xff\xfb\x00\xff\xfd\x1f\xff\xfd\x18"s));
}

// Each string in `peer` is a separate Receive call, while `replies` is everything sent across
// those calls; `enabled` is the state of the option on that side at the end.
struct NegotiationCase {
  const char* what;
  std::vector<std::string> peer;  // each chunk from the peer after the opening
  std::string replies;            // all we send after the opening
  Side side;
  unsigned char option;
  bool enabled;
};

// After the opening requests: contradictions, repeats, unknown options and
// changes of mind, with what we answer and where the option ends up.
TEST(TelnetNegotiation, ContradictoryAndRepeatedAnswersEachGetAtMostOneReply) {
  // A reply is due only when a command changes something or asks for what is refused. In "no, no
  // again" DO 0 confirms our offer silently, the first DONT gets WONT, and the second finds the
  // option already off. The client's echo is refused each time it is offered, hence two DONTs. For
  // option 5, DO and WILL are refused, while DONT and WONT match the state it is in and get
  // nothing.
  const std::vector<NegotiationCase> cases = {
      {"yes then no", {"\xff\xfb\x1f\xff\xfc\x1f"}, "\xff\xfe\x1f", Side::Remote, telnet::kWindowSize, false},
      {"a repeated yes", {"\xff\xfd\x01", "\xff\xfd\x01"}, "", Side::Local, telnet::kEcho, true},
      {"no, no again", {"\xff\xfd\x00"s, "\xff\xfe\x00"s, "\xff\xfe\x00"s}, "\xff\xfc\x00"s, Side::Local, telnet::kBinary,
       false},
      {"refused, then offered", {"\xff\xfc\x03", "\xff\xfb\x03"}, "\xff\xfd\x03", Side::Remote,
       telnet::kSuppressGoAhead, true},
      {"the client's echo", {"\xff\xfb\x01", "\xff\xfb\x01"}, "\xff\xfe\x01\xff\xfe\x01", Side::Remote, telnet::kEcho,
       false},
      {"an unknown option", {"\xff\xfd\x05\xff\xfb\x05\xff\xfe\x05\xff\xfc\x05"}, "\xff\xfc\x05\xff\xfe\x05",
       Side::Local, 5, false},
      {"our echo refused", {"\xff\xfe\x01"}, "", Side::Local, telnet::kEcho, false},
  };
  for (const NegotiationCase& c : cases) {
    Wire wire;
    Telnet telnet(Telnet::Mode::Server, wire);
    telnet.Start();
    // Drops the opening requests so that only the replies to the peer's chunks are compared.
    wire.Take();
    std::string application;
    std::vector<TelnetEvent> events;
    for (const std::string& chunk : c.peer) telnet.Receive(chunk, application, events);
    EXPECT_EQ(Show(wire.Take()), Show(c.replies)) << c.what;
    EXPECT_EQ(telnet.Enabled(c.side, c.option), c.enabled) << c.what;
    EXPECT_EQ(application, "") << c.what;
  }
}

// A change of mind while an answer is awaited waits for that answer, then
// is sent; a change back before then cancels it.
TEST(TelnetNegotiation, AWishMadeWhileAnAnswerIsAwaitedIsQueued) {
  Wire wire;
  Telnet telnet(Telnet::Mode::Server, wire);
  std::string application;
  std::vector<TelnetEvent> events;
  telnet.Ask(Side::Remote, telnet::kWindowSize, true);
  // The DO is still unanswered, so this wish is only remembered; sending DONT now would leave it
  // unclear which request the next answer belongs to.
  telnet.Ask(Side::Remote, telnet::kWindowSize, false);
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfd\x1f"));
  telnet.Receive("\xff\xfb\x1f", application, events);
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfe\x1f")) << "the queued no, once the yes came";
  // Off counts from the moment our DONT goes out, before the peer has confirmed it.
  EXPECT_FALSE(telnet.Enabled(Side::Remote, telnet::kWindowSize));
  // While the DONT is unanswered the first wish is queued, the second cancels it and the third
  // queues it again. The WONT below then releases a single DO.
  telnet.Ask(Side::Remote, telnet::kWindowSize, true);
  telnet.Ask(Side::Remote, telnet::kWindowSize, false);
  telnet.Ask(Side::Remote, telnet::kWindowSize, true);
  EXPECT_EQ(wire.Take(), "") << "still awaiting the answer to our no";
  telnet.Receive("\xff\xfc\x1f", application, events);
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfd\x1f"));
  telnet.Receive("\xff\xfb\x1f", application, events);
  EXPECT_EQ(wire.Take(), "");
  EXPECT_TRUE(telnet.Enabled(Side::Remote, telnet::kWindowSize));

  // The same on the local side, ending where it began: the WILL goes out, the no is queued and the
  // second yes removes it, so the DO that arrives simply completes the first request.
  telnet.Ask(Side::Local, telnet::kEcho, true);
  telnet.Ask(Side::Local, telnet::kEcho, false);
  telnet.Ask(Side::Local, telnet::kEcho, true);
  EXPECT_EQ(Show(wire.Take()), Show("\xff\xfb\x01"));
  telnet.Receive("\xff\xfd\x01", application, events);
  EXPECT_EQ(wire.Take(), "") << "the queued no was taken back";
  EXPECT_TRUE(telnet.Enabled(Side::Local, telnet::kEcho));
}

TEST(TelnetNegotiation, PassiveAsksAndAnswersNothing) {
  Wire wire;
  Telnet telnet(Telnet::Mode::Passive, wire);
  // Passive mode has no opening to wait for, so it counts as settled even before Start().
  EXPECT_TRUE(telnet.Settled());
  telnet.Start();
  telnet.Ask(Side::Local, telnet::kEcho, true);
  std::string application;
  std::vector<TelnetEvent> events;
  // DO ECHO, WILL for the type, DO BINARY and a request for our type: the server would have to
  // react to such commands, but here they are only taken out of the input and leave no option
  // enabled.
  telnet.Receive("\xff\xfd\x01\xff\xfb\x18\xff\xfd\x00\xff\xfa\x18\x01\xff\xf0"s, application, events);
  EXPECT_EQ(wire.sent, "");
  EXPECT_FALSE(telnet.Enabled(Side::Local, telnet::kBinary));
  telnet.Write("\r");
  EXPECT_EQ(wire.sent, "\r");
}

}  // namespace
}  // namespace velmora::terminal

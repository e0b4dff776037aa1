#pragma once
// The telnet protocol between a caller's client and the program, as bytes
// only: the connection's bytes in give the application's bytes and events
// (the window size, the terminal type); the application's bytes out are
// escaped for the wire. Replies to the peer go to the wire sink as they
// arise. No descriptor, socket or clock: the device reads, writes and times.
//
// Passive: the connection came from a BBS, which may have negotiated
// already or may proxy and escape the bytes itself. Commands and
// subnegotiations are taken out of the input, nothing is ever sent, and a
// 0xFF the application writes goes out as a space (in CP437 it is a blank
// glyph too), so that no variant can show or misread it.
//
// Server: the program is the telnet server. Start() offers to echo and to
// suppress go-ahead, asks for binary both ways, the window size and the
// terminal type; each option's state on each side follows the Q method, so
// no answer ever starts a loop. Settled() says when every answer is in,
// with the size and the type a client agreed to send.
//
// Either way, Enter arrives as CR LF, CR NUL, CR or LF and is one CR in the
// application's bytes, whatever chunks the bytes come in.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi/output_sink.h"
#include "console/device.h"

namespace velmora::terminal {

namespace telnet {
inline constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                               kSe = 240;
inline constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kTerminalType = 24,
                               kWindowSize = 31;
}  // namespace telnet

struct TelnetEvent {
  enum class Kind {
    WindowSize,    // columns and rows; 0 where the client does not know
    TerminalType,  // name, as the client sent it
    Settled,       // server: every answer to Start() is in, once
  };
  Kind kind;
  int columns = 0, rows = 0;
  std::string name;
};

class Telnet : public OutputSink {
 public:
  enum class Mode { Passive, Server };
  // Whose side of an option: ours (WILL/WONT from us) or the peer's (DO/DONT).
  enum class Side { Local, Remote };

  // The longest subnegotiation kept; a longer one is read to its end and
  // dropped.
  static constexpr std::size_t kMaxSubnegotiation = 64;
  // How long a device may hold the first page back for the answers.
  static constexpr Milliseconds kSettleWait{1500};

  Telnet(Mode mode, OutputSink& wire);

  // Server: sends the opening requests. Passive: nothing.
  void Start();

  // Takes bytes read from the connection: appends the application's bytes
  // and the events. Incomplete commands wait for the next call.
  void Receive(std::string_view bytes, std::string& application, std::vector<TelnetEvent>& events);

  // Writes application bytes to the wire, 0xFF escaped and, where our side
  // of BINARY is off, CR and LF as network-text line ends.
  void Write(std::string_view bytes) override;

  // Server: asks for an option on a side to be turned on or off, by the
  // Q method (nothing is sent while an answer is awaited; the wish is
  // queued). Passive: nothing.
  void Ask(Side side, unsigned char option, bool enable);

  bool Enabled(Side side, unsigned char option) const { return States(side)[option].state == State::Yes; }
  bool Settled() const { return settled_; }
  std::size_t Buffered() const { return subnegotiation_.size(); }

 private:
  enum class State : std::uint8_t { No, Yes, WantNo, WantYes };
  struct Option {
    State state = State::No;
    bool opposite = false;  // the other wish, queued behind the answer awaited
  };
  using Options = std::array<Option, 256>;
  enum class Parse { Data, Iac, Verb, Subnegotiation, SubnegotiationIac };

  Options& States(Side side) { return side == Side::Local ? local_ : remote_; }
  const Options& States(Side side) const { return side == Side::Local ? local_ : remote_; }
  void Data(unsigned char byte, std::string& application);
  void Command(unsigned char byte, std::string& application);
  void Negotiate(unsigned char verb, unsigned char option);
  void Want(Side side, unsigned char option, bool enable);
  bool Accepts(Side side, unsigned char option) const;
  void Send(Side side, unsigned char option, bool enable);
  void Flush();
  void Keep(unsigned char byte);
  void EndSubnegotiation(std::vector<TelnetEvent>& events);
  void CheckSettled(std::vector<TelnetEvent>& events);

  Mode mode_;
  OutputSink& wire_;
  Options local_{}, remote_{};
  Parse parse_ = Parse::Data;
  unsigned char verb_ = 0;  // WILL, WONT, DO or DONT, before its option
  bool after_cr_ = false;  // the last data byte was CR: a LF or NUL next is its pair
  std::string subnegotiation_;
  bool overlong_ = false;
  std::string replies_;  // to the peer, written at the end of each call
  bool started_ = false, settled_ = false;
  bool size_answered_ = false, type_answered_ = false;  // a subnegotiation came
};

}  // namespace velmora::terminal

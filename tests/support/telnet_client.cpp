/*
 * Splits what a telnet server sends into screen data and commands, and builds the client's
 * replies. Take runs a state machine whose state, pending verb and collected subnegotiation live
 * in the object, so a command may be cut between two calls at any byte. A finished WILL or DO goes
 * to Answer, which may add a SizeReport with the size held at that moment. Replies are only
 * appended to the caller's string; sending them is the caller's part.
 */
#include "tests/support/telnet_client.h"

#include <utility>

namespace velmora::support {

namespace {
constexpr unsigned char kIac = TelnetClient::kIac, kSb = TelnetClient::kSb, kSe = TelnetClient::kSe;
constexpr unsigned char kSend = 1, kIs = 0;

// A 16-bit size as NAWS carries it, 0xFF doubled.
std::string SizeBytes(int value) {
  std::string bytes;
  // High byte first: 80 gives 00 50, while 255 gives 00 FF FF, three bytes.
  for (unsigned char byte : {(unsigned char)(value >> 8), (unsigned char)(value & 0xFF)}) {
    bytes += char(byte);
    if (byte == kIac) bytes += char(kIac);
  }
  return bytes;
}
}  // namespace

TelnetClient::TelnetClient(int columns, int rows, std::string terminal_type, Agreement agrees)
    : columns_(columns), rows_(rows), terminal_type_(std::move(terminal_type)), agrees_(agrees) {}

std::string TelnetClient::SizeReport() const {
  return std::string{char(kIac), char(kSb), char(kWindowSize)} + SizeBytes(columns_) + SizeBytes(rows_) + char(kIac) +
         char(kSe);
}

std::string TelnetClient::Take(const char* bytes, std::size_t length, std::string& answers) {
  std::string shown;
  for (std::size_t i = 0; i < length; ++i) {
    unsigned char byte = bytes[i];
    switch (state_) {
      case State::Data:
        if (byte == kIac) state_ = State::Iac;
        else shown += char(byte);
        break;
      case State::Iac:
        if (byte == kIac) shown += char(kIac), state_ = State::Data;
        else if (byte == kSb) sub_.clear(), state_ = State::Sub;
        else if (byte >= kWill && byte <= kDont) verb_ = byte, state_ = State::Option;
        else state_ = State::Data;
        break;
      case State::Option:
        Answer(verb_, byte, answers);
        state_ = State::Data;
        break;
      case State::Sub:
        if (byte == kIac) state_ = State::SubIac;
        else sub_ += char(byte);
        break;
      case State::SubIac:
        if (byte == kSe) {
          // Only the exact request, 24 then 1, gets the terminal type; other subnegotiations are
          // swallowed.
          if (sub_.size() == 2 && sub_[0] == char(kTerminalType) && sub_[1] == char(kSend))
            answers += std::string{char(kIac), char(kSb), char(kTerminalType), char(kIs)} + terminal_type_ +
                       char(kIac) + char(kSe);
          state_ = State::Data;
        } else {
          sub_ += char(byte);
          state_ = State::Sub;
        }
        break;
    }
  }
  return shown;
}

std::string TelnetClient::Escaped(const char* bytes, std::size_t length) {
  std::string escaped;
  for (std::size_t i = 0; i < length; ++i) {
    if ((unsigned char)bytes[i] == kIac) escaped += char(kIac);
    escaped += bytes[i];
  }
  return escaped;
}

void TelnetClient::Answer(unsigned char verb, unsigned char option, std::string& answers) {
  if (verb != kWill && verb != kDo) return;
  // WILL and DO of one option are remembered apart: WILL 31 is entry 31, DO 31 is entry 287.
  unsigned index = (verb == kWill ? 0 : 256) + option;
  // Silence on a repeat keeps the two sides from answering each other without end.
  if (answered_[index]) return;
  answered_[index] = true;
  bool yes = agrees_ == nullptr || agrees_(verb, option);
  unsigned char answer = verb == kWill ? (yes ? kDo : kDont) : (yes ? kWill : kWont);
  answers += std::string{char(kIac), char(answer), char(option)};
  if (yes && verb == kDo && option == kWindowSize) answers += SizeReport();
}

}  // namespace velmora::support

/*
 * Separates a telnet server's stream into screen data and commands, one byte at a time. Take keeps
 * its state, the pending verb and the collected subnegotiation in members, so a command split
 * between two calls is still understood. Replies, from Take itself or from Answer, are appended to
 * the caller's string and not sent here. Escaped serves the other direction and uses none of that
 * state.
 */
#include "bench/telnet_client.h"

#include <utility>

namespace velmora::bench {

namespace {
constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWill = 251, kSb = 250, kSe = 240;
constexpr unsigned char kTerminalType = 24, kWindowSize = 31, kSend = 1, kIs = 0;

// A 16-bit size as NAWS carries it, 0xFF doubled.
std::string SizeBytes(int value) {
  std::string bytes;
  // High byte first: 80 gives 0 80, and 255 gives 0 255 255.
  for (unsigned char byte : {(unsigned char)(value >> 8), (unsigned char)(value & 0xFF)}) {
    bytes += char(byte);
    if (byte == kIac) bytes += char(kIac);
  }
  return bytes;
}
}  // namespace

TelnetClient::TelnetClient(int columns, int rows, std::string terminal_type)
    : columns_(columns), rows_(rows), terminal_type_(std::move(terminal_type)) {}

std::string TelnetClient::Take(const char* bytes, std::size_t length, std::string& answers) {
  std::string shown;
  for (std::size_t i = 0; i < length; ++i) {
    // Where char is signed, 0xFF would be -1 and never equal kIac; the unsigned copy avoids that.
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
          // Only the exact request 24 1 gets a reply; other subnegotiations are discarded.
          if (sub_.size() == 2 && sub_[0] == char(kTerminalType) && sub_[1] == char(kSend))
            answers += std::string{char(kIac), char(kSb), char(kTerminalType), char(kIs)} + terminal_type_ +
                       char(kIac) + char(kSe);
          state_ = State::Data;
        } else {
          // A doubled 0xFF inside a subnegotiation is stored once.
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
  // WILL and DO are remembered apart: option 24 uses index 24 for WILL and 280 for DO.
  unsigned index = (verb == kWill ? 0 : 256) + option;
  // Repeats get no second reply, which keeps two ends from acknowledging each other endlessly.
  if (answered_[index]) return;
  answered_[index] = true;
  answers += std::string{char(kIac), char(verb == kWill ? kDo : kWill), char(option)};
  // The size follows the WILL at once: 80x25 sends 255 250 31 0 80 0 25 255 240.
  if (verb == kDo && option == kWindowSize)
    answers += std::string{char(kIac), char(kSb), char(kWindowSize)} + SizeBytes(columns_) + SizeBytes(rows_) +
               char(kIac) + char(kSe);
}

}  // namespace velmora::bench

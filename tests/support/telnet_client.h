#pragma once
// The client's side of a telnet server's line, for the tests and the
// benchmarks: each WILL and DO the server sends answered once, yes where the
// client agrees; the window size and the terminal type when asked; 0xFF
// doubled in what is typed.
#include <cstddef>
#include <string>

namespace velmora::support {

class TelnetClient {
 public:
  // Whether the client agrees to a WILL or DO of the option; null: to all.
  using Agreement = bool (*)(unsigned char verb, unsigned char option);

  TelnetClient(int columns, int rows, std::string terminal_type, Agreement agrees = nullptr);

  // The size reported from now on; SizeReport() tells the server of it.
  void SetSize(int columns, int rows) { columns_ = columns, rows_ = rows; }
  // IAC SB NAWS with the size, 0xFF doubled, IAC SE.
  std::string SizeReport() const;

  // Takes the server's bytes: returns the data for the screen and adds the
  // answers to the commands among them to `answers`.
  std::string Take(const char* bytes, std::size_t length, std::string& answers);

  // Bytes for the server: 0xFF doubled.
  static std::string Escaped(const char* bytes, std::size_t length);

  static constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                                 kSe = 240;
  static constexpr unsigned char kBinary = 0, kEcho = 1, kSuppressGoAhead = 3, kTerminalType = 24,
                                 kWindowSize = 31;

 private:
  enum class State { Data, Iac, Option, Sub, SubIac };
  void Answer(unsigned char verb, unsigned char option, std::string& answers);

  int columns_, rows_;
  std::string terminal_type_;
  Agreement agrees_;
  State state_ = State::Data;
  unsigned char verb_ = 0;
  std::string sub_;
  bool answered_[512] = {};  // WILL options, then DO options
};

}  // namespace velmora::support

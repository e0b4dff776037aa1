#pragma once
// The client's side of a telnet server's line, for the benchmarks: yes to
// each WILL and DO the server sends, the window size and the terminal type
// when asked, 0xFF doubled in what is typed.
#include <string>

namespace velmora::bench {

class TelnetClient {
 public:
  TelnetClient(int columns, int rows, std::string terminal_type);

  // Takes the server's bytes: returns the data for the screen and adds the
  // answers to the commands among them to `answers`.
  std::string Take(const char* bytes, std::size_t length, std::string& answers);

  // Bytes for the server: 0xFF doubled.
  static std::string Escaped(const char* bytes, std::size_t length);

 private:
  enum class State { Data, Iac, Option, Sub, SubIac };
  void Answer(unsigned char verb, unsigned char option, std::string& answers);

  int columns_, rows_;
  std::string terminal_type_;
  State state_ = State::Data;
  unsigned char verb_ = 0;
  std::string sub_;
  bool answered_[512] = {};  // WILL options, then DO options
};

}  // namespace velmora::bench

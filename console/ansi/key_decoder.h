#pragma once
// Turns the bytes a terminal sends into input events: key results as the PC
// keyboard gives them (one character, or character 0 and the scan code) and
// SGR mouse reports. An 8-bit control (C1: CSI 0x9B, DCS 0x90, ST 0x9C...)
// reads as its 7-bit form, ESC and the byte less 0x40, except from a PC-ANSI
// terminal, where those bytes are glyphs. Pure: the terminal's own key
// strings come in as data and time comes in as Flush() calls, so it can be
// tested without a terminal.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/device.h"
#include "console/pc_keys.h"

namespace velmora {

// The terminal's key strings from its terminfo entry, and the key result
// each stands for ("\x08" for its Backspace string, "\0H" for its Up...).
using TerminalKeys = std::vector<std::pair<std::string, std::string>>;

// What the terminal's bytes above 127 stand for.
enum class HighBytes { Utf8, Latin1, Cp437 };

class KeyDecoder {
 public:
  explicit KeyDecoder(HighBytes high_bytes = HighBytes::Utf8, TerminalKeys terminal_keys = {});

  // Decodes the bytes, appending every complete event. The start of an
  // escape sequence or of a UTF-8 character stays pending for the next call.
  void Feed(std::string_view bytes, std::vector<InputEvent>& events);

  // The escape delay has passed with nothing more: a pending lone Esc
  // becomes the Esc key, a pending incomplete sequence is dropped.
  void Flush(std::vector<InputEvent>& events);

  bool Pending() const { return !pending_.empty() || skipping_ || string_ != String::None || held_c2_; }

  // The terminal's answers to a status request ("ESC [ 0 n", or 3 for a
  // malfunction) decoded since the last call; they are no input events.
  int TakeStatusAnswers() { return std::exchange(status_answers_, 0); }

  // Answers to cursor position requests ("ESC [ row ; column R") still to
  // come. Only while some are due is such a sequence an answer: otherwise
  // it is a key (F3 with modifiers, "ESC [ 1 ; 5 R", on some terminals).
  void ExpectPositionAnswers(int due) { position_answers_due_ = due; }
  // The position answers decoded since the last call; no input events.
  int TakePositionAnswers() { return std::exchange(position_answers_, 0); }

  // Longest incomplete sequence kept; a longer one is skipped to its end.
  static constexpr size_t kMaxPending = 32;

 private:
  enum class Step { NeedMore, Done };
  // A control string (DCS, OSC, APC, PM, SOS): swallowed whole, up to its ST
  // (ESC \\), or BEL for OSC; another escape sequence also ends it.
  enum class String { None, Osc, Other };
  struct Result {
    Step step;
    size_t consumed = 0;
    String starts = String::None;
    bool status_answer = false;
    bool position_answer = false;
  };
  // Turns 8-bit controls into their 7-bit forms for Push.
  void Take(unsigned char byte, std::vector<InputEvent>& events);
  bool InX10MouseReport() const;
  void Push(unsigned char byte, std::vector<InputEvent>& events);
  // Takes the byte when inside a control string; false when it is for Push.
  bool SwallowString(unsigned char byte);
  Result Decode(std::string_view buffer, std::vector<InputEvent>& events) const;
  Result DecodeEscape(std::string_view buffer, std::vector<InputEvent>& events) const;
  Result DecodeUtf8(std::string_view buffer, std::vector<InputEvent>& events) const;
  // A terminfo key string: Done on a whole match, NeedMore on a prefix.
  bool MatchTerminalKey(std::string_view buffer, std::vector<InputEvent>& events, Result& result) const;

  HighBytes high_bytes_;
  TerminalKeys terminal_keys_;
  std::string pending_;
  bool skipping_ = false;  // inside an overlong control sequence
  String string_ = String::None;
  bool string_escape_ = false;  // the string's last byte was ESC
  int status_answers_ = 0;
  int position_answers_due_ = 0, position_answers_ = 0;
  // In UTF-8: continuation bytes still due to the character being read, and
  // a 0xC2 not yet passed on, as it may begin a C1 control.
  int utf8_due_ = 0;
  bool held_c2_ = false;
};

}  // namespace velmora

/*
 * Turns a terminal's byte stream into key and mouse events, one byte at a time. Take rewrites
 * 8-bit controls, then Push gathers bytes in pending_ and asks Decode what they start with. The
 * Decode methods are const: they append events and describe in a Result how many bytes are used
 * up, and Push applies it to pending_, the string state and the answer counts. Sequences that are
 * still incomplete stay in pending_ until more bytes or a Flush.
 */
#include "console/ansi/key_decoder.h"

#include <optional>
#include <utility>

#include "console/cp437.h"

namespace velmora {

namespace {

constexpr unsigned char kEsc = 0x1B;

void EmitKey(std::vector<InputEvent>& events, std::string key) {
  InputEvent event;
  event.key = std::move(key);
  events.push_back(std::move(event));
}

void EmitMouse(std::vector<InputEvent>& events, InputEvent::Kind kind, int row, int column, int button) {
  InputEvent event;
  event.kind = kind;
  event.row = row < 1 ? 1 : row;
  event.column = column < 1 ? 1 : column;
  event.button = button;
  events.push_back(std::move(event));
}

// A mouse report: button bits 0-1 (3 = released), 32 motion, 64 wheel.
void EmitMouseReport(std::vector<InputEvent>& events, int buttons, int column, int row, bool press) {
  if (buttons & 64) return;
  int button = buttons & 3;
  bool motion = buttons & 32;
  // Only presses of buttons 0 and 2 stay presses, renumbered 0 and 1. Button 1, releases and
  // motion still report the position, as a move.
  if (press && !motion && (button == 0 || button == 2))
    EmitMouse(events, InputEvent::Kind::MousePress, row, column, button == 0 ? 0 : 1);
  else
    EmitMouse(events, InputEvent::Kind::MouseMove, row, column, 0);
}

// The scan code of "CSI n ~" (VT220 and xterm; rxvt ends shifted keys in $,
// Ctrl ones in ^, both in @, and numbers its shifted F3-F10 from 25 on).
std::optional<int> TildeKey(int number) {
  // The numbering has gaps at 16, 22, 27 and 30, so each run has its own offset: 17 gives kF1 + 5,
  // which is F6, and 28 gives kF1 + 4, which is F5.
  switch (number) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return scan::kF1 + number - 11;
    case 17: case 18: case 19: case 20: case 21: return scan::kF1 + 5 + number - 17;
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    case 25: case 26: return scan::kF1 + 2 + number - 25;
    case 28: case 29: return scan::kF1 + 4 + number - 28;
    case 31: case 32: case 33: case 34: return scan::kF1 + 6 + number - 31;
    default: return std::nullopt;
  }
}

// Final letters shared by CSI and SS3 keys.
std::optional<int> LetterKey(unsigned char final) {
  switch (final) {
    case 'A': case 'a': return scan::kUp;
    case 'B': case 'b': return scan::kDown;
    case 'C': case 'c': return scan::kRight;
    case 'D': case 'd': return scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': case 'Q': case 'R': case 'S': return scan::kF1 + (final - 'P');
    default: return std::nullopt;
  }
}

// Numbers separated by ';' (empty ones read as 0); large ones saturate.
std::vector<int> Parameters(std::string_view text) {
  // Starting with one 0 means there is always a first number, so InterpretCsi may read [0] on
  // empty text.
  std::vector<int> numbers{0};
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& n = numbers.back();
      // 99999 can still take one digit, giving at most 999999, so long runs of digits never
      // overflow.
      n = n >= 100000 ? n : n * 10 + (c - '0');
    }
  }
  return numbers;
}

void InterpretCsi(std::string_view parameters, unsigned char final, std::vector<InputEvent>& events) {
  if (!parameters.empty() && parameters[0] == '<') {
    if (final != 'M' && final != 'm') return;
    std::vector<int> n = Parameters(parameters.substr(1));
    if (n.size() == 3) EmitMouseReport(events, n[0], n[1], n[2], final == 'M');
    return;
  }
  for (char c : parameters)
    if (c != ';' && (c < '0' || c > '9')) return;  // private or unknown form
  std::optional<int> key;
  // Only the first number picks a key, and modifiers are ignored: "3;5~" is Delete just as "3~"
  // is, and "1;5A" is Up.
  if (final == '~' || final == '^' || final == '$' || final == '@')
    key = TildeKey(Parameters(parameters)[0]);
  else
    key = LetterKey(final);
  if (key) EmitKey(events, ExtendedKey(*key));
}

void InterpretSs3(unsigned char final, std::vector<InputEvent>& events) {
  if (auto key = LetterKey(final)) {
    EmitKey(events, ExtendedKey(*key));
  } else if (final == 'M') {
    EmitKey(events, "\r");
  } else if (final >= 'j' && final <= 'y') {  // application keypad
    static constexpr char kKeypad[] = "*+,-./0123456789";
    EmitKey(events, std::string(1, kKeypad[final - 'j']));
  } else if (final == 'X') {
    EmitKey(events, "=");
  }
}

// The length of the cursor position answer "ESC [ row ; column R" the
// buffer starts with, or 0.
size_t PositionAnswerLength(std::string_view buffer) {
  if (!buffer.starts_with("\x1b[")) return 0;
  size_t i = 2;
  for (int number = 0; number < 2; ++number) {
    size_t digits = i;
    while (i < buffer.size() && buffer[i] >= '0' && buffer[i] <= '9') ++i;
    // A half-received answer also returns 0; DecodeEscape then asks for more, and the test runs
    // again with the next byte. The answer "ESC [ 5 ; 10 R" has length 7.
    if (i == digits || i == buffer.size()) return 0;
    if (buffer[i++] != (number == 0 ? ';' : 'R')) return 0;
  }
  return i;
}

}  // namespace

KeyDecoder::KeyDecoder(HighBytes high_bytes, TerminalKeys terminal_keys) : high_bytes_(high_bytes) {
  for (auto& entry : terminal_keys) {
    // One-byte strings would shadow Ctrl+letters, except DEL, which is
    // Backspace on some terminals and Delete on others.
    bool long_enough = entry.first.size() >= 2 || entry.first == "\x7f";
    if (long_enough && entry.first.size() < kMaxPending && !entry.second.empty())
      terminal_keys_.push_back(std::move(entry));
  }
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<InputEvent>& events) {
  for (char c : bytes) Take(static_cast<unsigned char>(c), events);
}

// Outside UTF-8 a C1 control is the byte itself. In UTF-8 it is U+0080 to
// U+009F (0xC2 is held back until the next byte shows which), or the bare
// byte where no character can have it (a terminal that sends its 8-bit
// controls unencoded). The three bytes of an X10 mouse report are
// coordinates, never controls.
void KeyDecoder::Take(unsigned char byte, std::vector<InputEvent>& events) {
  auto control = [&](unsigned char c1) {
    Push(kEsc, events);
    Push(static_cast<unsigned char>(c1 - 0x40), events);
  };
  bool c1_byte = byte >= 0x80 && byte <= 0x9F;
  if (high_bytes_ == HighBytes::Cp437 || InX10MouseReport()) {
    utf8_due_ = 0;
    Push(byte, events);
    return;
  }
  if (high_bytes_ == HighBytes::Latin1) {
    if (c1_byte)
      control(byte);
    else
      Push(byte, events);
    return;
  }
  // 0xC2 0x9B is U+009B and becomes ESC and '['. With 0xC2 0xA9 the held byte is passed on first,
  // and 0xA9 follows as its continuation.
  if (std::exchange(held_c2_, false)) {
    if (c1_byte) {
      utf8_due_ = 0;
      control(byte);
      return;
    }
    Push(0xC2, events);
  }
  // Bytes owed to a character are not controls, though they may look so: the left arrow is 0xE2
  // 0x86 0x90, and its last byte alone would open a DCS string.
  if ((byte & 0xC0) == 0x80 && utf8_due_ > 0) {
    --utf8_due_;
    Push(byte, events);
    return;
  }
  utf8_due_ = byte >= 0xC2 && byte <= 0xDF ? 1 : byte >= 0xE0 && byte <= 0xEF ? 2 : byte >= 0xF0 && byte <= 0xF4 ? 3 : 0;
  if (byte == 0xC2)
    held_c2_ = true;
  else if (c1_byte)
    control(byte);
  else
    Push(byte, events);
}

bool KeyDecoder::InX10MouseReport() const {
  return string_ == String::None && !skipping_ && pending_.size() >= 3 && pending_.starts_with("\x1b[M");
}

void KeyDecoder::Flush(std::vector<InputEvent>& events) {
  if (pending_.size() == 1 && static_cast<unsigned char>(pending_[0]) == kEsc) EmitKey(events, "\x1b");
  // Everything is reset, not just pending_: a control string whose end got lost would otherwise go
  // on swallowing keys.
  pending_.clear();
  skipping_ = false;
  string_ = String::None;
  string_escape_ = false;
  utf8_due_ = 0;
  held_c2_ = false;
}

bool KeyDecoder::SwallowString(unsigned char byte) {
  if (string_ == String::None) return false;
  if (string_escape_) {
    string_escape_ = false;
    string_ = String::None;
    if (byte == '\\') return true;
    pending_.push_back(char(kEsc));  // the ESC begins the next sequence
    // After ESC ESC just one stays pending, to begin the next sequence. Passing the second to Push
    // as well would produce an Esc key nobody pressed.
    return byte == kEsc;
  }
  if (byte == kEsc) string_escape_ = true;
  else if (byte == 0x07 && string_ == String::Osc) string_ = String::None;
  return true;
}

void KeyDecoder::Push(unsigned char byte, std::vector<InputEvent>& events) {
  if (SwallowString(byte)) return;
  // Parameter and intermediate bytes are dropped, then the final byte. A byte outside both ranges,
  // such as ESC, ends the skipping and is decoded as usual.
  if (skipping_) {
    if (byte >= 0x20 && byte <= 0x3F) return;
    skipping_ = false;
    if (byte >= 0x40 && byte <= 0x7E) return;  // the end of the skipped sequence
  }
  pending_ += char(byte);
  // One byte can settle more than one item: ESC followed by CR gives the Esc key, then Enter in
  // the next round. Each Done result must consume at least one byte, or this loop would not end.
  while (!pending_.empty()) {
    Result result = Decode(pending_, events);
    if (result.step == Step::NeedMore) {
      if (pending_.size() >= kMaxPending) {
        skipping_ = pending_[1] == '[';
        pending_.clear();
      }
      return;
    }
    if (result.status_answer) ++status_answers_;
    // Counted down before the rest is decoded, so with one answer due, a second "ESC [ 1 ; 5 R" in
    // the same input is a key again.
    if (result.position_answer) {
      ++position_answers_;
      --position_answers_due_;
    }
    pending_.erase(0, result.consumed);
    if (result.starts != String::None) {
      string_ = result.starts;
      // Bytes can be left over when a terminal key string beginning alike held the introducer
      // back; they go through Push again so that SwallowString sees them.
      std::string rest = std::exchange(pending_, {});
      for (char c : rest) Push(static_cast<unsigned char>(c), events);
      return;
    }
  }
}

bool KeyDecoder::MatchTerminalKey(std::string_view buffer, std::vector<InputEvent>& events,
                                  Result& result) const {
  bool prefix = false;
  for (const auto& [sequence, key] : terminal_keys_) {
    // A whole match is taken at once, without waiting to see whether a longer string in the table
    // would fit as well.
    if (buffer.starts_with(sequence)) {
      EmitKey(events, key);
      result = {Step::Done, sequence.size()};
      return true;
    }
    if (std::string_view(sequence).starts_with(buffer)) prefix = true;
  }
  if (prefix) result = {Step::NeedMore};
  return prefix;
}

KeyDecoder::Result KeyDecoder::Decode(std::string_view buffer, std::vector<InputEvent>& events) const {
  Result result{Step::Done, 1};
  // Before the terminal's keys, one of which may read the same.
  if (position_answers_due_ > 0) {
    if (size_t length = PositionAnswerLength(buffer)) return {Step::Done, length, String::None, false, true};
  }
  if (MatchTerminalKey(buffer, events, result)) return result;
  unsigned char byte = buffer[0];
  if (byte == kEsc) return DecodeEscape(buffer, events);
  if (byte >= 0x80) return DecodeUtf8(buffer, events);
  // Both DEL and BS are Backspace unless the terminal's own table took them first. NUL makes no
  // event, since a leading character 0 marks a scan code.
  if (byte == 127 || byte == 8)
    EmitKey(events, "\x08");
  else if (byte == '\r' || byte == '\n')
    EmitKey(events, "\r");
  else if (byte != 0)
    EmitKey(events, std::string(1, char(byte)));
  return result;
}

KeyDecoder::Result KeyDecoder::DecodeEscape(std::string_view buffer, std::vector<InputEvent>& events) const {
  if (buffer.size() < 2) return {Step::NeedMore};
  unsigned char second = buffer[1];
  if (second == ']') return {Step::Done, 2, String::Osc};
  if (second == 'P' || second == '_' || second == '^' || second == 'X') return {Step::Done, 2, String::Other};
  if (second != '[' && second != 'O') {
    if (second >= 0x20 && second <= 0x7F) return {Step::Done, 2};  // Alt+key: not a PC key
    EmitKey(events, "\x1b");  // Esc, then whatever follows on its own
    return {Step::Done, 1};
  }
  if (buffer.size() < 3) return {Step::NeedMore};
  unsigned char third = buffer[2];
  if (second == '[' && third == '[') {  // Linux console F1-F5
    if (buffer.size() < 4) return {Step::NeedMore};
    unsigned char letter = buffer[3];
    if (letter >= 'A' && letter <= 'E') EmitKey(events, ExtendedKey(scan::kF1 + letter - 'A'));
    return {Step::Done, 4};
  }
  if (second == '[' && third == 'M') {  // X10 mouse report: three raw bytes follow
    if (buffer.size() < 6) return {Step::NeedMore};
    // Each value is sent with 32 added, so the bytes ' ', '!', '!' are button 0 at column 1, row
    // 1. Low button bits of 3 mean a release. A report with values out of range still uses up its
    // six bytes, so that they are not read as typed characters.
    int buttons = static_cast<unsigned char>(buffer[3]) - 32;
    int column = static_cast<unsigned char>(buffer[4]) - 32;
    int row = static_cast<unsigned char>(buffer[5]) - 32;
    if (buttons >= 0 && column >= 1 && row >= 1)
      EmitMouseReport(events, buttons, column, row, (buttons & 3) != 3);
    return {Step::Done, 6};
  }
  size_t i = 2;
  if (second == 'O') {
    while (i < buffer.size() && ((buffer[i] >= '0' && buffer[i] <= '9') || buffer[i] == ';')) ++i;
    if (i == buffer.size()) return {Step::NeedMore};
    unsigned char final = buffer[i];
    // The byte that broke the sequence is left for the next round, so an ESC there still begins
    // its own sequence.
    if (final < 0x40 || final > 0x7E) return {Step::Done, i};
    InterpretSs3(final, events);
    return {Step::Done, i + 1};
  }
  while (i < buffer.size() && buffer[i] >= 0x30 && buffer[i] <= 0x3F) ++i;
  // Intermediate bytes come next. A '$' lies in their range but stops the scan, as it ends rxvt's
  // shifted keys: "ESC [ 3 $" is read as Delete.
  size_t parameters_end = i;
  while (i < buffer.size() && buffer[i] >= 0x20 && buffer[i] <= 0x2F && buffer[i] != '$') ++i;
  if (i == buffer.size()) return {Step::NeedMore};
  unsigned char final = buffer[i];
  if ((final < 0x40 || final > 0x7E) && final != '$') return {Step::Done, i};  // broken off
  std::string_view parameters = buffer.substr(2, parameters_end - 2);
  if (final == 'n' && (parameters == "0" || parameters == "3") && i == parameters_end)
    return {Step::Done, i + 1, String::None, true};
  if (i == parameters_end) InterpretCsi(parameters, final, events);
  return {Step::Done, i + 1};
}

KeyDecoder::Result KeyDecoder::DecodeUtf8(std::string_view buffer, std::vector<InputEvent>& events) const {
  unsigned char lead = buffer[0];
  auto emit = [&](char32_t character) {
    // Codes below 32 are control keys on the PC: a typed or pasted glyph
    // such as the left arrow must not act as Esc.
    auto code = UnicodeToCp437(character);
    if (code && *code >= 32) EmitKey(events, std::string(1, char(*code)));
  };
  if (high_bytes_ == HighBytes::Cp437) {  // a PC-ANSI terminal sends the code itself
    EmitKey(events, std::string(1, char(lead)));
    return {Step::Done, 1};
  }
  if (high_bytes_ == HighBytes::Latin1) {
    if (lead >= 0xA0) emit(lead);
    return {Step::Done, 1};
  }
  size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (length == 0) return {Step::Done, 1};
  // Checked before asking for more, so a broken character holds nothing back: after 0xE2 'a', just
  // the 0xE2 is dropped and the 'a' is decoded as a key.
  for (size_t i = 1; i < length && i < buffer.size(); ++i)
    if ((static_cast<unsigned char>(buffer[i]) & 0xC0) != 0x80) return {Step::Done, i};
  if (buffer.size() < length) return {Step::NeedMore};
  // The mask keeps the lead's value bits, 0x0F for length 3. 0xE2 0x86 0x90 goes from 2 to 0x86
  // and then to 0x2190, with six bits added by each further byte.
  char32_t character = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) character = character << 6 | (buffer[i] & 0x3F);
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  // Drops overlong forms, surrogates and values past the end of Unicode: 0xE0 0x80 0xAF comes to
  // 0x2F, below the 0x800 that three bytes must reach.
  if (character >= kSmallest[length] && character <= 0x10FFFF && (character < 0xD800 || character > 0xDFFF))
    emit(character);
  return {Step::Done, length};
}

}  // namespace velmora

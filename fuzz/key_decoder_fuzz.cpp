// Feeds terminal input to the key decoder, whole and cut into pieces, and
// checks that every event is a well-formed key result or mouse event, that
// where the bytes are cut never changes what comes out, and that outside
// CP437 the input with its 7-bit controls made 8-bit gives the same events;
// with up to two cursor position answers due, of which no more are taken.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi/key_decoder.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "key decoder: %s\n", what);
    std::abort();
  }
}

std::string Describe(const std::vector<velmora::InputEvent>& events) {
  std::string text;
  for (const auto& event : events) {
    text += char('0' + int(event.kind));
    text += event.key;
    text += std::to_string(event.row) + "," + std::to_string(event.column) + "," +
            std::to_string(event.button) + ";";
  }
  return text;
}

std::vector<velmora::InputEvent> Decode(velmora::HighBytes high_bytes, const velmora::TerminalKeys& keys,
                                        int position_answers_due, std::string_view bytes) {
  velmora::KeyDecoder decoder(high_bytes, keys);
  decoder.ExpectPositionAnswers(position_answers_due);
  std::vector<velmora::InputEvent> events;
  decoder.Feed(bytes, events);
  decoder.Flush(events);
  return events;
}

// Every ESC followed by 0x40-0x5F as the one C1 control it stands for: the
// byte itself, or in UTF-8 the character's two bytes.
std::string EightBitControls(std::string_view bytes, bool utf8) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char next = i + 1 < bytes.size() ? bytes[i + 1] : 0;
    if (bytes[i] == '\x1b' && next >= 0x40 && next <= 0x5F) {
      if (utf8) out += '\xc2';
      out += char(next + 0x40);
      ++i;
    } else {
      out += bytes[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  using velmora::InputEvent;
  if (size < 1) return 0;
  auto high_bytes = static_cast<velmora::HighBytes>(data[0] % 3);
  unsigned cut_seed = data[0] / 3;
  int due = int(cut_seed % 3);
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  velmora::TerminalKeys keys = {{"\x7f", "\x08"}, {"\x1bOA", std::string("\0H", 2)}};

  velmora::KeyDecoder whole(high_bytes, keys);
  whole.ExpectPositionAnswers(due);
  std::vector<InputEvent> whole_events;
  whole.Feed(bytes, whole_events);
  whole.Flush(whole_events);
  Check(!whole.Pending(), "nothing pending after a flush");

  velmora::KeyDecoder pieces(high_bytes, keys);
  pieces.ExpectPositionAnswers(due);
  std::vector<InputEvent> piece_events;
  size_t at = 0;
  unsigned step = cut_seed;
  while (at < bytes.size()) {
    size_t length = 1 + (step % 7);
    step = step * 31 + 7;
    pieces.Feed(bytes.substr(at, length), piece_events);
    at += length;
  }
  pieces.Flush(piece_events);
  Check(Describe(whole_events) == Describe(piece_events), "cutting the bytes changes the events");
  int answers = whole.TakePositionAnswers();
  Check(answers == pieces.TakePositionAnswers(), "cutting the bytes changes the position answers");
  Check(answers <= due, "no more position answers than are due");

  // An X10 mouse report's three bytes are raw, whatever they look like.
  bool x10_report = bytes.find("[M") != std::string_view::npos || bytes.find("\x9bM") != std::string_view::npos;
  if (high_bytes != velmora::HighBytes::Cp437 && !x10_report) {
    std::string eight_bit = EightBitControls(bytes, high_bytes == velmora::HighBytes::Utf8);
    Check(Describe(Decode(high_bytes, keys, due, eight_bit)) == Describe(whole_events),
          "an 8-bit control differs from its 7-bit form");
  }

  for (const InputEvent& event : whole_events) {
    if (event.kind == InputEvent::Kind::Key) {
      Check(event.key.size() == 1 || event.key.size() == 2, "a key result has 1 or 2 characters");
      if (event.key.size() == 1) Check(event.key[0] != '\0', "a one-character key is not 0");
      if (event.key.size() == 2) Check(event.key[0] == '\0', "an extended key starts with 0");
    } else {
      Check(event.row >= 1 && event.column >= 1, "mouse cells are 1-based");
      Check(event.button == 0 || event.button == 1, "left or right button");
    }
  }
  return 0;
}

#pragma once
// What the caller's terminal is, asked of it by cursor-position requests
// (ESC [ 6 n), which it answers with ESC [ row ; column R: whether it shows
// UTF-8, and the size of its window. The answers are taken out of the bytes
// read while the probe lasts, before the key decoder, which would read them
// as function keys; the rest are the caller's keys.
#include <string>
#include <string_view>
#include <vector>

#include "console/ansi/charset.h"
#include "console/door/line_filters.h"

namespace velmora::door {

struct CursorReport {
  int row = 0, column = 0;
};

// The requests, in the order of their answers. For the character set: a
// carriage return, a zero-width no-break space in UTF-8 and a request. For
// the size: a move to the far corner, which the terminal stops at its
// edges, and a request.
std::string ProbeRequest(bool charset, bool size);

// A UTF-8 terminal shows the space as nothing (column 1; 2 where it takes it
// for a character of its own); a CP437 terminal shows its three bytes as
// three glyphs (column 4).
terminal::Charset CharsetFromReport(CursorReport report);

// Unknown when the answer is beyond any real window.
WindowSize SizeFromReport(CursorReport report);

class ProbeReader {
 public:
  void Feed(std::string_view bytes);
  // The probe is over: an answer begun and not ended was keys after all.
  void Finish();

  const std::vector<CursorReport>& reports() const { return reports_; }
  // The bytes that were no answer, for the key decoder.
  std::string TakeOther() { return std::exchange(other_, {}); }

 private:
  void Take(char byte);

  std::string pending_;  // the start of what may be an answer
  std::string other_;
  std::vector<CursorReport> reports_;
};

}  // namespace velmora::door

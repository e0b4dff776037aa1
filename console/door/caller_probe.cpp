/*
 * Writes the cursor-position requests and sorts the bytes that come back into answers and keys.
 * ProbeReader holds everything from an ESC on in pending_ and has MatchReport judge it again after
 * each byte: a whole answer joins reports_, a failed one falls to other_. A report does not say
 * which request it answers, so the order of arrival must stay the order of asking.
 */
#include "console/door/caller_probe.h"

#include <utility>

namespace velmora::door {

namespace {

constexpr int kLargestWindow = 255;
constexpr std::size_t kLongestReport = 16;  // ESC [ and two numbers of up to six digits

enum class Match { No, Prefix, Whole };

// ESC [ digits ; digits R
Match MatchReport(std::string_view text, CursorReport& report) {
  // The first byte is not tested here: Take starts pending_ with nothing but ESC.
  if (text.size() >= 2 && text[1] != '[') return Match::No;
  if (text.size() > kLongestReport) return Match::No;
  int numbers[2] = {0, 0};
  int which = 0, digits = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      numbers[which] = numbers[which] * 10 + (c - '0');
      ++digits;
    } else if (c == ';' && which == 0 && digits > 0) {
      which = 1;
      digits = 0;
    } else if (c == 'R' && which == 1 && digits > 0 && i + 1 == text.size()) {
      // ESC [ 25 ; 80 R arrives here as row 25, column 80.
      report = {numbers[0], numbers[1]};
      return Match::Whole;
    } else {
      return Match::No;
    }
  }
  return Match::Prefix;
}

}  // namespace

std::string ProbeRequest(bool charset, bool size) {
  std::string request;
  if (charset) request += "\r\xEF\xBB\xBF\x1b[6n";
  if (size) request += "\x1b[999;999H\x1b[6n";
  return request;
}

terminal::Charset CharsetFromReport(CursorReport report) {
  return report.column <= 2 ? terminal::Charset::Utf8 : terminal::Charset::Cp437;
}

WindowSize SizeFromReport(CursorReport report) {
  // A terminal that took the move to 999;999 literally would report 999 and so count as unknown.
  if (report.row < 1 || report.column < 1 || report.row > kLargestWindow || report.column > kLargestWindow)
    return {};
  return {report.row, report.column};
}

void ProbeReader::Feed(std::string_view bytes) {
  for (char c : bytes) Take(c);
}

void ProbeReader::Take(char byte) {
  if (pending_.empty()) {
    if (byte == '\x1b')
      pending_ = byte;
    else
      other_ += byte;
    return;
  }
  pending_ += byte;
  CursorReport report;
  switch (MatchReport(pending_, report)) {
    case Match::Whole:
      reports_.push_back(report);
      pending_.clear();
      return;
    case Match::Prefix: return;
    case Match::No: {
      // Not an answer: its bytes are keys, the last of them perhaps the
      // start of an answer.
      std::string text = std::exchange(pending_, {});
      other_.append(text, 0, text.size() - 1);
      // With pending_ empty again this goes one level deep at most. For ESC ESC [ 1 ; 4 R the
      // first ESC becomes a key and the second starts the answer.
      Take(text.back());
      return;
    }
  }
}

void ProbeReader::Finish() { other_ += std::exchange(pending_, {}); }

}  // namespace velmora::door

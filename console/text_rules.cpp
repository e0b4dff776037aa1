/*
 * Converts between numbers and text and trims or upper-cases strings, with no state shared between
 * calls. Digits, blanks and letters are compared by character code, so the locale has no part in
 * it.
 */
#include "console/text_rules.h"

#include <cmath>

namespace velmora {

// nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
long RoundHalfEven(double value) { return std::lrint(std::nearbyint(value)); }

// Reading stops at the first character that does not fit: "-12.5x" gives -12.5, and an exponent is
// not read.
double ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  bool digits = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    digits = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i] - '0') * scale;
      scale /= 10;
      digits = true;
      ++i;
    }
  }
  // A sign or point alone is no number, but ".5" is, since digits after the point count too.
  if (!digits) return 0;
  return negative ? -value : value;
}

std::string NumberText(long value) {
  std::string digits = std::to_string(value);
  return value >= 0 ? " " + digits : digits;
}

std::string TrimTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

std::string TrimBlanks(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') ++begin;
  return TrimTrailingBlanks(text.substr(begin));
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperCase(c);
  return result;
}

}  // namespace velmora

#pragma once
// Number and text rules shared by every layer.
#include <string>
#include <string_view>

namespace velmora {

// Rounds to the nearest integer, exact halves to the even integer.
long RoundHalfEven(double value);

// The number a text begins with after leading blanks (sign, digits, a
// fraction); 0 when it begins with no number.
double ReadNumber(std::string_view text);

// A number as text; a non-negative one carries one leading blank.
std::string NumberText(long value);

// Blanks (code 32) only.
std::string TrimTrailingBlanks(std::string_view text);
std::string TrimBlanks(std::string_view text);

// Changes a-z only.
std::string UpperCase(std::string_view text);
char UpperCase(char c);

}  // namespace velmora

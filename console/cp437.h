#pragma once
// Code page 437, the PC character set: the glyph of every code as Unicode, a
// plain ASCII stand-in for terminals that cannot show Unicode, and the way
// back from Unicode input to a code.
#include <optional>
#include <string>

namespace velmora {

// The glyph of a code: 0 is a blank, 1-31 and 127 are the PC's picture
// characters (smileys, suits, arrows, the house), never control codes.
char32_t Cp437ToUnicode(unsigned char code);

// A printable ASCII character that reads like the glyph: box drawing as
// + - = |, blocks and shades as # % :, arrows as ^ v < >.
char Cp437AsciiStandIn(unsigned char code);

// The code whose glyph is this character, if there is one. Code 0 is never
// returned; a few look-alike characters (Greek beta, micro sign) map too.
std::optional<unsigned char> UnicodeToCp437(char32_t character);

// UTF-8 bytes of a code point (the replacement character for invalid ones).
std::string Utf8Encode(char32_t character);

}  // namespace velmora

#include "console/ansi/charset.h"

#include <cctype>

#include "console/cp437.h"

namespace velmora::terminal {

namespace {

// Drops hyphens and underscores as well as case, so "UTF-8" and "utf_8" both become "utf8"; names
// compared with the result must be written without them.
std::string Lower(std::string_view text) {
  std::string lower;
  for (char c : text)
    if (c != '-' && c != '_') lower += char(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Bytes a CP437 terminal acts on instead of showing their glyph, and what
// is sent in their place: the nearest glyph that is safe to send.
constexpr std::pair<unsigned char, unsigned char> kCp437StandIns[] = {
    {0, ' '}, {7, 249}, {8, 254}, {9, 'o'}, {10, 254}, {12, 'f'}, {13, 14}, {27, 17},
};

// The line-drawing character (VT100 names) for the frame, block and arrow
// codes: double and mixed lines fall back to the single ones.
char LineDrawing(unsigned char code) {
  switch (code) {
    case 196: case 205: return 'q';
    case 179: case 186: return 'x';
    case 218: case 201: case 213: case 214: return 'l';
    case 191: case 187: case 184: case 183: return 'k';
    case 192: case 200: case 212: case 211: return 'm';
    case 217: case 188: case 190: case 189: return 'j';
    case 195: case 204: case 198: case 199: return 't';
    case 180: case 185: case 181: case 182: return 'u';
    case 193: case 202: case 207: case 208: return 'v';
    case 194: case 203: case 209: case 210: return 'w';
    case 197: case 206: case 215: case 216: return 'n';
    case 176: case 177: case 178: return 'a';
    // The character '0', not the number 0 that the default returns for a code with no line-drawing
    // name.
    case 219: return '0';
    case 30: case 24: return '-';
    case 31: case 25: return '.';
    case 16: case 26: return '+';
    case 17: case 27: return ',';
    default: return 0;
  }
}

// What the terminal sends for a line-drawing character, from its acsc pairs.
std::optional<char> AlternateFor(std::string_view acsc, char name) {
  // With "qDxB", 'x' is found at index 2 and gives 'B'. An odd last byte is ignored, and an empty
  // string gives no match.
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == name) return acsc[i + 1];
  return std::nullopt;
}

}  // namespace

std::optional<Charset> ParseCharset(std::string_view name) {
  std::string lower = Lower(name);
  if (lower == "cp437") return Charset::Cp437;
  if (lower == "utf8") return Charset::Utf8;
  if (lower == "ascii") return Charset::Ascii;
  return std::nullopt;
}

bool PcAnsiTerminal(std::string_view term) {
  for (std::string_view pc_ansi : {"ansi", "pcansi", "cons25", "syncterm", "pc3"})
    if (term.starts_with(pc_ansi)) return true;
  return false;
}

Charset ChooseCharset(std::string_view term, std::string_view codeset) {
  // The terminal type outranks the locale: "ansi" with a UTF-8 codeset still gives CP437.
  if (PcAnsiTerminal(term)) return Charset::Cp437;
  std::string set = Lower(codeset);
  if (set == "ibm437" || set == "cp437") return Charset::Cp437;
  if (set == "utf8") return Charset::Utf8;
  return Charset::Ascii;
}

HighBytes InputBytes(Charset charset) {
  return charset == Charset::Cp437 ? HighBytes::Cp437 : charset == Charset::Utf8 ? HighBytes::Utf8 : HighBytes::Latin1;
}

GlyphTable::GlyphTable(Charset charset, std::string_view acsc, bool (*single_width)(char32_t)) {
  for (int n = 0; n < 256; ++n) {
    auto code = static_cast<unsigned char>(n);
    Glyph& glyph = glyphs_[n];
    std::string stand_in(1, Cp437AsciiStandIn(code));
    switch (charset) {
      case Charset::Cp437:
        glyph.bytes = std::string(1, char(code));
        break;
      case Charset::Utf8: {
        char32_t character = Cp437ToUnicode(code);
        // Only this case calls single_width, so it must not be null for UTF-8.
        glyph.bytes = single_width(character) ? Utf8Encode(character) : stand_in;
        break;
      }
      case Charset::Ascii:
        if (char name = LineDrawing(code); name != 0) {
          if (auto alternate = AlternateFor(acsc, name)) {
            glyph = {std::string(1, *alternate), true};
            break;
          }
        }
        glyph.bytes = stand_in;
        break;
    }
  }
  // Runs after the loop because it overwrites entries made there: code 27 would otherwise go out
  // as ESC, and goes out as 17 instead.
  if (charset == Charset::Cp437)
    for (auto [code, stand_in] : kCp437StandIns) glyphs_[code].bytes = std::string(1, char(stand_in));
  has_block_ = charset == Charset::Cp437 || glyphs_[219].alternate ||
               (charset == Charset::Utf8 && glyphs_[219].bytes.size() > 1);
}

}  // namespace velmora::terminal

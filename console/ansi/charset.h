#pragma once
// The terminal's character set and how each code-page-437 code goes out in
// it: as its one byte to a PC-ANSI terminal, as UTF-8, or, elsewhere, from
// the terminal's line-drawing set (frames, blocks, arrows) and ASCII.
#include <optional>
#include <string>
#include <string_view>

#include "console/ansi/key_decoder.h"

namespace velmora::terminal {

enum class Charset { Cp437, Utf8, Ascii };

// "cp437", "utf-8" (or "utf8") and "ascii", in any case.
std::optional<Charset> ParseCharset(std::string_view name);

// The PC-ANSI terminals of the BBS world: TERM ansi, pcansi, cons25,
// syncterm, pc3 and names beginning with them.
bool PcAnsiTerminal(std::string_view term);

// CP437 for PC-ANSI terminals and an IBM437 locale, UTF-8 in a UTF-8
// locale, else ASCII.
Charset ChooseCharset(std::string_view term, std::string_view codeset);

// What the terminal's input bytes above 127 stand for in the character set:
// the PC's codes, UTF-8, or else Latin-1.
HighBytes InputBytes(Charset charset);

struct Glyph {
  std::string bytes;
  bool alternate = false;  // from the line-drawing set: between smacs and rmacs
};

class GlyphTable {
 public:
  GlyphTable() = default;
  // acsc: the terminal's line-drawing pairs (terminfo acsc), used in ASCII
  // only. single_width tells whether the locale shows a character in one
  // cell; in UTF-8 the others get their ASCII stand-in.
  GlyphTable(Charset charset, std::string_view acsc, bool (*single_width)(char32_t));

  const Glyph& operator[](unsigned char code) const { return glyphs_[code]; }

  // Whether the full block (219) has a glyph; without one a block is drawn
  // as a blank in the block's colour.
  bool has_block() const { return has_block_; }

 private:
  Glyph glyphs_[256];
  bool has_block_ = true;
};

}  // namespace velmora::terminal

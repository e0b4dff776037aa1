#pragma once
// Golden pictures of full pages: a fixture holds the characters of a block of
// rows and columns as the glyphs of code page 437 (UTF-8), and a parallel grid
// of attribute keys with a legend. Cells of rows 1-24 outside the block are
// blanks in light grey on black; row 25 is not part of a picture.
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"

namespace velmora {

constexpr int kPictureRows = 24;

struct PagePicture {
  std::array<Cell, kPictureRows * kColumns> cells;
  Cell at(int row, int column) const { return cells[(row - 1) * kColumns + column - 1]; }
};

// The glyphs of code page 437's box-drawing and block characters 176-223,
// three UTF-8 bytes each. With ASCII they are all a picture may use.
inline const std::string& BoxGlyphs() {
  static const std::string glyphs = "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀";
  return glyphs;
}

inline std::vector<unsigned char> Cp437Codes(const std::string& utf8) {
  static const std::map<std::string, unsigned char> kCodes = [] {
    std::map<std::string, unsigned char> codes;
    for (size_t i = 0, code = 176; i < BoxGlyphs().size(); i += 3, ++code)
      codes[BoxGlyphs().substr(i, 3)] = static_cast<unsigned char>(code);
    return codes;
  }();
  std::vector<unsigned char> out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = utf8[i];
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    auto found = kCodes.find(utf8.substr(i, 3));
    if (found == kCodes.end()) throw std::runtime_error("glyph outside the picture set: " + utf8);
    out.push_back(found->second);
    i += 3;
  }
  return out;
}

inline std::string GlyphOf(unsigned char code) {
  if (code >= 32 && code < 127) return std::string(1, char(code));
  if (code >= 176 && code <= 223) return BoxGlyphs().substr((code - 176) * 3, 3);
  std::ostringstream hex;
  hex << "\\x" << std::hex << int(code);
  return hex.str();
}

// Reads a fixture of the form
//   # comments
//   block <top row> <left column>
//   legend <key>=<hex attribute> ...
//   chars
//   <one line of glyphs per row>
//   attributes
//   <one line of keys per row>
inline PagePicture LoadPagePicture(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  int top = 0, left = 0;
  std::map<char, int> legend;
  std::vector<std::string> chars, keys;
  std::vector<std::string>* section = nullptr;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "block") {
      words >> top >> left;
    } else if (word == "legend") {
      for (std::string pair; words >> pair;)
        legend[pair[0]] = std::stoi(pair.substr(2), nullptr, 16);
    } else if (word == "chars") {
      section = &chars;
    } else if (word == "attributes") {
      section = &keys;
    } else if (section) {
      section->push_back(line);
    } else {
      throw std::runtime_error(path + ": unexpected line " + line);
    }
  }
  if (chars.size() != keys.size() || top < 1 || left < 1)
    throw std::runtime_error(path + ": chars and attributes do not match");

  PagePicture picture;
  picture.cells.fill(MakeCell(' ', 7));
  for (size_t r = 0; r < chars.size(); ++r) {
    std::vector<unsigned char> codes = Cp437Codes(chars[r]);
    if (codes.size() != keys[r].size())
      throw std::runtime_error(path + ": row " + std::to_string(top + r) + " has " +
                               std::to_string(codes.size()) + " glyphs and " +
                               std::to_string(keys[r].size()) + " attribute keys");
    for (size_t c = 0; c < codes.size(); ++c) {
      auto key = legend.find(keys[r][c]);
      if (key == legend.end())
        throw std::runtime_error(path + ": key not in the legend: " + keys[r][c]);
      int index = (top - 1 + int(r)) * kColumns + left - 1 + int(c);
      picture.cells.at(index) = MakeCell(codes[c], static_cast<unsigned char>(key->second));
    }
  }
  return picture;
}

// The cells of rows 1-24 that differ from the picture, one line each with
// row, column, expected and actual glyph and attribute (hex), then the count
// and the rows concerned. Empty when the page matches. Cells for which
// ignore(row, column) holds are not compared.
inline std::string PictureDiff(const PagePicture& expected,
                               const std::function<bool(int, int)>& ignore = {}, int limit = 12) {
  std::ostringstream out, rows;
  int differences = 0;
  for (int row = 1; row <= kPictureRows; ++row) {
    bool row_differs = false;
    for (int column = 1; column <= kColumns; ++column) {
      Cell want = expected.at(row, column), got = Page().cell(row, column);
      if (want == got || (ignore && ignore(row, column))) continue;
      row_differs = true;
      if (++differences <= limit)
        out << "row " << row << " column " << column << ": expected '" << GlyphOf(CellCode(want))
            << "' " << std::hex << int(CellAttribute(want)) << ", got '" << GlyphOf(CellCode(got))
            << "' " << int(CellAttribute(got)) << std::dec << "\n";
    }
    if (row_differs) rows << " " << row;
  }
  if (differences > 0) out << differences << " cells differ, in rows" << rows.str() << "\n";
  return out.str();
}

}  // namespace velmora

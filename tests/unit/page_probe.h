#pragma once
// Reading the installed page back in tests.
#include <string>

#include "console/console.h"

namespace velmora {

// The character codes of length cells from (row, column), as stored.
inline std::string PageText(int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += char(CellCode(Page().cell(row, c)));
  return text;
}

inline int AttributeAt(int row, int column) { return CellAttribute(Page().cell(row, column)); }

// Fills the page with one character in one attribute, so that every cell a
// drawing leaves alone can be told apart.
inline void FillPage(char code, int attribute) {
  int status = 0;
  for (int row = 1; row <= kRows; ++row)
    PrintAt(std::string(kColumns, code), row, 1, attribute, status);
}

}  // namespace velmora

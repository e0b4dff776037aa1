#pragma once
// MAKEWIND: a framed window (styles 0-4) with title, growing animation and
// drop shadow. Every argument by reference; see the module for what is
// written back.
#include <string>

namespace velmora {

void MAKEWIND(int& top, int& left, int& bottom, int& right, int& style, int& foreground,
              int& background, int& grow, int& shadow, std::string& title, int& status);

// PrintAt that keeps to the page: the characters that would fall outside
// rows 1-25 or columns 1-80 are dropped instead of wrapping to the next row.
void PrintClipped(const std::string& text, long row, long column, int attribute);

}  // namespace velmora

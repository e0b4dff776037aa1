/*
 * Writes the page's rows as text at the buffer's cursor, joining neighbouring cells of one
 * attribute into a run, since the colour is set per write.
 */
#include "console/windows/final_page.h"

#include <string>

#include "console/cp437.h"

namespace velmora::windows {

void WriteFinalPage(HANDLE buffer, const ScreenBlock& page, int first_row) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  // A row as wide as the buffer moves the cursor to the next line itself.
  bool wraps = info.dwSize.X == kColumns;
  for (int row = first_row; row <= kRows; ++row) {
    int column = 1;
    while (column <= kColumns) {
      unsigned char attribute = CellAttribute(page[size_t((row - 1) * kColumns + column - 1)]);
      std::wstring run;
      for (; column <= kColumns; ++column) {
        Cell cell = page[size_t((row - 1) * kColumns + column - 1)];
        // The run's first cell gave the attribute, so each run holds at least one cell and the
        // outer loop moves on.
        if (CellAttribute(cell) != attribute) break;
        run += WCHAR(Cp437ToUnicode(CellCode(cell)));
      }
      SetConsoleTextAttribute(buffer, attribute);
      DWORD written = 0;
      WriteConsoleW(buffer, run.data(), DWORD(run.size()), &written, nullptr);
    }
    // Set back before the line break, so that a line scrolled in takes the buffer's own colours.
    SetConsoleTextAttribute(buffer, info.wAttributes);
    if (!wraps) {
      DWORD written = 0;
      WriteConsoleW(buffer, L"\r\n", 2, &written, nullptr);
    }
  }
}

}  // namespace velmora::windows

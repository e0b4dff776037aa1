#pragma once
// The 80x25 text page: 2000 cells (character in the low byte, attribute in the
// high byte), the text cursor and the current colours of cursor output.
#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kCells = kRows * kColumns;

using Cell = std::uint16_t;
using ScreenBlock = std::array<Cell, kCells>;

constexpr Cell MakeCell(unsigned char code, unsigned char attribute) {
  return Cell(attribute << 8 | code);
}
constexpr unsigned char CellCode(Cell cell) { return cell & 0xFF; }
constexpr unsigned char CellAttribute(Cell cell) { return cell >> 8; }

class TextPage {
 public:
  TextPage();

  // Positioned output: no clipping inside the page, wraps to the next row,
  // never writes past the last cell. Cursor and colours are untouched.
  void PrintAt(std::string_view text, int row, int column, int attribute);

  // Cursor output on rows 1-24 in the current colours.
  void SetColor(int foreground, int background);
  void MoveCursor(int row, int column);
  void ClearScreen();
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text);

  // Raises "Illegal function call" (5) outside the page. Code 0 reads as 32.
  int ReadCell(int row, int column, int which) const;

  void CopyTo(ScreenBlock& block) const { block = cells_; }
  void CopyFrom(const ScreenBlock& block);

  // Where the user works (the field being edited, an open list's bar), for
  // devices that put the terminal's cursor there; row 0 for nowhere.
  // Clearing the screen clears it.
  void SetFocus(int row, int column);
  int focus_row() const { return focus_row_; }
  int focus_column() const { return focus_column_; }

  const ScreenBlock& cells() const { return cells_; }
  Cell cell(int row, int column) const { return cells_[(row - 1) * kColumns + (column - 1)]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  int current_attribute() const { return attribute_; }

  // Increases on every change of a cell or of the focus, so a device can
  // tell whether there is anything new to present.
  std::uint64_t generation() const { return generation_; }

 private:
  void Put(int index, unsigned char code, unsigned char attribute);

  ScreenBlock cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int attribute_ = 7;
  int focus_row_ = 0, focus_column_ = 0;
  std::uint64_t generation_ = 0;
};

}  // namespace velmora

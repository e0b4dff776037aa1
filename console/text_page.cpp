/*
 * Holds the page in memory and counts its changes for whoever presents it. Once constructed, cells
 * change through Put or CopyFrom, which raise generation_ only when a value differs, so printing
 * the same text again counts as no change. PrintAt leaves the cursor alone, while PrintText and
 * PrintLine write at it and move it on.
 */
#include "console/text_page.h"

#include "console/runtime_failure.h"

namespace velmora {

namespace {
constexpr int kTextAreaRows = 24;
}

TextPage::TextPage() { cells_.fill(MakeCell(' ', 7)); }

void TextPage::Put(int index, unsigned char code, unsigned char attribute) {
  Cell value = MakeCell(code, attribute);
  if (cells_[index] != value) {
    cells_[index] = value;
    ++generation_;
  }
}

void TextPage::PrintAt(std::string_view text, int row, int column, int attribute) {
  long index = long(row - 1) * kColumns + (column - 1);
  for (unsigned char code : text) {
    // A start before the page, such as row 0 with index -80, skips characters until the text
    // reaches cell 0.
    if (index >= kCells) break;
    if (index >= 0) Put(int(index), code, static_cast<unsigned char>(attribute));
    ++index;
  }
}

void TextPage::SetColor(int foreground, int background) {
  // The background keeps three bits, so the blink bit stays clear: 14 on 1 gives 30.
  attribute_ = ((background & 7) << 4) | (foreground & 15);
}

void TextPage::MoveCursor(int row, int column) {
  cursor_row_ = row;
  cursor_column_ = column;
}

void TextPage::ClearScreen() {
  // Row 25 keeps its contents.
  for (int index = 0; index < kTextAreaRows * kColumns; ++index) Put(index, ' ', attribute_);
  cursor_row_ = 1;
  cursor_column_ = 1;
  SetFocus(0, 0);
}

void TextPage::SetFocus(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) row = column = 0;
  if (row == focus_row_ && column == focus_column_) return;
  focus_row_ = row;
  focus_column_ = column;
  ++generation_;
}

void TextPage::PrintText(std::string_view text) {
  for (unsigned char code : text) {
    // The wrap waits for the next character: 80 characters from column 1 leave the column at 81,
    // so PrintLine then moves down one row, not two.
    if (cursor_column_ > kColumns) {
      cursor_column_ = 1;
      ++cursor_row_;
    }
    // Nothing scrolls: below row 24 characters are dropped, but the cursor still advances.
    if (cursor_row_ >= 1 && cursor_row_ <= kTextAreaRows && cursor_column_ >= 1)
      Put((cursor_row_ - 1) * kColumns + cursor_column_ - 1, code, attribute_);
    ++cursor_column_;
  }
}

void TextPage::PrintLine(std::string_view text) {
  PrintText(text);
  cursor_column_ = 1;
  ++cursor_row_;
}

int TextPage::ReadCell(int row, int column, int which) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns)
    throw RuntimeFailure(kIllegalFunctionCall, "Illegal function call");
  Cell value = cell(row, column);
  if (which != 0) return CellAttribute(value);
  return CellCode(value) == 0 ? 32 : CellCode(value);
}

void TextPage::CopyFrom(const ScreenBlock& block) {
  if (cells_ != block) {
    cells_ = block;
    ++generation_;
  }
}

}  // namespace velmora

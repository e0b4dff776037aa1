/*
 * Decides how the 80x25 page fits a window. ChoosePageView picks the view, and PageOriginIn turns
 * that view into an offset. TopRowBlank also feeds the notice, so the size it asks for is one that
 * ChoosePageView would accept for the same page.
 */
#include "console/page_view.h"

namespace velmora {

namespace {

// Looks at character codes only, so a coloured cell holding 0, a space or 255 still counts as
// blank.
bool TopRowBlank(const ScreenBlock& page) {
  for (int column = 0; column < kColumns; ++column) {
    unsigned char code = CellCode(page[column]);
    if (code != 0 && code != ' ' && code != 255) return false;
  }
  return true;
}

}  // namespace

PageView ChoosePageView(int columns, int lines, const ScreenBlock& page) {
  if (columns >= kColumns && lines >= kRows) return PageView::Page;
  if (columns >= kColumns && lines == kRows - 1 && TopRowBlank(page)) return PageView::Shifted;
  return PageView::TooSmall;
}

PageOrigin PageOriginIn(PageView view, int columns, int lines) {
  PageOrigin origin;
  // Shifted keeps row 0, having no spare line; a 120x31 window gives row 3, column 20.
  if (view == PageView::Page) origin.row = (lines - kRows) / 2;
  if (view != PageView::TooSmall) origin.column = (columns - kColumns) / 2;
  return origin;
}

std::array<std::string, 3> TooSmallNotice(int columns, int lines, const ScreenBlock& page) {
  int rows_needed = TopRowBlank(page) ? kRows - 1 : kRows;
  return {
      "The terminal is too small for Velmora.",
      "It needs " + std::to_string(kColumns) + " x " + std::to_string(rows_needed) + " and has " +
          std::to_string(columns) + " x " + std::to_string(lines) + ".",
      "Please make the window larger.",
  };
}

}  // namespace velmora

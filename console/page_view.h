#pragma once
// How a window of any size shows the 80x25 page: whole and centred on black
// when it is large enough; an 80x24 window shows rows 2-25 while row 1 is
// blank; smaller windows show a notice instead.
#include <array>
#include <string>

#include "console/text_page.h"

namespace velmora {

enum class PageView { None, Page, Shifted, TooSmall };

PageView ChoosePageView(int columns, int lines, const ScreenBlock& page);

// The window's cell (0-based) where the page's row 1 (or row 2 when
// shifted), column 1 stands.
struct PageOrigin {
  int row = 0, column = 0;
};
PageOrigin PageOriginIn(PageView view, int columns, int lines);

// Page rows hidden above the window: 1 when shifted.
inline int HiddenRows(PageView view) { return view == PageView::Shifted ? 1 : 0; }

// The three lines of the notice a window too small for the page shows.
std::array<std::string, 3> TooSmallNotice(int columns, int lines, const ScreenBlock& page);

}  // namespace velmora

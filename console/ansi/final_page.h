#pragma once
// The last page printed on the shell's screen as text, from the cursor on,
// in few bytes: the rows down to the last one that shows anything, each up
// to its last cell that shows anything. Blanks on black are the terminal's
// own blank, so the shell's screen keeps its own background there; the
// cells between are skipped by cursor moves or by blanks, whichever is
// shorter; the screen below the cursor is cleared first, so nothing of the
// shell's old text shows through what is skipped.
#include <functional>
#include <string>

#include "console/ansi/cells.h"
#include "console/ansi/charset.h"
#include "console/text_page.h"

namespace velmora::terminal {

struct FinalPageCodes {
  std::string reset;                            // sgr0
  std::string enter_alternate, exit_alternate;  // smacs, rmacs
  std::string clear_below;                      // ed: the cursor to the end of the screen
  std::string clear_line;                       // el: the cursor to the end of its line, where there is no ed
  std::function<std::string(int cells)> forward;  // cuf; empty: the terminal has none
};

struct FinalPageLayout {
  int first_row = 1;  // the page's first row that the view shows (1-based)
  // Writing the page's last column moves the cursor to the next line by
  // itself (automatic margins without the xterm delay, on 80 columns).
  bool wraps_after_last_column = false;
};

// Ends with the cursor at the start of the line below the last row written,
// in the terminal's own colours.
std::string FinalPageText(const ScreenBlock& page, const FinalPageLayout& layout, const GlyphTable& glyphs,
                          const CellInks& inks, const FinalPageCodes& codes);

}  // namespace velmora::terminal

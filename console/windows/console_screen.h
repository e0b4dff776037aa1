#pragma once
// The page in a console screen buffer of its own: the cells' attribute bytes
// are the PC's, the glyphs those of code page 437. Only cells that changed
// are written. The buffer follows the window's size; the page stands centred
// in it on black, or a notice says the window is too small.
#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "console/device.h"
#include "console/page_view.h"
#include "console/text_page.h"

namespace velmora::windows {

class ConsoleScreen {
 public:
  explicit ConsoleScreen(HANDLE buffer) : buffer_(buffer) {}

  // Takes the window's size anew; true when it changed (everything is drawn
  // again at the next present).
  bool TakeSize();
  void Present(const TextPage& page, std::optional<PointerCell> pointer);

  // The page cell (1-based, clamped) under a buffer cell.
  std::pair<int, int> PageCell(int x, int y) const;

  int columns() const { return columns_; }
  int lines() const { return lines_; }
  int hidden_rows() const { return HiddenRows(view_); }
  bool too_small() const { return view_ == PageView::TooSmall; }

 private:
  void Clear();
  void DrawNotice(const ScreenBlock& page);
  void DrawCells(const TextPage& page, std::optional<PointerCell> pointer);
  void PlaceCursor(const TextPage& page);

  HANDLE buffer_;
  int columns_ = 0, lines_ = 0;
  SHORT left_ = 0, top_ = 0;  // the window's first cell in buffer coordinates
  PageView view_ = PageView::None;
  PageOrigin origin_;
  std::vector<CHAR_INFO> shown_;  // what the console shows of the page; empty: unknown
  std::vector<CHAR_INFO> wanted_;  // the next present's cells, kept for its memory
  COORD cursor_{0, 0};
  bool cursor_placed_ = false;  // the console's cursor is at cursor_
};

}  // namespace velmora::windows

#include "toolkit/makewind.h"

#include <algorithm>

#include "console/console.h"
#include "console/text_rules.h"

namespace velmora {

namespace {

constexpr int kGrowPauseMilliseconds = 10;
constexpr int kShadowAttribute = 7;

struct FrameStyle {
  char top_left, edge, top_right, side, bottom_left, bottom_right;
};

constexpr FrameStyle kStyles[5] = {
    {' ', ' ', ' ', ' ', ' ', ' '},
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},
    {'\xD6', '\xC4', '\xB7', '\xBA', '\xD3', '\xBD'},
    {'\xD5', '\xCD', '\xB8', '\xB3', '\xD4', '\xBE'},
};

// One line of the frame, width characters from column first: the left
// character, fill, the right character, with overlay laid over it from
// position overlay_at (1-based). Only the part on the page is built.
void DrawLine(long row, long first, long width, char left, char fill, char right,
              const std::string& overlay, long overlay_at, int attribute) {
  if (row < 1 || row > kRows || width <= 0) return;
  long from = std::max(first, 1L);
  long to = std::min(first + width - 1, long(kColumns));
  if (from > to) return;
  std::string line;
  for (long column = from; column <= to; ++column) {
    long position = column - first + 1;
    char c = position == 1 ? left : position == width ? right : fill;
    long in_overlay = position - overlay_at;
    if (in_overlay >= 0 && in_overlay < long(overlay.size())) c = overlay[in_overlay];
    line += c;
  }
  int status = 0;
  PrintAt(line, int(row), int(from), attribute, status);
}

void DrawFrame(long top, long left, long bottom, long right, const FrameStyle& style,
               const std::string& title, int attribute) {
  long width = right - left + 3;
  std::string bracketed;
  long title_at = 0;
  long n = long(title.size());
  if (n > 0 && n <= width - 5) {
    bracketed = "[" + title + "]";
    title_at = RoundHalfEven(width / 2.0 - (n + 1) / 2.0);
  }
  DrawLine(top - 1, left - 1, width, style.top_left, style.edge, style.top_right, bracketed,
           title_at, attribute);
  for (long row = std::max(top, 1L); row <= std::min(bottom, long(kRows)); ++row)
    DrawLine(row, left - 1, width, style.side, ' ', style.side, "", 0, attribute);
  DrawLine(bottom + 1, left - 1, width, style.bottom_left, style.edge, style.bottom_right, "", 0,
           attribute);
}

// Re-colours the cells left of and below the window in grey on black,
// keeping their characters. A row below the page fails in ReadCell.
void DrawShadow(long top, long left, long bottom, long right) {
  long first = left - 3;
  for (long row = std::max(top, 1L); row <= bottom + 2; ++row) {
    long last = row == bottom + 2 ? right : first + 1;
    std::string cells;
    for (long column = first; column <= std::min(last, long(kColumns)); ++column)
      cells += char(ReadCell(int(std::min(row, long(kRows) + 1)), int(column), 0));
    int status = 0;
    PrintAt(cells, int(row), int(first), kShadowAttribute, status);
  }
}

}  // namespace

void PrintClipped(const std::string& text, long row, long column, int attribute) {
  if (row < 1 || row > kRows) return;
  long from = std::max(column, 1L);
  long to = std::min(column + long(text.size()) - 1, long(kColumns));
  if (from > to) return;
  int status = 0;
  PrintAt(text.substr(from - column, to - from + 1), int(row), int(from), attribute, status);
}

void MAKEWIND(int& top, int& left, int& bottom, int& right, int& style, int& foreground,
              int& background, int& grow, int& shadow, std::string& title, int& status) {
  status = 0;
  int attribute = (background & 7) * 16 + (foreground & 15);
  if (style < 0 || style > 4) style = 0;
  const FrameStyle& frame = kStyles[style];

  // Grows from the centre, three columns and one row per step. A reversed
  // rectangle would never be reached, so it is drawn at once.
  if (grow != 0 && top <= bottom && left <= right) {
    long h = (long(right) - left) / 2, v = (long(bottom) - top) / 2;
    long l = left + h, r = right - h, t = top + v, b = bottom - v;
    do {
      if (left < l) l = std::max(l - 3, long(left));
      if (right > r) r = std::min(r + 3, long(right));
      if (top < t) --t;
      if (bottom > b) ++b;
      DrawFrame(t, l, b, r, frame, title, attribute);
      AnimationPause(kGrowPauseMilliseconds);
    } while (l != left || r != right || t != top || b != bottom);
  } else {
    DrawFrame(top, left, bottom, right, frame, title, attribute);
  }
  grow = 0;

  if (shadow != 0) {
    long first = long(left) - 3;
    if (first < 1 || first > kColumns) shadow = 0;
    else DrawShadow(top, left, bottom, right);
  }
}

}  // namespace velmora

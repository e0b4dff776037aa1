/*
 * Shows a framed list with a highlight bar and waits until the user picks an item or gives up.
 * POPLIST measures, places, draws and opens a ListWindow in that order, as each step uses what the
 * one before has set. Mouse clicks are turned into the same strings the keyboard gives, so Choose
 * handles both alike. Every move changes the selection and the range of items in view, then Redraw
 * brings the page into line with them.
 */
#include "toolkit/poplist.h"

#include <algorithm>

#include "console/console.h"
#include "console/text_rules.h"
#include "toolkit/makewind.h"
#include "toolkit/setquad.h"

namespace velmora {

namespace {

const std::string kEnter = "\r";
const std::string kEsc = "\x1B";
// Special keys are two characters, a zero and a scan code. Clicks on the scroll marks return these
// strings, so they take the same path as the keys.
const std::string kPageUp = std::string(1, '\0') + char(73);
const std::string kPageDown = std::string(1, '\0') + char(81);

enum Scan { kHome = 71, kUp = 72, kPgUp = 73, kEnd = 79, kDown = 80, kPgDn = 81 };

// A blank, up arrow, blank, double line, blank, down arrow, blank.
const std::string kScrollMarks = "\x20\x1E\x20\xCD\x20\x1F\x20";
constexpr char kSeparator = '\xCD';
constexpr int kUpArrow = 30, kDownArrow = 31;

void RefusalBeep() {
  Tone(1000, 1);
  Tone(1500, 2);
  Tone(500, 1);
}

// The part of an item that is shown: the text before a code-0 character,
// unless the item starts with one.
std::string DisplayedText(const std::string& item) {
  size_t zero = item.find('\0');
  return zero == std::string::npos || zero == 0 ? item : item.substr(0, zero);
}

bool AnyPress() {
  int left = 0, right = 0;
  MousePressCounts(left, right);
  return left > 0 || right > 0;
}

// Items count from 1, and first_ to last_ is the range in view. The title is on row top_, a
// separator below it, and the items fill rows top_ + 2 to bottom_; the frame lies one cell
// outside. The items are held by reference, so the vector must outlive the window.
class ListWindow {
 public:
  ListWindow(const std::vector<std::string>& items, int count, int visible)
      : items_(items), count_(count), visible_(visible) {}

  int width() const { return width_; }

  void MeasureWidth(const std::string& title) {
    width_ = int(title.size());
    for (int k = 1; k <= count_; ++k) width_ = std::max(width_, int(DisplayedText(Item(k)).size()));
  }

  // Takes either "row:column" or a single quadrant number. Needs width_, so MeasureWidth comes
  // first.
  void Place(const std::string& position) {
    if (position.find(':') != std::string::npos) {
      std::string text = TrimBlanks(position);
      // A missing row, as in ":10", becomes row 2.
      if (text[0] == ':') text = "02" + text;
      size_t colon = text.find(':');
      long row = RoundHalfEven(ReadNumber(text.substr(0, colon)));
      if (row < 1 || row > 24) row = 2;
      std::string after = text.substr(colon + 1);
      long column = after.empty() ? 0 : RoundHalfEven(ReadNumber(after));
      // A column below 1 or left out becomes 2; one above 80 centres the list, so a width of 20
      // starts at column 30.
      if (column < 1) column = 2;
      else if (column > 80) column = RoundHalfEven(40 - width_ / 2.0);
      // The given row is that of the frame's top edge, so "5:10" puts the title on row 6.
      top_ = int(row) + 1;
      left_ = int(column);
    } else {
      long number = RoundHalfEven(ReadNumber(position));
      int quadrant = number < 0 || number > 4 ? 0 : int(number);
      int row = 0, column = 0, status = 0, width = width_, height = visible_;
      // SETQUAD takes references, so it gets copies of the width and height.
      SETQUAD(quadrant, row, column, width, height, status);
      // Works back from a centre: with 5 visible items and a width of 20, a centre of row 13 and
      // column 40 gives rows 10-16 and columns 30-49 (30.5 rounds to the even 30).
      top_ = int(RoundHalfEven(row - ((visible_ + 2) / 2.0 - 0.5)));
      left_ = int(RoundHalfEven(column - (width_ / 2.0 - 0.5)));
    }
    bottom_ = top_ + visible_ + 1;
    right_ = left_ + width_ - 1;
  }

  void DrawFrame(const std::string& title, int foreground, int background, int title_foreground,
                 int title_background, int& shadow) {
    window_attribute_ = (background & 7) * 16 + (foreground & 15);
    // The bar swaps the two colours. A background has only three bits, so bright white on blue (15
    // on 1) turns from 31 into 7 * 16 + 1 = 113.
    bar_attribute_ = (foreground & 7) * 16 + (background & 15);
    // Copies, because MAKEWIND writes to its arguments. Only shadow is the caller's own, and it
    // comes back 0 when there is no room for one.
    int top = top_, left = left_, bottom = bottom_, right = right_, style = 4, grow = 0, status = 0;
    std::string no_title;
    MAKEWIND(top, left, bottom, right, style, foreground, background, grow, shadow, no_title,
             status);
    std::string title_row = title;
    if (int(title.size()) < width_) {
      title_row.assign(width_, ' ');
      // Halves round to even, so a 4-character title gets 2 blanks before it in a width of 8 (1.5)
      // and also in a width of 10 (2.5).
      long before = RoundHalfEven((width_ - int(title.size())) / 2.0 - 0.5);
      title_row.replace(before, title.size(), title);
    }
    PrintClipped(title_row, top_, left_, (title_background & 7) * 16 + (title_foreground & 15));
    PrintClipped(std::string(width_, kSeparator), top_ + 1, left_, window_attribute_);
  }

  // Opens on item 1, then jumps to the requested item, the pointer following
  // the bar meanwhile.
  void Open(int requested) {
    if (requested < 1 || requested > count_) requested = 1;
    selection_ = 1;
    first_ = 1;
    last_ = visible_;
    pointer_follows_ = true;
    Redraw(true);
    if (requested != 1) JumpTo(requested);
    pointer_follows_ = false;
  }

  // Runs until Enter or Esc; returns the chosen item, or -1.
  int Choose() {
    for (;;) {
      std::string key = WaitForInput();
      if (key == kEnter) return selection_;
      if (key == kEsc) return -1;
      if (key.size() == 2 && key[0] == '\0') Extended(static_cast<unsigned char>(key[1]));
      else HotKey(key[0]);
    }
  }

  void set_mouse_present(bool present) { mouse_present_ = present; }

 private:
  // The count may be larger than the vector; the items beyond its end read as empty and show as
  // blank rows.
  const std::string& Item(int k) const {
    static const std::string kNone;
    return k >= 1 && k <= int(items_.size()) ? items_[k - 1] : kNone;
  }
  bool Scrolls() const { return visible_ < count_; }

  void PaintItem(int k, int row, int attribute) {
    std::string text = DisplayedText(Item(k));
    text.resize(width_, ' ');
    PrintClipped(text, row, left_, attribute);
  }

  // Repaints the two rows the bar left and reached, or the whole view when
  // it moved or full is asked for.
  void Redraw(bool full) {
    if (first_ < 1) first_ = 1;
    if (last_ > count_) last_ = count_;
    MouseHide();
    // A caller that has moved the view may pass false: the changed first_ is enough to repaint
    // every row.
    if (full || first_ != drawn_first_) {
      for (int k = first_; k <= last_; ++k) PaintItem(k, top_ + 2 + k - first_, window_attribute_);
    } else {
      // Must run while bar_row_ still holds the old row, which is where previous_ was highlighted.
      PaintItem(previous_, bar_row_, window_attribute_);
    }
    // Counted up from the bottom, which needs a full view: with items 3-7 on rows 12-16, item 4
    // gives d = 3 and row 13.
    int d = std::clamp(last_ - selection_, 0, std::max(visible_ - 1, 0));
    bar_row_ = bottom_ - d;
    PaintItem(selection_, bar_row_, bar_attribute_);
    SetFocus(bar_row_, left_);
    if (pointer_follows_) {
      int column = std::clamp(left_ + width_ / 2, 1, int(kColumns));
      // Mouse positions run in steps of 8 per cell from 0, so column 40 is 312.
      MouseSetPosition((column - 1) * 8, (std::clamp(bar_row_, 1, int(kRows)) - 1) * 8);
    }
    previous_ = selection_;
    drawn_first_ = first_;
    if (Scrolls()) {
      long column = RoundHalfEven(left_ + (right_ - left_) / 2.0 - 3);
      PrintClipped(kScrollMarks, top_ + 1, column, window_attribute_);
      PrintClipped(kScrollMarks, bottom_ + 1, column, window_attribute_);
    }
    AnyPress();
    MouseShow();
  }

  void JumpTo(int k) {
    selection_ = k;
    if (k >= first_ && k <= last_) {
      Redraw(false);
      return;
    }
    // An item out of view goes to the top row unless the list ends too soon: with 20 items, 5
    // visible, item 18 gives the view 16-20.
    first_ = k;
    last_ = k + visible_ - 1;
    if (last_ > count_) ShowLastPage();
    Redraw(true);
  }

  void MoveView(int rows) {
    first_ += rows;
    last_ += rows;
  }

  void ShowLastPage() {
    last_ = count_;
    first_ = count_ - visible_ + 1;
  }

  void Home() {
    if (selection_ == 1) return RefusalBeep();
    selection_ = 1;
    first_ = 1;
    last_ = visible_;
    Redraw(true);
  }

  void End() {
    if (selection_ == count_) return RefusalBeep();
    selection_ = count_;
    ShowLastPage();
    Redraw(true);
  }

  void Extended(int scan) {
    switch (scan) {
      case kDown:
        if (selection_ < count_) {
          if (++selection_ > last_) MoveView(1);
        } else if (!Scrolls()) {
          selection_ = 1;
        } else {
          return RefusalBeep();
        }
        return Redraw(false);
      case kUp:
        if (selection_ > 1) {
          if (--selection_ < first_) MoveView(-1);
        } else if (!Scrolls()) {
          selection_ = count_;
        } else {
          return RefusalBeep();
        }
        return Redraw(false);
      case kPgDn:
        // With 12 items, 5 visible, from item 3 in view 1-5: the first PgDn gives item 8 in view
        // 6-10, the second overshoots and stops at item 12 in view 8-12, the third wraps to item
        // 1.
        if (selection_ + visible_ > count_ && last_ == count_) return Home();
        selection_ += visible_;
        MoveView(visible_);
        if (last_ > count_) {
          ShowLastPage();
          selection_ = count_;
        }
        return Redraw(false);
      case kPgUp:
        // With less than a page above the bar it wraps to the last item, so item 3 of a 5-row view
        // goes to the end and not to item 1.
        if (selection_ - visible_ < 1) return End();
        selection_ -= visible_;
        MoveView(-visible_);
        if (first_ < 1) {
          first_ = 1;
          last_ = visible_;
        }
        return Redraw(false);
      case kHome:
        return Home();
      case kEnd:
        return End();
      default:
        return RefusalBeep();
    }
  }

  // Looks for the next item, after the highlighted one and wrapping round,
  // whose first non-blank character is the key.
  void HotKey(char typed) {
    char key = UpperCase(typed);
    for (int step = 1; step <= count_; ++step) {
      // With 5 items and the bar on 4 the order is 5, 1, 2, 3, 4. The highlighted item comes last,
      // and if it is the only match the key is refused.
      int k = (selection_ - 1 + step) % count_ + 1;
      const std::string& item = Item(k);
      size_t at = item.find_first_not_of(' ');
      if (at == std::string::npos || UpperCase(item[at]) != key) continue;
      if (k == selection_) break;
      return JumpTo(k);
    }
    RefusalBeep();
  }

  // Polls the mouse and the keyboard until one gives an input, as a key
  // result: a click on the highlighted item is Enter, a click outside the
  // list Esc, a click on a scroll mark row PgUp or PgDn.
  std::string WaitForInput() {
    // The answer is dropped so that a press made before the wait does not count as a click.
    AnyPress();
    for (;;) {
      if (mouse_present_) {
        std::string input = MouseInput();
        if (!input.empty()) return input;
      }
      std::string key = ReadKey();
      if (!key.empty()) return key;
    }
  }

  std::string MouseInput() {
    int x = 0, y = 0;
    MouseGetPosition(x, y);
    int row = y / 8 + 1, column = x / 8 + 1;
    bool pressed = AnyPress();
    if (row >= top_ + 2 && row <= bottom_ && column >= left_ && column <= right_) {
      int item = first_ + row - (top_ + 2);
      if (item != selection_ && pressed) {
        selection_ = item;
        Redraw(false);
        // Asked afresh after the bar has moved, so the click that moves the bar does not also
        // choose the item.
        pressed = AnyPress();
      }
      return pressed && item == selection_ ? kEnter : "";
    }
    if (!pressed) return "";
    if (column < left_ - 1 || column > right_ + 1) return kEsc;
    bool on_page = row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
    int shown = on_page ? ReadCell(row, column, 0) : ' ';
    // The cell under the pointer decides. On the upper mark row all but the down arrow means PgUp;
    // on the lower one all but the up arrow means PgDn.
    if (Scrolls() && row == top_ + 1) return shown == kDownArrow ? kPageDown : kPageUp;
    if (Scrolls() && row == bottom_ + 1) return shown == kUpArrow ? kPageUp : kPageDown;
    return kEsc;
  }

  const std::vector<std::string>& items_;
  int count_, visible_;
  int width_ = 0;
  int top_ = 0, left_ = 0, bottom_ = 0, right_ = 0;
  int window_attribute_ = 0, bar_attribute_ = 0;
  int selection_ = 1, first_ = 1, last_ = 1;
  int previous_ = 1, bar_row_ = 0, drawn_first_ = 0;
  bool mouse_present_ = false;
  bool pointer_follows_ = false;
};

}  // namespace

// Cancelling gives selection -1 and cancelled -1. The visible count is written back when it is cut
// to the item count. The list is still on the page at return, so a caller who wants the old screen
// must save it first.
void POPLIST(std::string& title, int& visible, int& count, std::vector<std::string>& items,
             int& foreground, int& background, int& title_foreground, int& title_background,
             std::string& position, int& shadow, int& selection, int& cancelled) {
  cancelled = 0;
  if (visible > count) visible = count;
  // An empty list has nothing to choose from.
  if (count < 1) {
    selection = -1;
    cancelled = -1;
    return;
  }
  int present = 0;
  MouseReset(present);
  // A visible count of 0 or less still shows one row.
  ListWindow list(items, count, std::max(visible, 1));
  list.set_mouse_present(present != 0);
  list.MeasureWidth(title);
  list.Place(position);
  MouseHide();
  list.DrawFrame(title, foreground, background, title_foreground, title_background, shadow);
  list.Open(selection);
  selection = list.Choose();
  if (selection < 0) cancelled = -1;
  MouseHide();
}

}  // namespace velmora

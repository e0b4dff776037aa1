#pragma once
// The terminal's screen: set up, cleared and suspended through ncursesw,
// closed by writing the restoring bytes itself; the page's cells written
// where they changed since the last presentation (console/ansi/), in the
// 25-row or 24-row view, centred in a larger window, or else the too-small
// notice.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <termios.h>
#include <unistd.h>

#include "console/ansi/cells.h"
#include "console/ansi/charset.h"
#include "console/ansi/key_decoder.h"
#include "console/ansi/page_painter.h"
#include "console/device.h"
#include "console/page_view.h"
#include "console/terminal/colors.h"
#include "console/terminal/descriptor_sink.h"
#include "console/terminal/terminal_type.h"
#include "console/text_page.h"

struct screen;  // curses SCREEN

namespace velmora::terminal {

class TerminalScreen {
 public:
  // Checks stdin, stdout and TERM and enters curses mode, drawing in the
  // character set; utf8_locale: the locale tells which glyphs are wide.
  // False with a one-line reason; then the terminal is untouched.
  bool Open(std::string& error, Charset charset, bool utf8_locale);

  ~TerminalScreen() { Close(false); }

  // Leaves curses mode and restores the shell's modes, never waiting long
  // for a terminal that takes no output. With show_final_page the last page
  // is printed on the normal screen with the shell prompt below it;
  // otherwise it stays behind on the alternate screen.
  void Close(bool show_final_page);

  // focus: the cell where the terminal's cursor is left.
  void Present(const ScreenBlock& cells, std::optional<PointerCell> pointer, std::optional<PointerCell> focus = {});

  // The page Close(true) prints, not drawn now: it would be replaced at once.
  void KeepPage(const ScreenBlock& cells, std::optional<PointerCell> pointer, std::optional<PointerCell> focus) {
    painter_.SetPage(cells, pointer, focus);
  }
  // Close leaves an alternate screen, and so prints the last page anew.
  bool reprints_final_page() const { return alternate_screen_; }

  // Called with the size of each update of the cells; what it returns goes
  // out behind them in the same write (a status request).
  void FollowUpdates(std::function<std::string(std::size_t bytes)> follow) { painter_.FollowUpdates(std::move(follow)); }

  // Takes the terminal's size again and draws everything anew (after a
  // resize or a resume).
  void Repaint();

  void Suspend();  // back to the shell's modes and screen
  void Resume();   // the program's modes again; call Repaint after
  // The same after a stop that sent only the crash restore, behind curses'
  // back: the alternate screen and the hidden cursor are set again too.
  void ResumeAfterRestore();

  bool too_small() const { return view_ == PageView::TooSmall; }
  int row_offset() const { return HiddenRows(view_); }
  // The page cell under a terminal cell (1-based both), clamped to the page.
  std::pair<int, int> PageCell(int row, int column) const;

  const TerminalKeys& keys() const { return keys_; }
  bool mouse_capable() const { return mouse_capable_; }
  // The terminal speaks ANSI control sequences, so takes status requests.
  bool speaks_ansi() const { return speaks_ansi_; }
  const std::string& bell() const { return bell_; }

  static constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
  static constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

 private:
  bool CheckTerminal(std::string& error);
  void ReadTerminalDescription();
  CursorCodes ReadCursorCodes() const;
  void HandToCurses();  // before curses writes: the cells' colours reset
  void ApplyInputModes();
  void TakeSize();
  void Render();
  void DrawBorder();
  void DrawNotice();
  std::string ClosingBytes(bool show_final_page);

  ::screen* screen_ = nullptr;
  termios shell_modes_{};
  Charset charset_ = Charset::Utf8;
  TerminalType type_;
  bool mouse_capable_ = false;
  bool speaks_ansi_ = false;
  bool alternate_screen_ = false;
  bool wraps_at_margin_ = false;  // writing the last column moves to the next line
  bool cursor_hides_ = true;      // the terminal can hide its cursor (civis)
  TerminalKeys keys_;
  std::string bell_;
  std::string emergency_reset_;  // what a crash writes to put the terminal right (mouse off included)
  TerminalPalette palette_;
  DescriptorSink out_{STDOUT_FILENO};
  PagePainter painter_{out_};

  PageView view_ = PageView::None;
  int lines_ = 0, columns_ = 0;         // the terminal's real size
  int origin_row_ = 0, origin_column_ = 0;  // where the page area starts on it
};

}  // namespace velmora::terminal

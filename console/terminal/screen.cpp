#include "console/terminal/screen.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include <unistd.h>

#include "console/ansi/key_decoder.h"
#include "console/terminal/curses.h"
#include "console/terminal/signals.h"
#include "console/terminal/terminal_type.h"

namespace velmora::terminal {

namespace {

bool XtermLike(const char* term) {
  for (const char* prefix : {"xterm", "rxvt", "screen", "tmux", "alacritty", "kitty", "foot", "wezterm",
                             "st-", "konsole", "gnome", "vte", "putty", "mintty", "iterm"})
    if (std::strncmp(term, prefix, std::strlen(prefix)) == 0) return true;
  return false;
}

// The parent of a process, from /proc; 0 where that cannot be read.
pid_t ParentOf(pid_t pid) {
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (stat == nullptr) return 0;
  char text[512];
  std::size_t length = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  text[length] = '\0';
  const char* after_name = std::strrchr(text, ')');  // "pid (name) state ppid ..."
  int parent = 0;
  if (after_name == nullptr || std::sscanf(after_name + 1, " %*c %d", &parent) != 1) return 0;
  return parent;
}

// GNU screen, with any mouse reporting on, holds a lone Esc until the next
// key comes, so there the mouse stays off. tmux, which says TERM=screen too,
// sets TMUX. Each passes the other's variable on when one runs inside the
// other; then the nearer ancestor, screen's session (STY begins with its pid)
// or the tmux server (TMUX names it second), is the terminal we write to.
bool InsideGnuScreen(const char* term) {
  const char* sty = std::getenv("STY");
  const char* tmux = std::getenv("TMUX");
  if (tmux == nullptr) return sty != nullptr || std::strncmp(term, "screen", 6) == 0;
  if (sty == nullptr) return false;
  const char* comma = std::strchr(tmux, ',');
  pid_t screen_pid = pid_t(std::atol(sty));
  pid_t tmux_pid = comma != nullptr ? pid_t(std::atol(comma + 1)) : 0;
  for (pid_t pid = getppid(); pid > 1; pid = ParentOf(pid)) {
    if (pid == screen_pid) return true;
    if (pid == tmux_pid) return false;
  }
  return true;  // unknown: without the mouse, Esc works in both
}

constexpr int kMostCursesLines = 256;

TerminalSize CursesSize(TerminalSize size) {
  return {std::min(size.lines, kMostCursesLines), std::min(size.columns, kColumns)};
}

}  // namespace

bool TerminalScreen::CheckTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    error = "standard input is not a terminal";
    return false;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "standard output is not a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the terminal type is unknown";
    return false;
  }
  if (!FindTerminalType(term, STDOUT_FILENO, type_, error)) return false;
  if (tcgetattr(STDIN_FILENO, &shell_modes_) != 0) {
    error = "the terminal's modes cannot be read";
    return false;
  }
  return true;
}

bool TerminalScreen::Open(std::string& error, Charset charset, bool utf8_locale) {
  if (!CheckTerminal(error)) return false;
  charset_ = charset;

  errno = 0;
  screen_ = SetUpCurses(type_, CursesSize(FindTerminalSize(STDOUT_FILENO, type_.entry_size)), error);
  if (screen_ == nullptr && errno == ENOMEM) throw std::bad_alloc();
  if (screen_ == nullptr) return false;
  // Curses ends the process where it finds no memory: from here on that
  // exit restores the terminal as a crash does. It has sent nothing yet.
  ReadTerminalDescription();
  SetEmergencyRestore(STDOUT_FILENO, "", SavedModes{STDIN_FILENO, shell_modes_});
  palette_.Setup();
  painter_.SetLooks(palette_.mode(), cursor_hides_);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  curs_set(0);  // sends curses' set-up, the alternate screen among it
  emergency_reset_ += palette_.palette_reset();
  SetEmergencyRestore(STDOUT_FILENO, emergency_reset_, SavedModes{STDIN_FILENO, shell_modes_});
  ApplyInputModes();
  def_prog_mode();
  // A glyph a UTF-8 locale shows double-width (CJK locales) gets its ASCII
  // stand-in; without such a locale the terminal's width is taken on trust.
  bool (*single_width)(char32_t) = utf8_locale ? +[](char32_t c) { return wcwidth(wchar_t(c)) == 1; }
                                                : +[](char32_t) { return true; };
  painter_.SetGlyphs(GlyphTable(charset_, Capability("acsc"), single_width));
  painter_.Setup(palette_.inks(), ReadCursorCodes());
  std::string exit_alternate = Capability("rmacs");
  if (charset_ == Charset::Ascii)
    painter_.cells().SetAlternateCharset(
        Capability("smacs"), exit_alternate,
        !exit_alternate.empty() && Capability("sgr0").find(exit_alternate) != std::string::npos);
  TakeSize();
  return true;
}

void TerminalScreen::ReadTerminalDescription() {
  const std::pair<const char*, std::string> key_names[] = {
      {"kbs", "\x08"},
      {"kent", "\r"},
      {"kcuu1", ExtendedKey(scan::kUp)},
      {"kcud1", ExtendedKey(scan::kDown)},
      {"kcub1", ExtendedKey(scan::kLeft)},
      {"kcuf1", ExtendedKey(scan::kRight)},
      {"khome", ExtendedKey(scan::kHome)},
      {"kend", ExtendedKey(scan::kEnd)},
      {"kpp", ExtendedKey(scan::kPageUp)},
      {"knp", ExtendedKey(scan::kPageDown)},
      {"kich1", ExtendedKey(scan::kInsert)},
      {"kdch1", ExtendedKey(scan::kDelete)},
      {"kf11", ExtendedKey(scan::kF11)},
      {"kf12", ExtendedKey(scan::kF12)},
  };
  for (const auto& [name, key] : key_names)
    if (std::string value = Capability(name); !value.empty()) keys_.emplace_back(value, key);
  for (int n = 1; n <= 10; ++n) {
    std::string name = "kf" + std::to_string(n);
    if (std::string value = Capability(name.c_str()); !value.empty())
      keys_.emplace_back(value, ExtendedKey(scan::kF1 + n - 1));
  }

  const char* term = std::getenv("TERM");
  mouse_capable_ = (!Capability("kmous").empty() || XtermLike(term)) && !InsideGnuScreen(term);
  alternate_screen_ = !Capability("smcup").empty();
  // Cursor addressing by CSI: the terminal speaks ANSI (ECMA-48) sequences.
  std::string home = Capability("cup", 0, 0);
  speaks_ansi_ = home.starts_with("\x1b[") || home.starts_with("\x9b");
  wraps_at_margin_ = Flag("am") && !Flag("xenl");
  bell_ = Capability("bel");
  cursor_hides_ = !Capability("civis").empty();
#ifndef __clang__  // g++ 12 -O2: a false -Wrestrict in std::string's inlined copy
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  if (bell_.empty()) bell_ = "\a";
#ifndef __clang__
#pragma GCC diagnostic pop
#endif

  emergency_reset_ = mouse_capable_ ? kMouseOff : "";
  emergency_reset_ += Capability("sgr0") + Capability("cnorm");
  emergency_reset_ += alternate_screen_ ? Capability("rmcup") : "\r\n";
}

CursorCodes TerminalScreen::ReadCursorCodes() const {
  CursorCodes codes;
  codes.rows = kRows;
  codes.columns = kColumns;
  codes.position = [cup = Capability("cup"), top = origin_row_, left = origin_column_](int row, int column) {
    return Formatted(cup, top + row, left + column);
  };
  codes.left = Capability("cub1");
  codes.right = Capability("cuf1");
  codes.forward = [cuf = Capability("cuf")](int cells) { return Formatted(cuf, cells); };
  codes.backward = [cub = Capability("cub")](int cells) { return Formatted(cub, cells); };
  codes.release = Capability("op") + Capability("sgr0");
  codes.carriage_return = Capability("cr");
  codes.down = Capability("cud1");
  codes.up = Capability("cuu1");
  codes.downward = [cud = Capability("cud")](int lines) { return Formatted(cud, lines); };
  codes.upward = [cuu = Capability("cuu")](int lines) { return Formatted(cuu, lines); };
  // A line feed keeps the column unless the line adds a carriage return.
  termios modes{};
  bool adds_return = tcgetattr(STDOUT_FILENO, &modes) != 0 || ((modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR));
  if (!adds_return && (codes.down == "\n" || Capability("ind") == "\n")) codes.line_feed = "\n";
  if (codes.down == "\n" && adds_return) codes.down.clear();
  codes.automatic_margins = Flag("am");
  codes.background_erase = Flag("bce");
  codes.erase_line = Capability("el");
  if (std::string ech = Capability("ech"); !ech.empty())
    codes.erase_characters = [ech](int cells) { return Formatted(ech, cells); };
  return codes;
}

void TerminalScreen::HandToCurses() {
  out_.Write(painter_.cells().Release());
}

void TerminalScreen::ApplyInputModes() {
  // Raw bytes with signals: Ctrl+C, Ctrl+\ and Ctrl+Z stay signals, Ctrl+S,
  // Ctrl+Q and Ctrl+V reach the program and never stop the output.
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// The size comes from the terminal itself. Curses, which draws nothing but a
// cleared screen, gets no more of it than the page needs (it holds three
// copies of its screen: 10000 x 10000 cells would cost gigabytes), with
// enough rows that leaving puts the cursor on the window's last line.
void TerminalScreen::TakeSize() {
  TerminalSize size = FindTerminalSize(STDOUT_FILENO, type_.entry_size);
  if (size.known()) {
    lines_ = size.lines;
    columns_ = size.columns;
  }
  TerminalSize curses = CursesSize({lines_, columns_});
  if (curses.lines != LINES || curses.columns != COLS) resizeterm(curses.lines, curses.columns);
}

void TerminalScreen::Close(bool show_final_page) {
  if (screen_ == nullptr) return;
  // Curses is left without endwin, which would block on a terminal that
  // takes no output: the same bytes go out through a write that gives up.
  // delscreen sends what curses still holds (its set-up, after a failure
  // early in Open) before them.
  std::string bytes;
  try {
    bytes = ClosingBytes(show_final_page);
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  delscreen(screen_);
  screen_ = nullptr;
  const std::string& restore = bytes.empty() ? emergency_reset_ : bytes;
  WriteUnlessStalled(STDOUT_FILENO, restore.data(), restore.size());
  tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes_);
  ClearEmergencyRestore();
  FreeTerminfo();
}

std::string TerminalScreen::ClosingBytes(bool show_final_page) {
  bool page_shown = view_ == PageView::Page || view_ == PageView::Shifted;
  std::string bytes = painter_.cells().Release() + palette_.palette_reset() + Capability("cnorm");
  if (!Capability("smcup").empty()) {  // newterm switched to it, even if Open failed later
    bytes += Capability("rmcup");
    if (show_final_page && page_shown) {
      FinalPageCodes codes{Capability("sgr0"), Capability("smacs"), Capability("rmacs"), Capability("ed"),
                           Capability("el"), [cuf = Capability("cuf")](int cells) { return Formatted(cuf, cells); }};
      bytes += painter_.FinalPageText(codes);
    }
  } else if (int below = origin_row_ + kRows - row_offset(); page_shown && lines_ > below) {
    bytes += Capability("cup", below, 0);  // the shell goes on below the page
  } else {
    bytes += (lines_ > 0 ? Capability("cup", lines_ - 1, 0) : "") + "\r\n";
  }
  return bytes;
}

void TerminalScreen::Present(const ScreenBlock& cells, std::optional<PointerCell> pointer,
                             std::optional<PointerCell> focus) {
  painter_.SetPage(cells, pointer, focus);
  Render();
}

void TerminalScreen::Repaint() {
  TakeSize();
  clearok(curscr, TRUE);
  view_ = PageView::None;
  Render();
}

void TerminalScreen::Suspend() {
  HandToCurses();
  out_.Write(palette_.palette_reset());
  endwin();
}

void TerminalScreen::Resume() {
  reset_prog_mode();
  curs_set(0);
}

// The restore may not have reached a terminal that stalled: the cursor is
// shown before the alternate screen is entered again, which saves it, so
// that leaving shows it either way.
void TerminalScreen::ResumeAfterRestore() {
  reset_prog_mode();
  out_.Write(Capability("cnorm") + (alternate_screen_ ? Capability("smcup") : "") + Capability("civis"));
}

}  // namespace velmora::terminal

#pragma once
// A program running in a pseudo-terminal, its output fed into a libvterm
// screen that tests and benchmarks read back cell by cell. Every wait is
// bounded; the destructor kills the program if it still runs.
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace velmora::e2e {

using Milliseconds = std::chrono::milliseconds;
inline constexpr Milliseconds kDefaultWait{10000};

struct TerminalOptions {
  int rows = 25;
  int columns = 80;
  // False: the pseudo-terminal reports no size (0 x 0), as a serial line.
  bool reports_size = true;
  // Set on top of the inherited environment, from which every terminal and
  // locale variable (TERM, COLORTERM, LANG, LC_*, LINES, COLUMNS, STY, TMUX) is removed.
  std::map<std::string, std::string> environment = {{"TERM", "xterm-256color"},
                                                    {"LANG", "C.UTF-8"}};
  std::string directory;  // the program's working directory; empty: ours
  // False: the output is only kept in the transcript, so a window of any
  // size costs nothing here (the screen reads back as one blank cell) and
  // nothing answers the program's requests.
  bool emulate = true;
  // The terminal takes code page 437, one byte per glyph (as the PC-ANSI
  // terminals of the BBS world do), instead of UTF-8.
  bool cp437 = false;
  // Above 0: the terminal reads the program's output no faster than this
  // many bytes a second, as a serial line brings it (9600 baud: 960).
  int bytes_per_second = 0;
  // Which status requests the terminal answers: a device status request
  // (ESC [ 5 n, answered ESC [ 0 n) and a cursor position request
  // (ESC [ 6 n, answered ESC [ row ; column R). Many terminals answer only
  // the second, some neither.
  bool answers_status = true;
  bool answers_position = true;
};

struct Colour {
  int index = -1;  // the palette index the program chose; -1: default or direct RGB
  bool is_default = true;
  int red = 0, green = 0, blue = 0;  // as xterm's default palette shows it
};

struct ScreenCell {
  char32_t character = U' ';  // an empty cell reads as a blank
  Colour foreground, background;
  bool bold = false, blink = false, reverse = false;
};

// The colour a cell shows around its character, as xterm shows it: reverse
// video swaps the colours, and bold brightens the eight base foregrounds.
Colour ShownBackground(const ScreenCell& cell);

struct ExitStatus {
  bool exited = false;  // ended by itself, with code
  int code = -1;
  int signal = 0;  // or killed by this signal
};

// The state the program leaves the terminal in: the line discipline as the
// kernel holds it, and the modes its escape sequences set.
struct TerminalModes {
  bool echo = true;
  bool canonical = true;
  bool cursor_visible = true;
  int mouse = 0;  // 0: no mouse reporting; otherwise libvterm's VTERM_PROP_MOUSE_*
  bool alternate_screen = false;
};

class PtyTerminal {
 public:
  // command[0] is a path or a name looked up in PATH. Throws
  // std::runtime_error when the pseudo-terminal cannot be set up.
  explicit PtyTerminal(std::vector<std::string> command, TerminalOptions options = {});
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  pid_t pid() const { return pid_; }

  // Input, as typed into the terminal. SendKey encodes a libvterm VTermKey in
  // the modes the program set (cursor keys in application mode, say).
  void Send(std::string_view bytes);
  void SendKey(int vterm_key);
  // An SGR mouse report; button 0 left, 1 middle, 2 right; 1-based cell.
  void SendMouse(int button, int row, int column, bool pressed);

  // Waits up to timeout for output and takes all that is there. Returns the
  // number of bytes read (0 on timeout or once the program's side closed).
  std::size_t Pump(Milliseconds timeout);
  // Pumps until the condition holds; false on timeout, or once no more output
  // can come and it still does not hold.
  bool WaitFor(const std::function<bool()>& condition, Milliseconds timeout = kDefaultWait);
  bool WaitForText(std::string_view text, Milliseconds timeout = kDefaultWait);
  // Until the program has written nothing for `quiet`.
  bool WaitForQuiet(Milliseconds quiet, Milliseconds timeout = kDefaultWait);

  // Rows and columns are 1-based.
  ScreenCell Cell(int row, int column) const;
  // The colours and attributes the next character is written in.
  ScreenCell Pen() const;
  std::pair<int, int> CursorPosition() const;  // row and column, 1-based
  std::string RowText(int row) const;  // UTF-8, trailing blanks removed
  std::string ScreenText() const;      // every row, one per line
  bool ScreenContains(std::string_view text) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // Changes the window size; the kernel signals the program (SIGWINCH).
  void Resize(int rows, int columns);
  void Signal(int signal);
  // Closes the terminal's side, as when a modem line drops: the kernel sends
  // SIGHUP and the program's reads fail. Modes() cannot be read after it.
  void HangUp();
  // Reaps the program, pumping its output meanwhile; nothing on timeout.
  std::optional<ExitStatus> WaitExit(Milliseconds timeout = kDefaultWait);
  bool running() const { return !exit_status_.has_value(); }

  std::size_t bytes_written() const { return transcript_.size(); }
  const std::string& transcript() const { return transcript_; }  // every byte the program wrote

  TerminalModes Modes() const;

 private:
  friend struct VTermCallbacks;
  void Feed(const char* bytes, std::size_t length);
  void WriteAll(std::string_view bytes);
  void Reap(bool block);
  std::size_t LineAllowance(Milliseconds& timeout);

  int master_ = -1;
  int line_rate_ = 0;
  double line_credit_ = 0;  // bytes the line may bring now
  std::chrono::steady_clock::time_point line_checked_;
  pid_t pid_ = -1;
  int rows_, columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::string transcript_;
  std::string pending_input_;  // what libvterm answers, waiting to be written
  std::string unfinished_escape_;  // an escape sequence cut off at the end of a read
  bool output_closed_ = false;
  std::optional<ExitStatus> exit_status_;
  bool cursor_visible_ = true;
  int mouse_ = 0;
  bool alternate_screen_ = false;
  bool emulate_ = true;
  bool cp437_ = false;
  bool answers_status_ = true;
  bool answers_position_ = true;
};

// Human-readable, for failure messages.
std::string Describe(const ExitStatus& status);
std::string Describe(const TerminalModes& modes);

}  // namespace velmora::e2e

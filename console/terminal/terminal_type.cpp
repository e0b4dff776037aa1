#include "console/terminal/terminal_type.h"

#include <cstdlib>
#include <new>
#include <optional>

#include "console/ansi/charset.h"
#include "console/terminal/curses.h"

namespace velmora::terminal {

namespace {

// The ANSI-BBS terminal, whose entry ncurses-base (on every Debian system)
// holds.
constexpr const char* kPcAnsiDescription = "ansi";
constexpr const char* kTypesToSet = "such as xterm-256color, vt100 or ansi";

// Terminfo reports an entry, or its database, that it had no memory to read
// as not found. Where even a modest block cannot be had, memory ran out.
bool MemoryRunsShort(std::size_t block_size = 1 << 20) {
  void* volatile block = std::malloc(block_size);  // volatile: kept, not elided
  std::free(block);
  return block == nullptr;
}

std::string Quoted(const char* term) { return std::string("\"") + term + "\""; }

// Curses takes its size from LINES and COLUMNS while it sets up; they hold
// the size it is given for that time only.
class CursesSizeForSetUp {
 public:
  explicit CursesSizeForSetUp(TerminalSize size) {
    Set("LINES", saved_lines_, size.lines);
    Set("COLUMNS", saved_columns_, size.columns);
    use_env(TRUE);
    use_tioctl(FALSE);
  }
  ~CursesSizeForSetUp() {
    Restore("LINES", saved_lines_);
    Restore("COLUMNS", saved_columns_);
  }
  CursesSizeForSetUp(const CursesSizeForSetUp&) = delete;
  CursesSizeForSetUp& operator=(const CursesSizeForSetUp&) = delete;

 private:
  static void Set(const char* name, std::optional<std::string>& saved, int value) {
    if (const char* old = std::getenv(name)) saved = old;
    setenv(name, std::to_string(value).c_str(), 1);
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    if (saved)
      setenv(name, saved->c_str(), 1);
    else
      unsetenv(name);
  }
  std::optional<std::string> saved_lines_, saved_columns_;
};

}  // namespace

bool FindTerminalType(const char* term, int fd, TerminalType& type, std::string& error) {
  // The entry's own size, not the window's, which setupterm would write
  // into it.
  use_env(FALSE);
  type.description = term;
  int status = 0;
  bool loaded = LoadTerminfo(term, fd, status);
  if (!loaded && status == 0 && PcAnsiTerminal(term)) {
    type.description = kPcAnsiDescription;
    loaded = LoadTerminfo(kPcAnsiDescription, fd, status);
  }
  if (!loaded) {
    if (status <= 0 && MemoryRunsShort()) throw std::bad_alloc();
    if (status == 0)
      error = "the terminal type " + Quoted(term) +
              " is not known to terminfo, or too generic to use: set TERM to the terminal's own type"
              " (toe -a lists them), " + kTypesToSet;
    else if (status == 1)
      error = "the terminal type " + Quoted(term) + " is a hard-copy terminal: set TERM to the type of a screen"
              " terminal, " + kTypesToSet;
    else
      error = "the terminfo database was not found: install ncurses-base or set TERMINFO to where it is";
    return false;
  }
  // Terminfo makes its table of capability names at the first look-up and
  // reads through it unchecked where it had no memory for it.
  if (MemoryRunsShort(16 << 10)) {
    FreeTerminfo();
    throw std::bad_alloc();
  }
  bool addressable = !Capability("cup").empty();
  type.entry_size = {Number("lines"), Number("cols")};
  FreeTerminfo();  // newterm reads the entry again
  if (!addressable) {
    error = "the terminal type " + Quoted(term) + " cannot place the cursor: set TERM to the type of a terminal"
            " that can, " + kTypesToSet;
    return false;
  }
  if (!FindTerminalSize(fd, type.entry_size).known()) {
    error = "the terminal's size is unknown: neither the window nor the terminal type " + Quoted(term) +
            " gives it; set LINES and COLUMNS";
    return false;
  }
  return true;
}

::screen* SetUpCurses(const TerminalType& type, TerminalSize size, std::string& error) {
  ::screen* screen = nullptr;
  {
    CursesSizeForSetUp given(size);
    screen = newterm(type.description.c_str(), stdout, stdin);
  }
  if (screen == nullptr)
    error = "curses could not set up the terminal type " + Quoted(type.description.c_str()) +
            ": set TERM to another type, " + kTypesToSet;
  return screen;
}

}  // namespace velmora::terminal

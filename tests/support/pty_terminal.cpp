/*
 * Runs a program on a pseudo-terminal and plays the terminal on its other end, so that a test can
 * type keys and read the screen. Output goes from the master descriptor through Pump to Feed,
 * which records it raw, adapts it for libvterm and sends libvterm's answers back through WriteAll.
 * No thread reads in the background: output moves while a caller is in a wait, in WaitExit or in a
 * write the program is slow to take, so the screen is as current as the last Pump. Once
 * output_closed_ is set the waits stop looking for output, while the exit status comes separately
 * from Reap.
 */
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include "console/cp437.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace velmora::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// xterm's default colours 0-15; libvterm computes 16-255 the way xterm does.
constexpr unsigned char kXtermBasePalette[16][3] = {
    {0, 0, 0},     {205, 0, 0},   {0, 205, 0},   {205, 205, 0},   {0, 0, 238},     {205, 0, 205},
    {0, 205, 205}, {229, 229, 229}, {127, 127, 127}, {255, 0, 0}, {0, 255, 0},     {255, 255, 0},
    {92, 92, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Takes a whole "NAME=value" entry and compares the part before the first '='. These names
// describe the terminal or locale the tests themselves run in, which must not leak into the
// emulated one.
bool IsTerminalVariable(std::string_view entry) {
  std::string_view name = entry.substr(0, entry.find('='));
  return name == "TERM" || name == "COLORTERM" || name == "LANG" || name == "LANGUAGE" ||
         name == "LINES" || name == "COLUMNS" || name == "TERMCAP" || name == "STY" || name == "TMUX" ||
         name.starts_with("LC_");
}

// Inherited entries whose name is also in the settings are left out, so a name is not passed twice
// with two values. The settings are added unfiltered: an inherited TERM is dropped, but a TERM in
// the settings gets through.
std::vector<std::string> BuildEnvironment(const std::map<std::string, std::string>& settings) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string name(text.substr(0, text.find('=')));
    if (!IsTerminalVariable(text) && !settings.contains(name)) result.emplace_back(text);
  }
  for (const auto& [name, value] : settings) result.push_back(name + "=" + value);
  return result;
}

// Does the PATH search that execve does not do, in the parent, because building strings is not
// allowed between fork and exec. A name with a slash is taken as it is, and a name found nowhere
// is returned unchanged, for execve to try.
std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    std::string_view dir = dirs.substr(0, dirs.find(':'));
    // An empty PATH entry stands for the current directory.
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    // The last entry has no colon after it, so removing size + 1 characters would run past the
    // end. With "a:b", the first turn removes "a:", and the second finds "b" as long as what is
    // left and stops.
    if (dir.size() == dirs.size()) break;
    dirs.remove_prefix(dir.size() + 1);
  }
  return name;
}

// The pointers lead into the strings themselves, so the vector must outlive them and stay
// unchanged until execve. The null pointer at the end is how execve finds the end of the list.
std::vector<char*> PointerArray(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// xterm's 256-colour palette (libvterm's own ramp differs from xterm's).
void XtermRgb(int index, Colour& colour) {
  if (index < 16) {
    colour.red = kXtermBasePalette[index][0];
    colour.green = kXtermBasePalette[index][1];
    colour.blue = kXtermBasePalette[index][2];
  } else if (index < 232) {
    // Indexes 16-231 form a 6x6x6 cube with the levels 0, 95, 135, 175, 215 and 255. Index 208 is
    // 192 into the cube: 192 / 36 = 5 gives red 255, 192 / 6 % 6 = 2 gives green 135, and 192 % 6
    // = 0 gives blue 0.
    auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
    colour.red = level((index - 16) / 36);
    colour.green = level((index - 16) / 6 % 6);
    colour.blue = level((index - 16) % 6);
  } else {
    // The grey ramp runs from 8 at index 232 to 238 at index 255, so it holds neither pure black
    // nor pure white.
    colour.red = colour.green = colour.blue = 8 + 10 * (index - 232);
  }
}

// An indexed colour keeps its number, so tests can compare palette entries. A default or direct
// RGB colour leaves the index at Colour's initial value and gets its RGB from libvterm.
Colour ReadColour(VTermScreen* screen, VTermColor colour, bool background) {
  Colour result;
  result.is_default = background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour);
  if (!result.is_default && VTERM_COLOR_IS_INDEXED(&colour)) {
    result.index = colour.indexed.idx;
    XtermRgb(result.index, result);
    return result;
  }
  vterm_screen_convert_color_to_rgb(screen, &colour);
  result.red = colour.rgb.red;
  result.green = colour.rgb.green;
  result.blue = colour.rgb.blue;
  return result;
}

// libvterm 0.1 acts only on the first mode of "ESC [ ? a ; b h", which
// ncurses sends for the mouse ("ESC [ ? 1006 ; 1000 h"). Such sequences are
// split into one per mode; an unfinished one at the end waits in `carry`.
std::string SplitPrivateModes(std::string& carry, std::string_view input) {
  // What the last call held back goes in front of the new bytes, so a sequence cut between two
  // reads is seen whole: "ESC [ ? 10" and then "06 h" come out as one.
  std::string data = std::exchange(carry, {});
  data.append(input);
  std::string out;
  std::size_t i = 0;
  while (i < data.size()) {
    std::size_t escape = data.find('\x1b', i);
    if (escape == std::string::npos) {
      out.append(data, i);
      break;
    }
    out.append(data, i, escape - i);
    std::size_t j = escape + 1;
    // The prefix counts as matching when the data ends before it can be checked, so a lone ESC or
    // "ESC [" at the end is held back too.
    bool prefix = j >= data.size() || data[j] == '[';
    if (prefix && j + 1 < data.size()) prefix = data[j + 1] == '?';
    j += 2;
    while (prefix && j < data.size() && (std::isdigit(static_cast<unsigned char>(data[j])) || data[j] == ';')) ++j;
    // The limit of 64 bytes keeps endless digits from being held for ever. A longer run falls
    // through: data[j] is then the string's closing zero, neither 'h' nor 'l', and the ESC is
    // passed on.
    if (prefix && j >= data.size() && data.size() - escape < 64) {
      carry = data.substr(escape);
      break;
    }
    if (prefix && (data[j] == 'h' || data[j] == 'l')) {
      // Skips the three characters "ESC [ ?", leaving the mode numbers. "1006;1000" followed by
      // 'h' becomes "ESC [ ? 1006 h" and "ESC [ ? 1000 h", in the same order.
      std::string_view modes(data.data() + escape + 3, j - escape - 3);
      while (true) {
        std::size_t semicolon = modes.find(';');
        out += "\x1b[?";
        out += modes.substr(0, semicolon);
        out += data[j];
        if (semicolon == std::string_view::npos) break;
        modes.remove_prefix(semicolon + 1);
      }
      i = j + 1;
    } else {
      // Any other sequence passes unchanged: the ESC is copied here and the rest follows as plain
      // text on the next turn.
      out += '\x1b';
      i = escape + 1;
    }
  }
  return out;
}

// Takes out of libvterm's answers those a terminal of the options would not
// give: ESC [ 0 n (to ESC [ 5 n) and ESC [ row ; column R (to ESC [ 6 n).
std::string DropAnswers(std::string_view answers, bool status, bool position) {
  // One string can hold several answers, so it is cut into sequences and each is judged alone.
  // Bytes outside "ESC [" sequences are kept.
  std::string kept;
  std::size_t i = 0;
  while (i < answers.size()) {
    std::size_t end = i + 1;
    if (answers.substr(i, 2) == "\x1b[") {
      end = i + 2;
      while (end < answers.size() && (std::isdigit(static_cast<unsigned char>(answers[end])) || answers[end] == ';'))
        ++end;
      // Takes in the final letter, unless the answers end before it.
      if (end < answers.size()) ++end;
      std::string_view sequence = answers.substr(i, end - i);
      bool dropped = (!status && sequence == "\x1b[0n") ||
                     (!position && sequence.back() == 'R' && sequence.find(';') != std::string_view::npos);
      if (!dropped) kept.append(sequence);
    } else {
      kept += answers[i];
    }
    i = end;
  }
  return kept;
}

// A CP437 terminal shows every byte but those it acts on as its glyph.
std::string Cp437AsUtf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto code = static_cast<unsigned char>(c);
    // NUL, bell, backspace, tab, line feed, form feed, carriage return and ESC keep their effect.
    // Byte 11 is not among them and becomes a glyph, as do 127 and the upper half: 0xCD becomes
    // the double line '═'.
    bool control = code == 0 || code == 7 || code == 8 || code == 9 || code == 10 || code == 12 || code == 13 ||
                   code == 27;
    if ((code < 32 && !control) || code >= 127)
      out += Utf8Encode(Cp437ToUnicode(code));
    else
      out += c;
  }
  return out;
}

}  // namespace

// Reverse video shows the foreground as background, and bold brightens the colours 0-7 there as
// well. A bold, reversed cell with foreground 1 (205, 0, 0) is shown on colour 9 (255, 0, 0).
Colour ShownBackground(const ScreenCell& cell) {
  if (!cell.reverse) return cell.background;
  Colour shown = cell.foreground;
  if (cell.bold && shown.index >= 0 && shown.index < 8) {
    shown.index += 8;
    XtermRgb(shown.index, shown);
  }
  return shown;
}

// libvterm calls back into the terminal through these.
struct VTermCallbacks {
  // Bytes the terminal itself sends: encoded keys and answers to queries.
  static void Output(const char* bytes, size_t length, void* user) {
    // The bytes are only queued here. Writing them at once could lead through WriteAll and Pump
    // back into Feed, and so into libvterm while it is still handling input.
    static_cast<PtyTerminal*>(user)->pending_input_.append(bytes, length);
  }

  static int TermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* terminal = static_cast<PtyTerminal*>(user);
    switch (prop) {
      case VTERM_PROP_CURSORVISIBLE: terminal->cursor_visible_ = value->boolean; break;
      case VTERM_PROP_ALTSCREEN: terminal->alternate_screen_ = value->boolean; break;
      case VTERM_PROP_MOUSE: terminal->mouse_ = value->number; break;
      default: break;
    }
    // A non-zero result accepts the change; libvterm does not store a property its callback turns
    // down.
    return 1;
  }
};

// The program path, arguments and environment are all built before forkpty, since the child may
// not allocate memory. Emulator and palette are ready before the program can write its first byte.
PtyTerminal::PtyTerminal(std::vector<std::string> command, TerminalOptions options)
    : rows_(options.rows),
      columns_(options.columns),
      emulate_(options.emulate),
      cp437_(options.cp437),
      answers_status_(options.answers_status),
      answers_position_(options.answers_position) {
  line_rate_ = options.bytes_per_second;
  line_checked_ = Clock::now();
  if (command.empty()) throw std::invalid_argument("PtyTerminal: empty command");
  std::string program = FindProgram(command[0]);
  std::vector<std::string> environment = BuildEnvironment(options.environment);
  std::vector<char*> argv = PointerArray(command);
  std::vector<char*> envp = PointerArray(environment);

  // Without emulation a 1x1 emulator is still made, because SendKey needs it to encode keys.
  vterm_ = emulate_ ? vterm_new(rows_, columns_) : vterm_new(1, 1);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &VTermCallbacks::Output, this);
  screen_ = vterm_obtain_screen(vterm_);
  // Static because libvterm keeps the pointer instead of copying the table.
  static const VTermScreenCallbacks screen_callbacks = {
      .damage = nullptr, .moverect = nullptr, .movecursor = nullptr,
      .settermprop = &VTermCallbacks::TermProp, .bell = nullptr, .resize = nullptr,
      .sb_pushline = nullptr, .sb_popline = nullptr};
  vterm_screen_set_callbacks(screen_, &screen_callbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset follows the callbacks so that the starting properties it announces, such as the
  // visible cursor, reach TermProp.
  vterm_screen_reset(screen_, 1);
  VTermState* state = vterm_obtain_state(vterm_);
  // Gives libvterm the same 16 colours that XtermRgb uses, so both ways to an RGB value agree.
  for (int i = 0; i < 16; ++i) {
    VTermColor colour;
    vterm_color_rgb(&colour, kXtermBasePalette[i][0], kXtermBasePalette[i][1], kXtermBasePalette[i][2]);
    vterm_state_set_palette_color(state, i, &colour);
  }

  // A size of 0 by 0 tells the program that the size is unknown; the emulator still uses rows_ and
  // columns_.
  winsize size{};
  if (options.reports_size) {
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
  }
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    // A constructor that throws gets no destructor call, so the emulator has to be freed here.
    vterm_free(vterm_);
    Fail("forkpty");
  }
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    sigset_t none;
    // Blocked and ignored signals survive execve, so the program would otherwise inherit the test
    // runner's. sigaction fails for SIGKILL and SIGSTOP, which does not matter here.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction default_action{};
    default_action.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) sigaction(s, &default_action, nullptr);
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
      const char message[] = "pty_terminal: cannot enter the working directory\r\n";
      (void)!write(STDERR_FILENO, message, sizeof message - 1);
      // _exit leaves out the exit handlers and stdio buffers copied from the test process, which
      // exit would run and flush a second time.
      _exit(127);
    }
    // Returns only on failure. The message below goes to the pseudo-terminal, so the test finds it
    // on the screen and in the transcript.
    execve(program.c_str(), argv.data(), envp.data());
    const char message[] = "pty_terminal: cannot start the program\r\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(127);
  }
  // Keeps programs started later from inheriting this master; a copy held there would stop HangUp
  // from hanging up the line.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Pump reads until EAGAIN, and WriteAll takes EAGAIN as the sign of a full input queue; on a
  // blocking descriptor both could hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  // SIGKILL cannot be caught, so the blocking Reap ends soon and leaves no zombie.
  if (running()) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vterm_);
}

void PtyTerminal::Feed(const char* bytes, std::size_t length) {
  transcript_.append(bytes, length);
  if (!emulate_) return;  // libvterm 0.1 loops for ever on a repeat (CSI b) before any character
  std::string filtered = SplitPrivateModes(unfinished_escape_, std::string_view(bytes, length));
  if (cp437_) filtered = Cp437AsUtf8(filtered);
  vterm_input_write(vterm_, filtered.data(), filtered.size());
  // The terminal's answers to queries go back to the program.
  if (pending_input_.empty()) return;
  // The queue is emptied before writing, because WriteAll may pump more output into Feed, which
  // would otherwise send the same answers again.
  std::string answers = std::exchange(pending_input_, {});
  if (!answers_status_ || !answers_position_) answers = DropAnswers(answers, answers_status_, answers_position_);
  WriteAll(answers);
}

// Writes everything, in pieces if need be. The deadline covers the whole call and is checked only
// when the input queue is full.
void PtyTerminal::WriteAll(std::string_view bytes) {
  auto deadline = Clock::now() + kDefaultWait;
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // The program is not reading; drain its output so it cannot block on us.
      if (Clock::now() > deadline) throw std::runtime_error("PtyTerminal: the program reads no input");
      pollfd fd{master_, POLLOUT, 0};
      poll(&fd, 1, 10);
      Pump(Milliseconds(0));
    } else {
      return;  // the program's side is closed: input goes nowhere
    }
  }
}

void PtyTerminal::Send(std::string_view bytes) { WriteAll(bytes); }

// libvterm encodes the key by the modes the program has set, so an arrow key follows its cursor
// key mode. The encoded bytes arrive in pending_input_ through the Output callback.
void PtyTerminal::SendKey(int vterm_key) {
  vterm_keyboard_key(vterm_, static_cast<VTermKey>(vterm_key), VTERM_MOD_NONE);
  WriteAll(std::exchange(pending_input_, {}));
}

// Uses the SGR mouse form, with the column before the row and both from 1: button 0 pressed at row
// 5, column 10 is "ESC [ < 0 ; 10 ; 5 M". It is sent whether or not the program asked for the
// mouse.
void PtyTerminal::SendMouse(int button, int row, int column, bool pressed) {
  Send("\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) +
       (pressed ? "M" : "m"));
}

// On a slow line: waits, within the timeout, until a hundredth of a second's
// worth of bytes may come, and returns how many (at least 1), or 0. An idle
// line banks no more than two such pieces.
std::size_t PtyTerminal::LineAllowance(Milliseconds& timeout) {
  // At 240 bytes a second a piece is 2.4 bytes and the credit stops at 4.8. Below 100 bytes a
  // second the piece stays at 1, since less than a byte cannot be read.
  double piece = std::max(1.0, line_rate_ / 100.0);
  auto refill = [&] {
    Clock::time_point now = Clock::now();
    line_credit_ = std::min(2 * piece, line_credit_ + line_rate_ * std::chrono::duration<double>(now - line_checked_).count());
    line_checked_ = now;
  };
  refill();
  if (line_credit_ < piece) {
    auto needed = std::chrono::duration<double>((piece - line_credit_) / line_rate_);
    auto wait = std::min<Clock::duration>(std::chrono::duration_cast<Clock::duration>(needed), timeout);
    std::this_thread::sleep_for(wait);
    // The caller's timeout shrinks by the time slept, so Pump's poll waits only for what remains.
    timeout -= std::chrono::duration_cast<Milliseconds>(wait);
    refill();
  }
  // Only whole bytes are allowed; the fraction stays in line_credit_, as Pump subtracts just what
  // it read.
  return line_credit_ >= 1 ? std::size_t(line_credit_) : 0;
}

// Waits up to the timeout for the first output, then reads what is there without waiting again. A
// result of 0 can mean silence, a closed line or no credit yet on a slow one.
std::size_t PtyTerminal::Pump(Milliseconds timeout) {
  if (output_closed_) return 0;
  std::size_t allowed = std::numeric_limits<std::size_t>::max();
  if (line_rate_ > 0 && (allowed = LineAllowance(timeout)) == 0) return 0;
  pollfd fd{master_, POLLIN, 0};
  // A negative timeout would make poll wait for ever, hence the lower bound of 0.
  int ready = poll(&fd, 1, static_cast<int>(std::max<long>(timeout.count(), 0)));
  if (ready <= 0) return 0;
  std::size_t total = 0;
  char buffer[65536];
  while (total < allowed) {
    ssize_t n = read(master_, buffer, std::min(sizeof buffer, allowed - total));
    if (n > 0) {
      Feed(buffer, static_cast<std::size_t>(n));
      total += static_cast<std::size_t>(n);
      if (line_rate_ > 0) line_credit_ -= double(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN: all read for now. EIO or 0: every slave descriptor is closed.
      if (n == 0 || errno != EAGAIN) output_closed_ = true;
      break;
    }
  }
  return total;
}

// The condition is tested before the clock and the closed line, so a timeout of 0 still tests it
// once and the last output before closing still counts.
bool PtyTerminal::WaitFor(const std::function<bool()>& condition, Milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (true) {
    if (condition()) return true;
    if (output_closed_) return false;
    auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    Pump(std::min(left, Milliseconds(50)));
  }
}

bool PtyTerminal::WaitForText(std::string_view text, Milliseconds timeout) {
  return WaitFor([&] { return ScreenContains(text); }, timeout);
}

// Quiet is counted from the call at the earliest: with 300 ms asked and the last output at 100 ms,
// it returns at about 400 ms. A closed line counts as quiet at once.
bool PtyTerminal::WaitForQuiet(Milliseconds quiet, Milliseconds timeout) {
  auto start = Clock::now();
  auto deadline = start + timeout;
  auto last_output = start;
  while (true) {
    if (output_closed_) return true;
    auto now = Clock::now();
    if (now - last_output >= quiet) return true;
    if (now >= deadline) return false;
    auto wait = std::min(quiet - (now - last_output), deadline - now);
    // Rounded up, because a remainder below a millisecond would become a poll of 0 and spin.
    if (Pump(std::chrono::ceil<Milliseconds>(wait)) > 0) last_output = Clock::now();
  }
}

// Rows and columns count from 1 here and from 0 in libvterm. Without emulation there is no screen,
// and a default cell is returned before the range check.
ScreenCell PtyTerminal::Cell(int row, int column) const {
  if (!emulate_) return {};
  if (row < 1 || row > rows_ || column < 1 || column > columns_)
    throw std::out_of_range("PtyTerminal::Cell outside the screen");
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  ScreenCell result;
  result.character = cell.chars[0] == 0 ? U' ' : char32_t(cell.chars[0]);
  result.foreground = ReadColour(screen_, cell.fg, false);
  result.background = ReadColour(screen_, cell.bg, true);
  result.bold = cell.attrs.bold;
  result.blink = cell.attrs.blink;
  result.reverse = cell.attrs.reverse;
  return result;
}

// Gives the colours and attributes the next character would be drawn with, which belong to
// libvterm's state and not to a cell. The value is reused, so it must be read before the next
// query.
ScreenCell PtyTerminal::Pen() const {
  ScreenCell pen;
  if (!emulate_) return pen;
  VTermState* state = vterm_obtain_state(vterm_);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  pen.foreground = ReadColour(screen_, value.color, false);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  pen.background = ReadColour(screen_, value.color, true);
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &value);
  pen.bold = value.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  pen.blink = value.boolean;
  vterm_state_get_penattr(state, VTERM_ATTR_REVERSE, &value);
  pen.reverse = value.boolean;
  return pen;
}

std::pair<int, int> PtyTerminal::CursorPosition() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1};
}

std::string PtyTerminal::RowText(int row) const {
  if (!emulate_) return {};
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;  // right half of a wide glyph
    if (cell.chars[0] == 0) text += ' ';
    // A base character and its combining marks; libvterm stops copying at the first 0.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      text += Utf8Encode(char32_t(cell.chars[i]));
  }
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtyTerminal::ScreenText() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += RowText(row) + "\n";
  return text;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool PtyTerminal::ScreenContains(std::string_view text) const {
  if (!emulate_) return false;
  for (int row = 1; row <= rows_; ++row)
    if (RowText(row).find(text) != std::string::npos) return true;
  return false;
}

void PtyTerminal::Resize(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel signals the new size to the program at once, but its redraw is not read before a
  // later Pump, when the emulator has the new size too.
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) Fail("TIOCSWINSZ");
  if (!emulate_) return;
  vterm_set_size(vterm_, rows, columns);
  rows_ = rows;
  columns_ = columns;
}

void PtyTerminal::Signal(int signal) {
  // Once the child is reaped its number may belong to another process, so nothing is sent then.
  if (running()) kill(pid_, signal);
}

// Closing the master hangs up the program's terminal, and output not yet read is lost. Setting
// output_closed_ keeps Pump off the closed descriptor.
void PtyTerminal::HangUp() {
  close(master_);
  master_ = -1;
  output_closed_ = true;
}

void PtyTerminal::Reap(bool block) {
  int status = 0;
  pid_t result;
  do result = waitpid(pid_, &status, block ? 0 : WNOHANG);
  while (result < 0 && errno == EINTR);
  // Without blocking, waitpid gives 0 while the child runs; exit_status_ then stays as it was.
  if (result != pid_) return;
  ExitStatus exit;
  exit.exited = WIFEXITED(status);
  if (exit.exited) exit.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
  exit_status_ = exit;
}

// Keeps reading while it waits, since a program blocked on a full output queue could never end. On
// a timeout it returns nothing and leaves the program running.
std::optional<ExitStatus> PtyTerminal::WaitExit(Milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (running()) {
    Reap(false);
    if (!running()) break;
    auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    // Pump returns at once on a closed line, so a short sleep keeps this loop from spinning until
    // the program ends.
    if (output_closed_) usleep(2000);
    else Pump(std::min(left, Milliseconds(20)));
  }
  while (Pump(Milliseconds(0)) > 0) {}  // what it wrote just before it ended
  return exit_status_;
}

// Echo and canonical mode come from the kernel, the rest from what TermProp last recorded. It
// needs the master open, so it throws after HangUp.
TerminalModes PtyTerminal::Modes() const {
  TerminalModes modes;
  // On Linux the master reports the slave's termios, even after the program
  // closed its side.
  termios settings{};
  if (tcgetattr(master_, &settings) != 0) Fail("tcgetattr");
  modes.echo = settings.c_lflag & ECHO;
  modes.canonical = settings.c_lflag & ICANON;
  modes.cursor_visible = cursor_visible_;
  modes.mouse = mouse_;
  modes.alternate_screen = alternate_screen_;
  return modes;
}

std::string Describe(const ExitStatus& status) {
  if (status.exited) return "exited with status " + std::to_string(status.code);
  if (status.signal != 0) return std::string("killed by ") + strsignal(status.signal);
  return "ended in an unknown way";
}

std::string Describe(const TerminalModes& modes) {
  return std::string("echo ") + (modes.echo ? "on" : "off") + ", canonical " +
         (modes.canonical ? "on" : "off") + ", cursor " + (modes.cursor_visible ? "visible" : "hidden") +
         ", mouse reporting " + (modes.mouse != 0 ? "on" : "off") + ", alternate screen " +
         (modes.alternate_screen ? "on" : "off");
}

}  // namespace velmora::e2e

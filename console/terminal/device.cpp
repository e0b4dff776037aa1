#include "console/terminal/device.h"

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kd.h>
#endif

#include "console/ansi/paced_output.h"
#include "console/ansi/output_sink.h"
#include "console/local_time_posix.h"
#include "console/terminal/input.h"
#include "console/terminal/line_speed.h"
#include "console/terminal/screen.h"
#include "console/terminal/signals.h"

namespace velmora {

namespace {

using terminal::PacedOutput;
using terminal::TerminalInput;
using terminal::TerminalScreen;

constexpr Milliseconds kBellInterval{200};
// How long the end of the program waits for the line to take the last page
// and answer what was asked of the terminal, so no answer reaches the shell.
// Ended by a signal, it waits less than a terminal that takes nothing may
// hold the program.
constexpr Milliseconds kFinishLimit{3000};
constexpr Milliseconds kEndingFinishLimit{200};
constexpr Milliseconds kSuspendLimit{500};

bool device_open = false;  // signals and the terminal are process-wide

const char* SignalReason(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "interrupted";
    case SIGTERM: return "terminated";
    case SIGHUP: return "the terminal hung up";
    case SIGQUIT: return "quit";
    default: return "ended by a signal";
  }
}

// The device's own output: while it is under way, a stop on a terminal that
// takes nothing happens in the signal handler.
class DeviceOutput : public terminal::OutputSink {
 public:
  void Write(std::string_view bytes) override {
    terminal::OutputUnderway output;
    terminal::WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  }
};

class TerminalDevice : public Device {
 public:
  TerminalDevice(std::unique_ptr<TerminalScreen> screen, terminal::Charset charset)
      : screen_(std::move(screen)),
        input_(STDIN_FILENO, terminal::SignalWakeFd(), terminal::InputBytes(charset), screen_->keys()),
        start_(std::chrono::steady_clock::now()),
        paced_(out_, QueuedBytes, screen_->speaks_ansi(),
               terminal::LineBytesPerSecond(STDOUT_FILENO, terminal::LinePacer::kDefaultBytesPerSecond),
               [this](const ScreenBlock& cells, std::optional<PointerCell> pointer, std::optional<PointerCell> focus) {
                 if (closing_) {
                   screen_->KeepPage(cells, pointer, focus);
                   return;
                 }
                 terminal::OutputUnderway output;
                 screen_->Present(cells, pointer, focus);
               },
               Monotonic()) {
#ifdef __linux__
    int keyboard_type = 0;
    linux_console_ = ioctl(STDOUT_FILENO, KDGKBTYPE, &keyboard_type) == 0;
#endif
    screen_->FollowUpdates([this](std::size_t bytes) { return paced_.Follow(bytes, Monotonic()); });
  }

  ~TerminalDevice() override {
    // A page still waiting for the line goes straight into the reprint on
    // the shell's screen instead of onto the alternate screen first.
    closing_ = keep_last_page_ && screen_->reprints_final_page();
    if (!terminal_gone_) FinishOutput(keep_last_page_ ? kFinishLimit : kEndingFinishLimit);
    // Mouse reporting goes off even after a hang-up: SIGHUP can come from a
    // kill while the terminal stays, and a terminal that is really gone
    // refuses the bytes at once. Nothing here waits long for a terminal
    // that takes no output.
    if (mouse_on_) {
      const char* off = TerminalScreen::kMouseOff;
      terminal::WriteUnlessStalled(STDOUT_FILENO, off, std::strlen(off));
    }
    if (!terminal_gone_) input_.Drain(mouse_on_ ? Milliseconds(30) : Milliseconds(0));
    screen_->Close(keep_last_page_ && !terminal_gone_);
    terminal::RemoveSignalHandlers();
    device_open = false;
  }

  void KeepLastPage() override { keep_last_page_ = true; }

  void Present(const TextPage& page, std::optional<PointerCell> pointer) override {
    paced_.Present(page, pointer, Monotonic());
  }

  std::optional<InputEvent> PollEvent() override {
    HandleSignals();
    Read();
    if (screen_->too_small()) {
      input_.Discard();  // the page is not visible, so nothing may act on it
      return std::nullopt;
    }
    auto event = input_.Next();
    if (event && event->kind != InputEvent::Kind::Key) {
      std::tie(event->row, event->column) = screen_->PageCell(event->row, event->column);
    }
    return event;
  }

  void WaitForInput(Milliseconds longest) override {
    Milliseconds end = Monotonic() + longest;
    for (;;) {
      if (HandleSignals()) return;
      Read();
      if (input_.HasEvents() || !WaitUntil(end)) return;
    }
  }

  void Sleep(Milliseconds duration) override {
    if (duration <= Milliseconds(0)) {
      HandleSignals();
      return;
    }
    Milliseconds end = Monotonic() + duration;
    do {
      HandleSignals();
      Read();
    } while (WaitUntil(end));
  }

  Milliseconds Monotonic() override {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start_);
  }

  LocalTime Now() override { return PosixLocalTime(); }

  void StartTone(int frequency, double ticks) override {
    if (frequency <= 0 || ticks <= 0) return;
#ifdef __linux__
    if (linux_console_) {
      double length = ticks * kTickMilliseconds + 0.5;
      long milliseconds = length >= 0xFFFF ? 0xFFFF : length < 1 ? 1 : long(length);
      long period = 1193180 / Clamp(frequency, 19, 0xFFFF);
      if (ioctl(STDOUT_FILENO, KDMKTONE, milliseconds << 16 | period) == 0) return;
    }
#endif
    Milliseconds now = Monotonic();
    if (rang_bell_ && now - last_bell_ < kBellInterval) return;
    rang_bell_ = true;
    last_bell_ = now;
    Write(screen_->bell());
  }

  bool EnableMouse() override {
    if (!screen_->mouse_capable()) return false;
    if (!mouse_on_) Write(TerminalScreen::kMouseOn);
    mouse_on_ = true;
    return true;
  }

  void DisableMouse() override {
    if (mouse_on_) Write(TerminalScreen::kMouseOff);
    mouse_on_ = false;
  }

 private:
  static int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

  void Write(const std::string& bytes) { out_.Write(bytes); }

  static int QueuedBytes() {
    int queued = 0;
    return ioctl(STDOUT_FILENO, TIOCOUTQ, &queued) == 0 ? queued : 0;
  }

  // Reads what has come, and sends the waiting page once the line is free.
  void Read() {
    input_.ExpectPositionAnswers(paced_.PositionAnswersDue(Monotonic()));
    try {
      input_.ReadAvailable();
    } catch (const DeviceEnded&) {
      terminal_gone_ = true;
      throw;
    }
    int status_answers = input_.TakeStatusAnswers();
    paced_.Answered(status_answers, input_.TakePositionAnswers(), Monotonic());
  }

  // Waits for input or a signal until `end`, and while a page waits for the
  // line, no longer than until the line may have become free. False once
  // `end` has come.
  bool WaitUntil(Milliseconds end) {
    Milliseconds now = Monotonic();
    if (now >= end) return false;
    input_.Wait(paced_.Shorten(end - now, now));
    return true;
  }

  // Lets the line take the waiting page and the terminal answer what was
  // asked of it, for at most `limit`, and no longer than answers may still
  // come.
  void FinishOutput(Milliseconds limit) {
    Milliseconds end = Monotonic() + limit;
    try {
      paced_.Finish(Monotonic());
      do {
        terminal::TakePendingSignals();  // only empties the wake pipe: an ending signal stays noted
        Read();
        if (paced_.Done()) return;
      } while (WaitUntil(paced_.FinishBy(end)));
    } catch (const DeviceEnded&) {
    }
    paced_.Forget();
  }

  // True when a signal came.
  bool HandleSignals() {
    terminal::PendingSignals pending = terminal::TakePendingSignals();
    if (pending.output_failed) {
      terminal_gone_ = true;
      throw DeviceEnded{0, "the terminal is gone (write error)"};
    }
    if (pending.ending != 0) {
      if (pending.ending == SIGHUP) terminal_gone_ = true;
      throw DeviceEnded{pending.ending, SignalReason(pending.ending)};
    }
    if (pending.suspend) Suspend(pending);
    if (pending.restored) pending.resumed = true;  // stopped from the handler, in the middle of output
    terminal::OutputUnderway output;
    if (pending.resumed) {
      // Stopped and continued from outside (SIGSTOP) too: the shell may
      // have changed the modes, and the screen needs drawing again.
      if (pending.restored)
        screen_->ResumeAfterRestore();
      else
        screen_->Resume();
      if (mouse_on_) Write(TerminalScreen::kMouseOn);
    }
    if (pending.resized || pending.resumed) screen_->Repaint();
    return pending.suspend || pending.resumed || pending.resized;
  }

  // Lets the line take what waits, then leaves the screen and stops; a
  // terminal that takes no output gets only the crash restore, so that the
  // stop never waits for it.
  void Suspend(terminal::PendingSignals& pending) {
    FinishOutput(kSuspendLimit);
    if (terminal::TakesOutput(STDOUT_FILENO)) {
      if (mouse_on_) {
        const char* off = TerminalScreen::kMouseOff;
        terminal::WriteUnlessStalled(STDOUT_FILENO, off, std::strlen(off));
      }
      screen_->Suspend();
      terminal::StopProcess();
    } else {
      terminal::StopAtOnce();
      pending.restored = true;
    }
    terminal::TakePendingSignals();  // the SIGCONT of this resume
    pending.resumed = true;
  }

  std::unique_ptr<TerminalScreen> screen_;
  DeviceOutput out_;
  TerminalInput input_;
  std::chrono::steady_clock::time_point start_;
  PacedOutput paced_;
  bool linux_console_ = false;
  bool mouse_on_ = false;
  bool terminal_gone_ = false;
  bool keep_last_page_ = false;
  bool closing_ = false;
  bool rang_bell_ = false;
  Milliseconds last_bell_{0};
};

}  // namespace

std::unique_ptr<Device> OpenTerminalDevice(std::string& error, std::optional<terminal::Charset> charset) {
  if (device_open) {
    error = "the terminal is in use already";
    return nullptr;
  }
  if (!terminal::InstallSignalHandlers()) {
    error = "the signal pipe could not be made";
    return nullptr;
  }
  // The character set is chosen once, here: the screen draws in it and the
  // input reads in it.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) codeset = "";
  const char* term = std::getenv("TERM");
  terminal::Charset chosen = charset ? *charset : terminal::ChooseCharset(term != nullptr ? term : "", codeset);
  bool utf8_locale = terminal::ChooseCharset("", codeset) == terminal::Charset::Utf8;
  try {
    auto screen = std::make_unique<TerminalScreen>();
    if (!screen->Open(error, chosen, utf8_locale)) {
      terminal::RemoveSignalHandlers();
      return nullptr;
    }
    auto device = std::make_unique<TerminalDevice>(std::move(screen), chosen);
    device_open = true;
    return device;
  } catch (...) {
    // Out of memory while setting up: the screen is closed already.
    terminal::RemoveSignalHandlers();
    throw;
  }
}

bool RestoreTerminalOnExit() { return terminal::EmergencyRestoreIfArmed(); }

}  // namespace velmora

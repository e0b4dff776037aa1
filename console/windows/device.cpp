#include "console/windows/device.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <system_error>

#include "console/local_time_windows.h"
#include "console/windows/console_input.h"
#include "console/windows/console_screen.h"
#include "console/windows/control_events.h"
#include "console/windows/final_page.h"
#include "console/windows/speaker.h"

namespace velmora {

namespace {

using windows::ConsoleInput;
using windows::ConsoleScreen;

constexpr DWORD kRecordsAtOnce = 64;
constexpr UINT kCodePage437 = 437;
constexpr DWORD kInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

// What the console had before the program changed it.
struct ConsoleState {
  DWORD input_mode = 0;
  UINT input_code_page = 0, output_code_page = 0;
};

class ConsoleDevice : public Device {
 public:
  ConsoleDevice(HANDLE input, HANDLE output, HANDLE buffer, ConsoleState before)
      : input_(input), output_(output), buffer_(buffer), before_(before), screen_(buffer),
        reader_([this](int x, int y) { return screen_.PageCell(x, y); }) {
    screen_.TakeSize();
    open_device = this;
  }

  ~ConsoleDevice() override {
    Restore();
    if (keep_last_page_ && shown_page_) windows::WriteFinalPage(output_, shown_page_->cells(), screen_.hidden_rows() + 1);
  }

  // Gives the console back as it was; once only.
  void Restore() {
    if (restored_) return;
    restored_ = true;
    if (open_device == this) open_device = nullptr;
    // Keys typed meanwhile would reach the shell.
    FlushConsoleInputBuffer(input_);
    // A console that draws into a terminal (wine's) does not redraw the
    // buffer given back; the cursor shows again, below the page, only as a
    // change of the buffer it shows.
    SetConsoleCursorPosition(buffer_, COORD{0, SHORT(screen_.lines() > 0 ? screen_.lines() - 1 : 0)});
    CONSOLE_CURSOR_INFO shown{25, TRUE};
    SetConsoleCursorInfo(buffer_, &shown);
    SetConsoleActiveScreenBuffer(output_);
    CloseHandle(buffer_);
    SetConsoleMode(input_, before_.input_mode);
    SetConsoleCP(before_.input_code_page);
    SetConsoleOutputCP(before_.output_code_page);
  }

  static inline ConsoleDevice* open_device = nullptr;

  void Present(const TextPage& page, std::optional<PointerCell> pointer) override {
    CheckEnding();
    shown_page_ = page;
    shown_pointer_ = pointer;
    screen_.Present(page, pointer);
  }

  std::optional<InputEvent> PollEvent() override {
    CheckEnding();
    for (;;) {
      // The page is not visible, so nothing may act on it.
      if (screen_.too_small()) events_.clear();
      if (!events_.empty()) break;
      DWORD waiting = 0;
      if (!GetNumberOfConsoleInputEvents(input_, &waiting)) Gone();
      if (waiting == 0) return std::nullopt;
      INPUT_RECORD records[kRecordsAtOnce];
      DWORD got = 0;
      if (!ReadConsoleInputW(input_, records, waiting < kRecordsAtOnce ? waiting : kRecordsAtOnce, &got)) Gone();
      for (DWORD i = 0; i < got; ++i) {
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) Resized();
        else reader_.Take(records[i], events_);
      }
    }
    InputEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
  }

  void WaitForInput(Milliseconds longest) override {
    CheckEnding();
    HANDLE handles[] = {input_, ending_.wake()};
    WaitForMultipleObjects(2, handles, FALSE, Timeout(longest));
    CheckEnding();
    // The classic console reports a new buffer size, not a window made
    // smaller over a larger buffer: the size is looked at on every wake.
    Resized();
  }

  void Sleep(Milliseconds duration) override {
    CheckEnding();
    if (duration.count() > 0) WaitForSingleObject(ending_.wake(), Timeout(duration));
    CheckEnding();
  }

  Milliseconds Monotonic() override {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  }

  LocalTime Now() override { return WindowsLocalTime(); }

  void StartTone(int frequency, double ticks) override {
    if (frequency <= 0 || ticks <= 0) return;
    speaker_.Start(frequency, int(ticks * kTickMilliseconds + 0.5));
  }

  bool EnableMouse() override {
    DWORD buttons = 0;
    if (!GetNumberOfConsoleMouseButtons(&buttons) || buttons == 0) return false;
    SetConsoleMode(input_, kInputMode | ENABLE_MOUSE_INPUT);
    return true;
  }

  void DisableMouse() override { SetConsoleMode(input_, kInputMode); }

  void KeepLastPage() override { keep_last_page_ = true; }

 private:
  static DWORD Timeout(Milliseconds duration) {
    return duration.count() <= 0 ? 0 : duration.count() >= INFINITE ? INFINITE - 1 : DWORD(duration.count());
  }

  void CheckEnding() {
    if (int signal = ending_.ending()) throw DeviceEnded{signal, "ended by the console"};
  }

  [[noreturn]] void Gone() { throw DeviceEnded{0, "the console is gone"}; }

  // The window's new size: what was shown is drawn again for it.
  void Resized() {
    if (screen_.TakeSize() && shown_page_) screen_.Present(*shown_page_, shown_pointer_);
  }

  HANDLE input_, output_, buffer_;
  ConsoleState before_;
  ConsoleScreen screen_;
  ConsoleInput reader_;
  std::deque<InputEvent> events_;
  windows::ControlEvents ending_;
  windows::Speaker speaker_;
  std::optional<TextPage> shown_page_;
  std::optional<PointerCell> shown_pointer_;
  bool keep_last_page_ = false;
  bool restored_ = false;
};

}  // namespace

bool RestoreConsoleOnExit() {
  if (ConsoleDevice::open_device == nullptr) return false;
  ConsoleDevice::open_device->Restore();
  return true;
}

std::unique_ptr<Device> OpenConsoleDevice(std::string& error) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE), output = GetStdHandle(STD_OUTPUT_HANDLE);
  ConsoleState before;
  DWORD output_mode = 0;
  if (!GetConsoleMode(input, &before.input_mode) || !GetConsoleMode(output, &output_mode)) {
    error = "standard input and output must be a console";
    return nullptr;
  }
  before.input_code_page = GetConsoleCP();
  before.output_code_page = GetConsoleOutputCP();
  HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer == INVALID_HANDLE_VALUE) {
    error = "cannot make a screen buffer on this console";
    return nullptr;
  }
  // Made before the console is changed: a device that cannot be made
  // (no memory, no thread for the tones) leaves it as it was.
  std::unique_ptr<Device> device;
  try {
    device = std::make_unique<ConsoleDevice>(input, output, buffer, before);
  } catch (const std::system_error&) {
    CloseHandle(buffer);
    error = "cannot start a thread for the tones";
    return nullptr;
  } catch (...) {
    CloseHandle(buffer);
    throw;
  }
  CONSOLE_CURSOR_INFO hidden{25, FALSE};
  SetConsoleCursorInfo(buffer, &hidden);
  // Code page 437 so that a raster font shows every glyph of the page.
  SetConsoleCP(kCodePage437);
  SetConsoleOutputCP(kCodePage437);
  SetConsoleMode(input, kInputMode);
  SetConsoleActiveScreenBuffer(buffer);
  return device;
}

}  // namespace velmora

#include "console/console.h"

#include <cstdio>
#include <deque>
#include <utility>

namespace velmora {

namespace {

constexpr double kTickMilliseconds = 1000.0 / 18.2;
// Beyond this many waiting events, input stays in the device (and the
// terminal's buffer) until the program catches up.
constexpr size_t kMaxPendingEvents = 4096;

struct MouseState {
  int present = 0;  // the mouse-present value: 0 until a MouseReset finds a mouse
  bool shown = false;
  bool reporting = false;  // the device reports the mouse
  bool asked = false;      // presses or the position were asked for since the last ReadKey
  int x = 0, y = 0;
  int left_presses = 0, right_presses = 0;
  int press_x = 0, press_y = 0;  // where the first press since the last count query came
  bool fresh_press = false;      // a press came in since the last ReadKey or count query
};

struct Console {
  Device* device = nullptr;
  TextPage page;
  std::deque<InputEvent> pending;
  MouseState mouse;
  Milliseconds tone_end{0};
  std::uint64_t presented_generation = ~0ull;
  bool presented_pointer_shown = false;
  int presented_x = -1, presented_y = -1;
};

Console& TheConsole() {
  static Console console;
  return console;
}

Device& TheDevice() {
  Device* device = TheConsole().device;
  if (device == nullptr) throw RuntimeFailure(kDeviceIoError, "Device I/O error");
  return *device;
}

void Present() {
  Console& c = TheConsole();
  Device& device = TheDevice();
  bool pointer_visible = c.mouse.present != 0 && c.mouse.shown;
  if (c.page.generation() == c.presented_generation && pointer_visible == c.presented_pointer_shown &&
      (!pointer_visible || (c.mouse.x == c.presented_x && c.mouse.y == c.presented_y)))
    return;
  std::optional<PointerCell> pointer;
  if (pointer_visible) pointer = PointerCell{c.mouse.y / 8 + 1, c.mouse.x / 8 + 1};
  device.Present(c.page, pointer);
  c.presented_generation = c.page.generation();
  c.presented_pointer_shown = pointer_visible;
  c.presented_x = c.mouse.x;
  c.presented_y = c.mouse.y;
}

// Gathers what the device has and applies the mouse events that stand before
// the first waiting key, so clicks and keys act in the order they came.
void PumpInput() {
  Console& c = TheConsole();
  Device& device = TheDevice();
  while (c.pending.size() < kMaxPendingEvents) {
    std::optional<InputEvent> event = device.PollEvent();
    if (!event) break;
    c.pending.push_back(std::move(*event));
  }
  while (!c.pending.empty() && c.pending.front().kind != InputEvent::Kind::Key) {
    InputEvent event = std::move(c.pending.front());
    c.pending.pop_front();
    if (c.mouse.present == 0) continue;
    c.mouse.x = (event.column - 1) * 8;
    c.mouse.y = (event.row - 1) * 8;
    if (event.kind == InputEvent::Kind::MousePress) {
      c.mouse.fresh_press = true;
      if (c.mouse.left_presses + c.mouse.right_presses == 0) {
        c.mouse.press_x = c.mouse.x;
        c.mouse.press_y = c.mouse.y;
      }
      if (event.button == 0) ++c.mouse.left_presses;
      else ++c.mouse.right_presses;
    }
  }
}

void WaitUntil(Milliseconds moment) {
  Device& device = TheDevice();
  Milliseconds now = device.Monotonic();
  if (now < moment) {
    Present();
    device.Sleep(moment - now);
  }
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

void InstallConsole(Device& device) {
  Console& c = TheConsole();
  c = Console{};
  c.device = &device;
}

void UninstallConsole() { TheConsole().device = nullptr; }

TextPage& Page() { return TheConsole().page; }

void PrintAt(const std::string& text, int row, int column, int attribute, int& status) {
  status = 0;
  TheConsole().page.PrintAt(text, row, column, attribute);
}

void CopyScreenToBuffer(ScreenBlock& block, int& status) {
  status = 0;
  TheConsole().page.CopyTo(block);
}

void CopyBufferToScreen(const ScreenBlock& block, int& status) {
  status = 0;
  TheConsole().page.CopyFrom(block);
}

void SetTextMode() {}

void SetColor(int foreground, int background) { TheConsole().page.SetColor(foreground, background); }
void MoveCursor(int row, int column) { TheConsole().page.MoveCursor(row, column); }
void ClearScreen() { TheConsole().page.ClearScreen(); }
void PrintText(const std::string& text) { TheConsole().page.PrintText(text); }
void PrintLine(const std::string& text) { TheConsole().page.PrintLine(text); }
int ReadCell(int row, int column, int which) { return TheConsole().page.ReadCell(row, column, which); }
void SetFocus(int row, int column) { TheConsole().page.SetFocus(row, column); }

namespace {

// The device reports the mouse only while something takes clicks: a list
// with its pointer shown, or a loop that asks for presses between its key
// reads (the key-or-click wait). A loop that only reads keys turns it off.
void FollowMouseUse() {
  MouseState& mouse = TheConsole().mouse;
  bool wanted = mouse.present != 0 && (mouse.shown || mouse.asked);
  mouse.asked = false;
  if (wanted == mouse.reporting) return;
  if (wanted)
    TheDevice().EnableMouse();
  else
    TheDevice().DisableMouse();
  mouse.reporting = wanted;
}

}  // namespace

std::string ReadKey() {
  Console& c = TheConsole();
  FollowMouseUse();
  Present();
  // A key behind a press just taken in waits one poll, so that a loop
  // counting presses sees the click first.
  PumpInput();
  if (std::exchange(c.mouse.fresh_press, false) && !c.pending.empty()) return "";
  if (!c.pending.empty()) {
    std::string key = std::move(c.pending.front().key);
    c.pending.pop_front();
    return key;
  }
  TheDevice().Idle();
  return "";
}

std::string TimeText() {
  LocalTime now = TheDevice().Now();
  int hour = now.hour, minute = now.minute, second = now.second;
  if (now.hundredths >= 50 && ++second == 60) {
    second = 0;
    if (++minute == 60) {
      minute = 0;
      ++hour;
    }
  }
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string DateText() {
  LocalTime now = TheDevice().Now();
  char year[16];
  std::snprintf(year, sizeof year, "%04d", now.year);
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + year;
}

void Tone(int frequency, double ticks) {
  Console& c = TheConsole();
  Device& device = TheDevice();
  if (device.Monotonic() < c.tone_end) {
    // A key waiting behind the one that asked for this tone is worked
    // through at once: the tone is left out rather than waited for.
    PumpInput();
    if (!c.pending.empty()) return;
    WaitUntil(c.tone_end);
  }
  device.StartTone(frequency, ticks);
  c.tone_end = device.Monotonic() + Milliseconds(long(ticks * kTickMilliseconds + 0.5));
}

void MouseReset(int& present) {
  Console& c = TheConsole();
  int result = TheDevice().EnableMouse() ? 2 : 0;
  c.mouse.present = result;
  c.mouse.reporting = result != 0;
  c.mouse.shown = false;
  c.mouse.left_presses = 0;
  c.mouse.right_presses = 0;
  present = result;
}

void MouseShow() {
  Console& c = TheConsole();
  if (c.mouse.present != 0) c.mouse.shown = true;
}

void MouseHide() {
  Console& c = TheConsole();
  if (c.mouse.present != 0) c.mouse.shown = false;
}

void MouseGetPosition(int& x, int& y) {
  Console& c = TheConsole();
  if (c.mouse.present == 0) return;
  c.mouse.asked = true;
  PumpInput();
  // While presses wait to be counted, the position is the cell the first of
  // them came with: a terminal reports a click's cell and press together.
  bool pressed = c.mouse.left_presses + c.mouse.right_presses > 0;
  x = pressed ? c.mouse.press_x : c.mouse.x;
  y = pressed ? c.mouse.press_y : c.mouse.y;
}

void MouseSetPosition(int x, int y) {
  Console& c = TheConsole();
  if (c.mouse.present == 0) return;
  c.mouse.x = x;
  c.mouse.y = y;
}

void MousePressCounts(int& left, int& right) {
  Console& c = TheConsole();
  if (c.mouse.present == 0) return;
  c.mouse.asked = true;
  // No new input here: a press that arrived after the position was read is
  // counted with its own position, at the next position query.
  c.mouse.fresh_press = false;
  left = c.mouse.left_presses;
  right = c.mouse.right_presses;
  c.mouse.left_presses = 0;
  c.mouse.right_presses = 0;
}

void AnimationPause(int milliseconds) {
  Present();
  TheDevice().Sleep(Milliseconds(milliseconds));
}

}  // namespace velmora

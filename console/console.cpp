#include "console/console.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// Beyond this many waiting events, input stays in the device (and the
// terminal's buffer) until the program catches up.
constexpr size_t kMaxPendingEvents = 4096;
constexpr Milliseconds kFrame{17};  // a display shows at most about 60 frames a second
// A pause that comes this long after the previous step was due starts a new
// animation, shown at once.
constexpr Milliseconds kNewAnimation{100};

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

// What the terminal is to show: the page and the mouse pointer over it.
struct Shown {
  std::uint64_t generation = ~0ull;
  bool pointer = false;
  int x = -1, y = -1;
  bool operator==(const Shown&) const = default;
};

struct Console {
  Device* device = nullptr;
  TextPage page;
  std::deque<InputEvent> pending;
  MouseState mouse;
  Milliseconds tone_end{0};
  Shown presented;
  Milliseconds presented_at{-kFrame * 1000};
  Shown at_empty_read;       // at the previous ReadKey that found no key
  bool unshown_pass = false;  // a pass of the caller's loop drew what is not presented yet
  // Animation: when the step after the current pause is due, and when the
  // next frame is shown.
  Milliseconds step_due{-kFrame * 1000};
  Milliseconds next_frame{0};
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

Shown Showing() {
  Console& c = TheConsole();
  Shown shown;
  shown.generation = c.page.generation();
  shown.pointer = c.mouse.present != 0 && c.mouse.shown;
  if (shown.pointer) {
    shown.x = c.mouse.x;
    shown.y = c.mouse.y;
  }
  return shown;
}

void Present() {
  Console& c = TheConsole();
  Device& device = TheDevice();
  Shown shown = Showing();
  c.unshown_pass = false;
  if (shown == c.presented) return;
  std::optional<PointerCell> pointer;
  if (shown.pointer) pointer = PointerCell{shown.y / 8 + 1, shown.x / 8 + 1};
  device.Present(c.page, pointer);
  c.presented = shown;
  c.presented_at = device.Monotonic();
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

// Until the clock text can next change: TimeText rounds to the nearest
// second, so at the next half second; at the end of a day the date changes
// on the whole second.
Milliseconds UntilClockChange() {
  LocalTime now = TheDevice().Now();
  int hundredths = now.hundredths < 50 ? 50 - now.hundredths : 150 - now.hundredths;
  if (now.hour == 23 && now.minute == 59 && now.second == 59 && now.hundredths >= 50)
    hundredths = 100 - now.hundredths;
  return Milliseconds(10 * hundredths);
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
  Device& device = TheDevice();
  FollowMouseUse();
  PumpInput();
  // A press just taken in is the caller's to count first: a key behind it
  // waits one poll, and there is no wait.
  if (std::exchange(c.mouse.fresh_press, false)) return "";
  // A waiting key is returned before anything is presented: what the caller
  // draws for it goes out together with what it draws for the next ones.
  if (!c.pending.empty()) {
    std::string key = std::move(c.pending.front().key);
    c.pending.pop_front();
    return key;
  }
  Shown shown = Showing();
  if (shown != c.at_empty_read) {
    // Drawn since the last empty read: no wait. The drawing shows when the
    // caller's loop comes round again, so that a whole pass (the title and
    // its clock, say) goes out in one piece; a loop that draws in every pass
    // is shown once a frame.
    c.at_empty_read = shown;
    if (c.unshown_pass && device.Monotonic() - c.presented_at >= kFrame) Present();
    else c.unshown_pass = true;
    return "";
  }
  Present();
  // Whatever comes meanwhile is left to the caller's next polls, which take
  // clicks and keys in the order the loop asks for them.
  device.WaitForInput(UntilClockChange());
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
  Console& c = TheConsole();
  Device& device = TheDevice();
  Milliseconds now = device.Monotonic();
  if (now - c.step_due > kNewAnimation) c.step_due = c.next_frame = now;
  c.step_due += Milliseconds(milliseconds);
  // The next step is due by the next frame: it replaces this one unseen. A
  // pause of 0 is the animation's last: its page shows at the next frame.
  if (milliseconds > 0 && c.step_due <= c.next_frame) {
    device.Sleep(Milliseconds(0));
    return;
  }
  device.Sleep(std::max(c.next_frame - now, Milliseconds(0)));
  Present();
  c.next_frame += kFrame;
  // A step that lasts beyond the next frame stays on screen until it ends;
  // the step after it shows at once.
  now = device.Monotonic();
  if (c.step_due > c.next_frame) {
    device.Sleep(c.step_due - now);
    c.next_frame = c.step_due;
  } else if (c.next_frame < now) {
    c.next_frame = now;
  }
}

}  // namespace velmora

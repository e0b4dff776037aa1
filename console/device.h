#pragma once
// What the console needs of a device: presenting the page, input events, a
// clock and the speaker. The terminal device and the headless device of the
// tests implement it.
#include <chrono>
#include <optional>
#include <string>

#include "console/text_page.h"

namespace velmora {

struct LocalTime {
  int year = 1996, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// One input event. A key carries its key result: one character, or
// character 0 followed by the scan code.
struct InputEvent {
  enum class Kind { Key, MouseMove, MousePress } kind = Kind::Key;
  std::string key;
  int row = 1, column = 1;  // MouseMove and MousePress: the cell, 1-based page rows
  int button = 0;           // MousePress: 0 left, 1 right
};

// The cell under a visible mouse pointer, shown with its colours inverted.
struct PointerCell {
  int row = 1, column = 1;
};

// The attribute the pointer's cell shows: both colours inverted, bright
// and blink bits dropped, as the PC's mouse driver draws it.
constexpr unsigned char PointerAttribute(unsigned char attribute) { return (attribute & 0x77) ^ 0x77; }

using Milliseconds = std::chrono::milliseconds;

// A tone's length is counted in the PC's timer ticks, 18.2 a second.
constexpr double kTickMilliseconds = 1000.0 / 18.2;

// Thrown by a device whose terminal is gone (signal 0: hang-up, end of file,
// I/O error) or that got a signal ending the program (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT). Not a std::exception, so no failure handler of the
// program catches it: main does, destroys the device (which restores the
// terminal) and exits with 128 + signal, or 1 for a terminal that is gone.
struct DeviceEnded {
  int signal = 0;
  std::string reason;
};

class Device {
 public:
  virtual ~Device() = default;

  // Brings the terminal up to date with the page, only where it changed. A
  // device on a line that has not taken the last present yet keeps the page
  // and sends it, as the difference from what it sent last, once it has.
  virtual void Present(const TextPage& page, std::optional<PointerCell> pointer) = 0;

  // The next pending input event, or nothing. Never blocks.
  virtual std::optional<InputEvent> PollEvent() = 0;

  // Blocks until input or a signal arrives or `longest` has passed. The
  // console calls it, with the page presented, when a poll found nothing and
  // nothing was drawn since the previous one.
  virtual void WaitForInput(Milliseconds longest) = 0;

  // Sleeps for the given time (animation pauses, the tone queue); 0 only
  // lets the device handle what has come in meanwhile.
  virtual void Sleep(Milliseconds duration) = 0;

  // Monotonic time since an arbitrary start.
  virtual Milliseconds Monotonic() = 0;
  virtual LocalTime Now() = 0;

  // Starts a tone and returns at once.
  virtual void StartTone(int frequency, double ticks) = 0;

  // Turns on mouse reporting; false where there is no mouse.
  virtual bool EnableMouse() = 0;
  // Turns it off, so the terminal's own text selection works without Shift.
  virtual void DisableMouse() = 0;

  // The program ended through its closing screen: that last page stays on
  // the shell's screen when the device closes. After any other end the
  // terminal is restored and the page is left behind.
  virtual void KeepLastPage() {}
};

}  // namespace velmora

#pragma once
// A device for tests: keys and mouse events from a script, a settable clock
// that only moves when the program waits, and a log of tones. Nothing really
// waits.
#include <deque>
#include <string>
#include <vector>

#include "console/device.h"

namespace velmora {

// Thrown when the program keeps polling after the script has run out, so a
// test that forgot a key fails instead of hanging. Not a std::exception, so
// no handler of the program can swallow it.
struct ScriptExhausted {
  std::string where;
};

struct ToneRecord {
  int frequency;
  double ticks;
  Milliseconds start;
};

class HeadlessDevice : public Device {
 public:
  HeadlessDevice();

  // Script. Each event becomes available once the virtual clock has passed
  // the delay given since the previous event became available.
  void Key(const std::string& key_result, Milliseconds delay = Milliseconds(0));
  void Type(const std::string& text);  // one key per character
  void Extended(int scan_code, Milliseconds delay = Milliseconds(0));
  void MouseMove(int row, int column, Milliseconds delay = Milliseconds(0));
  void Click(int row, int column, int button = 0, Milliseconds delay = Milliseconds(0));
  bool ScriptDone() const { return script_.empty(); }
  size_t EventsLeft() const { return script_.size(); }

  // Clock.
  void SetTime(const LocalTime& time);  // the wall clock at the current virtual moment
  void Advance(Milliseconds duration) { now_ += duration; }

  void SetMousePresent(bool present) { mouse_present_ = present; }
  bool mouse_enabled() const { return mouse_enabled_; }

  // How many waits for input after the script ran out end the run
  // (ScriptExhausted).
  void SetIdleLimit(long waits) { idle_limit_ = waits; }

  const std::vector<ToneRecord>& tones() const { return tones_; }
  int presents() const { return presents_; }
  int waits() const { return waits_; }
  Milliseconds longest_wait() const { return longest_wait_; }  // as asked by the last wait
  const std::optional<PointerCell>& last_pointer() const { return last_pointer_; }

  void Present(const TextPage& page, std::optional<PointerCell> pointer) override;
  std::optional<InputEvent> PollEvent() override;
  // Moves the clock on to the next scripted event, or by `longest`.
  void WaitForInput(Milliseconds longest) override;
  void Sleep(Milliseconds duration) override;
  Milliseconds Monotonic() override { return now_; }
  LocalTime Now() override;
  void StartTone(int frequency, double ticks) override;
  bool EnableMouse() override;
  void DisableMouse() override { mouse_enabled_ = false; }

 private:
  struct Scripted {
    InputEvent event;
    Milliseconds delay;
  };
  void Push(InputEvent event, Milliseconds delay);

  std::deque<Scripted> script_;
  Milliseconds now_{0};
  Milliseconds last_release_{0};
  LocalTime base_time_;
  Milliseconds base_moment_{0};
  bool mouse_present_ = true;
  bool mouse_enabled_ = false;
  long idle_limit_ = 200000;
  long idle_waits_ = 0;
  int waits_ = 0;
  Milliseconds longest_wait_{0};
  std::vector<ToneRecord> tones_;
  int presents_ = 0;
  std::optional<PointerCell> last_pointer_;
};

}  // namespace velmora

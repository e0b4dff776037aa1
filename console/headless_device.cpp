/*
 * Plays a script of input events against a virtual clock, so a program's timing can be tested
 * without real delays. WaitForInput and Sleep move now_, PollEvent hands out the front event once
 * its delay has passed, and Now derives the wall time from the same clock.
 */
#include "console/headless_device.h"

#include <algorithm>
#include <chrono>

namespace velmora {

HeadlessDevice::HeadlessDevice() {
  base_time_ = LocalTime{1996, 3, 5, 9, 15, 41, 0};
}

void HeadlessDevice::Push(InputEvent event, Milliseconds delay) {
  script_.push_back({std::move(event), delay});
}

void HeadlessDevice::Key(const std::string& key_result, Milliseconds delay) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.key = key_result;
  Push(std::move(event), delay);
}

void HeadlessDevice::Type(const std::string& text) {
  for (char c : text) Key(std::string(1, c));
}

void HeadlessDevice::Extended(int scan_code, Milliseconds delay) {
  // Two characters, a zero and then the code: 72 gives the bytes 0 and 72.
  Key(std::string(1, '\0') + char(scan_code), delay);
}

void HeadlessDevice::MouseMove(int row, int column, Milliseconds delay) {
  InputEvent event;
  event.kind = InputEvent::Kind::MouseMove;
  event.row = row;
  event.column = column;
  Push(std::move(event), delay);
}

void HeadlessDevice::Click(int row, int column, int button, Milliseconds delay) {
  InputEvent event;
  event.kind = InputEvent::Kind::MousePress;
  event.row = row;
  event.column = column;
  event.button = button;
  Push(std::move(event), delay);
}

void HeadlessDevice::SetTime(const LocalTime& time) {
  base_time_ = time;
  // Now adds the time passed since this moment, so the new time starts running from here.
  base_moment_ = now_;
}

void HeadlessDevice::Present(const TextPage&, std::optional<PointerCell> pointer) {
  ++presents_;
  last_pointer_ = pointer;
}

std::optional<InputEvent> HeadlessDevice::PollEvent() {
  if (script_.empty()) return std::nullopt;
  // The delay counts from when the previous event was taken, not from when it fell due: taken at
  // 130 ms, a delay of 50 releases the next at 180.
  if (now_ < last_release_ + script_.front().delay) return std::nullopt;
  last_release_ = now_;
  idle_waits_ = 0;
  InputEvent event = std::move(script_.front().event);
  script_.pop_front();
  return event;
}

void HeadlessDevice::WaitForInput(Milliseconds longest) {
  ++waits_;
  longest_wait_ = longest;
  if (script_.empty()) {
    now_ += longest;
    // With a limit of 2, the third wait throws. Handing out an event sets the count back to 0.
    if (++idle_waits_ > idle_limit_)
      throw ScriptExhausted{"the program kept waiting for input after the script ended"};
    return;
  }
  // At 100 ms with a longest wait of 50, an event due at 120 moves the clock to 120, one due at
  // 400 to 150. One already overdue leaves it at 100, as the clock must not run backwards.
  now_ = std::max(now_, std::min(now_ + longest, last_release_ + script_.front().delay));
}

void HeadlessDevice::Sleep(Milliseconds duration) { now_ += duration; }

LocalTime HeadlessDevice::Now() {
  using namespace std::chrono;
  // From 9:15:41.00, 19500 ms make 1950 hundredths: 19 seconds carry into the time, giving
  // 9:16:00, and 50 remain. Going through sys_seconds carries over midnight and month ends too.
  long long hundredths = base_time_.hundredths + (now_ - base_moment_).count() / 10;
  sys_seconds moment = sys_days(year(base_time_.year) / base_time_.month / base_time_.day) +
                       hours(base_time_.hour) + minutes(base_time_.minute) +
                       seconds(base_time_.second + hundredths / 100);
  sys_days day = floor<days>(moment);
  year_month_day date(day);
  hh_mm_ss time(moment - day);
  return LocalTime{int(date.year()), int(unsigned(date.month())), int(unsigned(date.day())), int(time.hours().count()),
                   int(time.minutes().count()), int(time.seconds().count()), int(hundredths % 100)};
}

void HeadlessDevice::StartTone(int frequency, double ticks) {
  tones_.push_back({frequency, ticks, now_});
}

bool HeadlessDevice::EnableMouse() {
  mouse_enabled_ = mouse_present_;
  return mouse_present_;
}

}  // namespace velmora

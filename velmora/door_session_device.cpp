/*
 * Stands between the program and the caller's line, checking the session limits whenever input is
 * polled or awaited. It keeps the last page and pointer so that a changed note can be drawn
 * without the program presenting again.
 */
#include "velmora/door_session_device.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int kWarningTone = 880;  // Hz
constexpr double kWarningTicks = 4;

}  // namespace

DoorSessionDevice::DoorSessionDevice(Device& line, const SessionLimits& limits)
    : line_(line), watch_(limits, line.Monotonic()) {}

void DoorSessionDevice::Present(const TextPage& page, std::optional<PointerCell> pointer) {
  page_ = page;
  pointer_ = pointer;
  PresentWithNote();
}

void DoorSessionDevice::PresentWithNote() {
  if (!page_) return;
  if (note_.text.empty()) {
    line_.Present(*page_, pointer_);
    return;
  }
  // The note goes on a copy, so page_ stays as presented and the note can later vanish.
  TextPage shown = *page_;
  constexpr int kWidth = kNoteLastColumn - kNoteFirstColumn + 1;
  std::string text = note_.text.substr(0, kWidth);
  int column = kNoteFirstColumn + (kWidth - int(text.size())) / 2;
  shown.PrintAt(text, kRows, column, note_.attribute);
  line_.Present(shown, pointer_);
}

// Throws once a limit has ended the session, so polling and waiting may not return.
void DoorSessionDevice::Watch() {
  SessionWatch::Step step = watch_.At(line_.Monotonic());
  if (step.ended) throw DoorSessionEnded{*step.ended};
  if (step.warn) line_.StartTone(kWarningTone, kWarningTicks);
  if (step.note == note_) return;
  note_ = step.note;
  PresentWithNote();
}

std::optional<InputEvent> DoorSessionDevice::PollEvent() {
  Watch();
  std::optional<InputEvent> event = line_.PollEvent();
  if (event) {
    watch_.Input(line_.Monotonic());
    // Checked again so that a note changed by this input is redrawn at once.
    Watch();
  }
  return event;
}

void DoorSessionDevice::WaitForInput(Milliseconds longest) {
  Watch();
  Milliseconds now = line_.Monotonic();
  // The wait is cut short at the watch's next change, so a long wait cannot sleep past a warning
  // or limit.
  line_.WaitForInput(std::min(longest, watch_.NextChange(now) - now));
  Watch();
}

}  // namespace velmora

#pragma once
// The device a door session runs on: the caller's device, with the session's
// limits watched on every poll and wait (the time left and the idle limit,
// from SessionWatch) and their note shown on row 25 between the clock and
// the date. The note is laid over what is presented, never drawn on the
// program's page, so every screen of the program stays as it is. A warning
// also sounds a tone; at the end it throws DoorSessionEnded.
#include <optional>

#include "console/device.h"
#include "velmora/session_watch.h"

namespace velmora {

// Row 25's columns between the clock (5-15) and the date (67-76), with a
// blank on either side.
constexpr int kNoteFirstColumn = 17, kNoteLastColumn = 65;

class DoorSessionDevice : public Device {
 public:
  DoorSessionDevice(Device& line, const SessionLimits& limits);

  void Present(const TextPage& page, std::optional<PointerCell> pointer) override;
  std::optional<InputEvent> PollEvent() override;
  void WaitForInput(Milliseconds longest) override;
  void Sleep(Milliseconds duration) override { line_.Sleep(duration); }
  Milliseconds Monotonic() override { return line_.Monotonic(); }
  LocalTime Now() override { return line_.Now(); }
  void StartTone(int frequency, double ticks) override { line_.StartTone(frequency, ticks); }
  bool EnableMouse() override { return line_.EnableMouse(); }
  void DisableMouse() override { line_.DisableMouse(); }
  void KeepLastPage() override { line_.KeepLastPage(); }

 private:
  // Ends the session, or sounds a warning and shows a changed note.
  void Watch();
  void PresentWithNote();

  Device& line_;
  SessionWatch watch_;
  SessionNote note_;
  std::optional<TextPage> page_;  // the program's page as last presented
  std::optional<PointerCell> pointer_;
};

}  // namespace velmora

#include "velmora/door_session.h"

#include <optional>

#include "console/console.h"
#include "velmora/application.h"
#include "velmora/door_session_device.h"
#include "velmora/draft.h"
#include "velmora/form_entry.h"
#include "velmora/main_program.h"
#include "velmora/save_application.h"

namespace velmora {

namespace {

// The program on the watched device, to its end; status and the record's
// last answers tell the rest.
DoorExit RunWatched(Device& device, const SessionLimits& limits, std::string& message, bool& saved) {
  DoorSessionDevice watched(device, limits);
  InstallConsole(watched);
  struct Uninstall {
    ~Uninstall() { UninstallConsole(); }
  } uninstall;
  try {
    int status = RunMainProgram(message, saved);
    if (status != 0) return DoorExit::kFailure;
    return saved ? DoorExit::kSaved : DoorExit::kQuit;
  } catch (const DoorSessionEnded& ended) {
    return ended.status;
  } catch (const DeviceEnded&) {
    return DoorExit::kHangUp;  // the line is gone, or the BBS ended the door
  }
}

}  // namespace

int RunDoorSession(const DoorSessionSetup& setup, Device& device, std::string& message) {
  message.clear();
  std::string why;
  std::optional<std::string> folder = OpenCallerFolder(setup.base_folder, setup.caller, device.Now(), why);
  if (!folder) {
    message = "velmora: " + why;
    return StatusOf(DoorExit::kSetUpError);
  }
  if (std::optional<ApplicationRecord> draft = ReadDraft(*folder)) StartNextFormWith(*draft);
  SetApplicationFolder(*folder);
  struct ResetFolder {
    ~ResetFolder() { SetApplicationFolder(""); }
  } reset_folder;

  bool saved = false;
  DoorExit exit = RunWatched(device, setup.limits, message, saved);
  // An application saved is what the BBS is told, however the session ended
  // after it (a caller who hangs up on the closing screen, say).
  if (saved && exit != DoorExit::kFailure) exit = DoorExit::kSaved;
  // A draft that was never opened is not left waiting for the next form.
  StartNextFormWith(std::nullopt);
  if (saved) {
    if (!RemoveDraft(*folder)) message = "velmora: cannot remove the draft in " + *folder;
  } else if (exit != DoorExit::kQuit && HasAnswers(Application)) {
    try {
      WriteDraft(*folder, Application);
    } catch (const RuntimeFailure& failure) {
      if (message.empty()) message = std::string("velmora: draft not kept: ") + failure.what();
    }
  }
  return StatusOf(exit);
}

}  // namespace velmora

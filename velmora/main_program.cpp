#include "velmora/main_program.h"

#include <new>
#include <vector>

#include "console/console.h"
#include "console/runtime_failure.h"
#include "toolkit/merrik.h"
#include "toolkit/popmenu.h"
#include "velmora/application.h"
#include "velmora/failure_handling.h"
#include "velmora/form_entry.h"
#include "velmora/quit_screen.h"
#include "velmora/save_application.h"
#include "velmora/title_screen.h"

namespace velmora {

namespace {

constexpr int kFillOut = 1, kSave = 2, kQuit = 3;
constexpr int kMenuSlot = 1;

const std::vector<std::string> kMenuItems = {
    "Fill Out Application ",
    "Save Application     ",
    "Quit Velmora         ",
    "",
};

[[noreturn]] void QuitPath() {
  QuitScreen();
  SetColor(7, 0);
  ClearScreen();
  ExitScreen();
}

void RunFormOverSavedScreen() {
  SaveScreen(kMenuSlot);
  FillOutForm();
  RestoreScreen(kMenuSlot);
}

void OpenMainMenu(std::vector<std::string>& items, int& choice) {
  std::string title = " Network Velmora ", position = "10:26";
  int count = 3, reserved = 1, foreground = 15, background = 4, title_foreground = 12,
      title_background = 4, shadow = 1, cancelled = 0;
  POPMENU(title, count, items, reserved, foreground, background, title_foreground,
          title_background, position, shadow, choice, cancelled);
}

bool saved_this_run = false;

// One pass of the main loop. Returns only to begin the next pass.
void MainLoopPass(std::vector<std::string>& items, int& choice) {
  ArmFailureHandler(FailureHandler::RestartPoint);
  // The title screen has come back after a caught failure: from here on a
  // new failure is caught again, so no failed save can lose the answers.
  EndRecovery();
  SaveScreen(kMenuSlot);
  std::string caution = "CAUTION: Each time you enter Fill Out App. Previous Data is Cleared!";
  int foreground = 12, background = 0, where = 0;
  ShowMessageLine(caution, foreground, background, where);
  OpenMainMenu(items, choice);
  RestoreScreen(kMenuSlot);
  switch (choice) {
    case kFillOut:
      RunFormOverSavedScreen();
      break;
    case kSave:
      if (Application[1].empty()) {
        RunFormOverSavedScreen();
        break;
      }
      SaveApplication();
      saved_this_run = true;
      QuitPath();
    case kQuit:
      QuitPath();
    default:
      choice = 0;
  }
}

[[noreturn]] void MainProgram() {
  std::vector<std::string> items = kMenuItems;
  int choice = 0;
  for (;;) {
    // The restart point: a failure caught during a pass continues here.
    try {
      ClearScreen();
      TitleScreen();
      for (;;) MainLoopPass(items, choice);
    } catch (const RuntimeFailure&) {
      if (!CatchFailure(FailureHandler::RestartPoint)) throw;
    } catch (const std::bad_alloc&) {
      if (!CatchFailure(FailureHandler::RestartPoint))
        throw RuntimeFailure(kOutOfMemory, "Out of memory");
    }
  }
}

}  // namespace

int RunMainProgram(std::string& failure_message) {
  bool saved = false;
  return RunMainProgram(failure_message, saved);
}

int RunMainProgram(std::string& failure_message, bool& saved) {
  saved_this_run = false;
  // Also when the run is ended from below (a hang-up, the time running out).
  struct SavedOnReturn {
    bool& saved;
    ~SavedOnReturn() { saved = saved_this_run; }
  } saved_on_return{saved};
  failure_message.clear();
  ResetFailureHandling();
  ClearApplication();
  try {
    MainProgram();
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const RuntimeFailure& failure) {
    failure_message = std::string("velmora: ") + failure.what();
  } catch (const std::bad_alloc&) {
    failure_message = "velmora: Out of memory (7)";
  }
  return 1;
}

}  // namespace velmora

#pragma once
// What the fault tests share: the session, and how the terminal must be
// left when the program has ended, by a signal or a failure.
#include <signal.h>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {

struct EndingSignal {
  const char* name;
  int number;
};
inline void PrintTo(const EndingSignal& ending, std::ostream* out) { *out << ending.name; }

class VelmoraFaults : public VelmoraSession {
 protected:
  void ExpectRestored() {
    TerminalModes modes = terminal->Modes();
    EXPECT_TRUE(modes.echo && modes.canonical && modes.cursor_visible && modes.mouse == 0 &&
                !modes.alternate_screen)
        << Describe(modes);
  }

  void ExpectEndedBy(int signal) {
    auto status = terminal->WaitExit();
    ASSERT_TRUE(status.has_value()) << "still running\n" << terminal->ScreenText();
    EXPECT_TRUE(status->exited && status->code == 128 + signal) << Describe(*status);
    ExpectRestored();
  }

  // The first two fields, then Esc: a short form that can be saved.
  bool FillNamesOnly() {
    terminal->Send("\r");
    if (!Shows("First Name")) return false;
    Field("John");
    Field("Smith");
    terminal->Send("\x1B");
    return Shows("Network Velmora");
  }
};

}  // namespace velmora::e2e

// velmora on a line that stops taking output: it queues no more than about
// a page ahead of the terminal, and once the terminal reads again it shows
// the newest state and still ends at once.
#include <vterm.h>

#include <chrono>
#include <thread>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {
namespace {

// All the program has written so far, by the kernel's count.
long BytesWrittenBy(pid_t pid) { return ProcessFigure(pid, "io", "wchar"); }

class VelmoraLine : public VelmoraSession {};

TEST_F(VelmoraLine, WhileTheTerminalReadsNothingTheQuitSweepIsMergedNotQueued) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->Send("\r");  // Quit Velmora
  ASSERT_TRUE(Shows("Press ESC to exit"));
  long before = BytesWrittenBy(terminal->pid());
  ASSERT_GE(before, 0) << "no /proc/PID/io";
  // A second of steps, sent as they come, is some 80 KB; a terminal that
  // reads nothing takes at most what was on its way.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long written = BytesWrittenBy(terminal->pid()) - before;
  EXPECT_LE(written, 4096) << "bytes written while the terminal read nothing";

  EXPECT_TRUE(terminal->WaitForText("Press ESC to exit"));
  terminal->Send("\x1B");
  ASSERT_TRUE(Shows("Bye!"));
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
}

}  // namespace
}  // namespace velmora::e2e

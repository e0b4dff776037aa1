// The grace after an ending signal: a program stuck writing to a terminal
// that takes nothing is ended by the handler, a program busy otherwise (a
// save waiting for the disk) ends by itself.
#include "console/terminal/signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

namespace velmora::terminal {
namespace {

// In a child: the handlers installed, SIGTERM raised, then 0.8 s of work
// (with output under way or not) before the child would note the signal
// and end by itself with status 0.
int ChildStatus(bool output_underway) {
  pid_t child = fork();
  if (child == 0) {
    if (!InstallSignalHandlers()) _exit(3);
    {
      std::optional<OutputUnderway> output;
      if (output_underway) output.emplace();
      raise(SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    _exit(TakePendingSignals().ending == SIGTERM ? 0 : 4);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(EndingSignalGrace, EndsAProgramStuckInOutputButLetsOtherWorkFinish) {
  EXPECT_EQ(ChildStatus(true), 128 + SIGTERM);
  EXPECT_EQ(ChildStatus(false), 0);
}

}  // namespace
}  // namespace velmora::terminal

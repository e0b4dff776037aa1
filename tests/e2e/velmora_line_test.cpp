// velmora on a line that stops taking output: it queues no more than about
// a page ahead of the terminal, and once the terminal reads again it shows
// the newest state and still ends at once. On a slow line whose terminal
// answers only the cursor position request, or no request, every key
// still counts and the program ends.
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

// Whether the terminal answers the cursor position request; it answers no
// status request.
class VelmoraSlowLine : public VelmoraSession, public ::testing::WithParamInterface<bool> {};

TEST_P(VelmoraSlowLine, EveryKeyCountsAndTheProgramEnds) {
  const bool answers_position = GetParam();
  TerminalOptions options = Options();
  options.bytes_per_second = 5600;
  options.answers_status = false;
  options.answers_position = answers_position;
  terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
  wait = Milliseconds(30000);
  ASSERT_TRUE(PassTitleScreen());
  ASSERT_TRUE(FillWholeForm());
  // Save Application, as SaveAndSayBye, but the end screen is read once the
  // slow line has brought all of it.
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->Send("\r");
  ASSERT_TRUE(Shows("Press ESC to exit"));
  EXPECT_EQ(ReadFile(directory / "Smith.APP"), ReadFile(fs::path(FIXTURE_DIR) / "Smith.APP"));
  terminal->Send("\x1B");
  EXPECT_TRUE(terminal->WaitForText("Bye!", wait));
  auto status = terminal->WaitExit(Milliseconds(60000));
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  terminal->WaitForQuiet(Milliseconds(500), Milliseconds(30000));
  ExpectByeBox();
  // The position request, asked with the status request at the start, is
  // used from then on by a terminal that answers only it.
  const std::string& sent = terminal->transcript();
  auto count = [&](std::string_view request) {
    long n = 0;
    for (auto at = sent.find(request); at != std::string::npos; at = sent.find(request, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\x1b[5n"), 1);
  if (answers_position)
    EXPECT_GT(count("\x1b[6n"), 1);
  else
    EXPECT_EQ(count("\x1b[6n"), 1);
}

INSTANTIATE_TEST_SUITE_P(Answering, VelmoraSlowLine, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "OnlyThePosition" : "Nothing"; });

}  // namespace
}  // namespace velmora::e2e

// The velmora binary in terminals unlike the 80 x 25 xterm: a window of
// 10000 x 10000 cells; and mouse reporting, which the terminal's own text
// selection needs off.
#include <gtest/gtest.h>
#include <vterm.h>

#include <fstream>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {
namespace {

// The most memory the process has held so far, in kB (VmHWM), or -1.
long PeakMemoryKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  return -1;
}

class VelmoraTerminals : public VelmoraSession {
 protected:
  void StartUnemulated(int rows, int columns) {
    TerminalOptions options;
    options.directory = directory;
    options.rows = rows;
    options.columns = columns;
    options.emulate = false;
    terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
  }
  // Output that has arrived since `from` holds the text.
  bool WrittenSince(std::size_t from, const std::string& text) {
    return terminal->WaitFor([&] { return terminal->transcript().find(text, from) != std::string::npos; });
  }
  static constexpr long kMemoryLimitKb = 64 * 1024;
};

// Memory and work follow the 80 x 25 page, not the window: the title comes
// and the process stays far below 64 MB, from the start and after a resize.
TEST_F(VelmoraTerminals, AHugeWindowCostsNoMoreThanThePage) {
  StartUnemulated(10000, 10000);
  ASSERT_TRUE(WrittenSince(0, "Press Any Key to Continue"));
  long at_start = PeakMemoryKb(terminal->pid());
  EXPECT_GT(at_start, 0);
  EXPECT_LT(at_start, kMemoryLimitKb);

  StartUnemulated(25, 80);
  ASSERT_TRUE(WrittenSince(0, "Press Any Key to Continue"));
  std::size_t before = terminal->bytes_written();
  terminal->Resize(10000, 10000);
  ASSERT_TRUE(WrittenSince(before, "Press Any Key to Continue"));
  before = terminal->bytes_written();
  terminal->Send(" ");
  ASSERT_TRUE(WrittenSince(before, "Welcome to the Velmora test network"));
  long after_resize = PeakMemoryKb(terminal->pid());
  EXPECT_GT(after_resize, 0);
  EXPECT_LT(after_resize, kMemoryLimitKb);
}

// On in the menus, the mailer list and the key-or-click waits after the
// first list; off on the first title pages and in the form's fields.
TEST_F(VelmoraTerminals, ReportsTheMouseOnlyWhileSomethingTakesClicks) {
  Start();
  auto mouse_reported = [&](bool on) {
    return terminal->WaitFor([&] { return (terminal->Modes().mouse != 0) == on; });
  };
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  EXPECT_EQ(terminal->Modes().mouse, 0);
  ASSERT_TRUE(PassTitleScreen());
  EXPECT_TRUE(mouse_reported(true)) << "main menu";
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  EXPECT_TRUE(mouse_reported(false)) << "field 1";
  for (int field = 1; field < 20; ++field) terminal->SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(Shows("What Front End Mailer do you use?"));
  EXPECT_TRUE(mouse_reported(true)) << "mailer list";
  terminal->SendMouse(0, 7, 30, true);  // the first mailer, highlighted: chosen
  terminal->SendMouse(0, 7, 30, false);
  ASSERT_TRUE(terminal->WaitFor([&] { return !terminal->ScreenContains("What Front End Mailer"); }))
      << terminal->ScreenText();
  EXPECT_TRUE(mouse_reported(false)) << "field 20";
  EXPECT_TRUE(terminal->ScreenContains("XA")) << terminal->ScreenText();
}

}  // namespace
}  // namespace velmora::e2e

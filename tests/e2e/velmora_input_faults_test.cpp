// Hostile input while the real velmora binary runs in a pseudo-terminal:
// a flood of keys that never pauses, a long paste, and terminal strings
// among the keys.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {
namespace {

class VelmoraInput : public VelmoraSession {};

// Down arrows as fast as the terminal takes them, for two seconds: what
// the program cannot handle yet stays in the terminal, and the menu still
// answers afterwards.
TEST_F(VelmoraInput, AFloodOfKeysKeepsMemoryBoundedAndTheMenuAnswers) {
  TerminalOptions options = Options();
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer holds freed memory in a quarantine (256 MB by
  // default) that grows with every key worked through; a small one leaves
  // the figure to the program's own memory.
  const char* asan = std::getenv("ASAN_OPTIONS");
  options.environment["ASAN_OPTIONS"] = (asan != nullptr ? asan + std::string(":") : "") + "quarantine_size_mb=16";
#endif
  terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
  ASSERT_TRUE(PassTitleScreen());
  std::string downs;
  for (int k = 0; k < 4096; ++k) downs += "\x1b[B";
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  long sent = 0;
  while (std::chrono::steady_clock::now() < end) {
    terminal->Send(downs);
    terminal->Pump(Milliseconds(0));
    sent += 4096;
  }
  long peak = PeakMemoryKb(terminal->pid());
  ASSERT_GT(peak, 0);
  EXPECT_LT(peak, 64 * 1024) << sent << " keys sent";
  terminal->Send("q\r");
  EXPECT_TRUE(terminal->WaitForText("Press ESC to exit", Milliseconds(60000))) << terminal->ScreenText();
}

// 10,000 letters pasted at the menu, nearly all refused with a beep, then
// Quit: the beeps do not hold the keys behind them.
TEST_F(VelmoraInput, APasteOfRefusedKeysDoesNotHoldUpTheMenu) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send(std::string(10000, 'x') + "q\r");
  EXPECT_TRUE(terminal->WaitForText("Press ESC to exit", Milliseconds(60000))) << terminal->ScreenText();
}

// Replies a terminal sends to queries (colours, settings, graphics) are
// not typing, wherever they come between the keys.
TEST_F(VelmoraInput, TerminalStringsAreNotTypedIntoAField) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  terminal->Send("Jo\x1b]11;rgb:0000/0000/0000\x07" "\x1bP1$r0m\x1b\\" "h\x1b_Gi=1;OK\x1b\\" "\x1b^zq9\x1b\\" "n");
  ASSERT_TRUE(Shows("John"));
  std::string screen = terminal->ScreenText();
  for (const char* leaked : {"rgb", "$r", "Gi=", "zq9"}) EXPECT_EQ(screen.find(leaked), std::string::npos) << leaked;
}

}  // namespace
}  // namespace velmora::e2e

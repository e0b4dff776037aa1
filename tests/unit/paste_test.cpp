// Long pastes into the whole program on the headless device: text that
// arrives at once is worked through within seconds of the program's waits,
// at every screen.
#include <gtest/gtest.h>

#include "tests/unit/program_harness.h"
#include "tests/unit/soak_driver.h"
#include "velmora/main_program.h"

namespace velmora {
namespace {

// Thrown once the pasted text has been worked through. Not a
// std::exception, so no handler of the program catches it.
struct PasteDone {};

// Steers the program to a screen, pastes there in one go, and ends the run
// as soon as the program waits for input again, noting the time that took.
class PasteDevice : public HeadlessDevice {
 public:
  PasteDevice(Screen target, std::string text) : target_(target), text_(std::move(text)) {}

  void WaitForInput(Milliseconds longest) override {
    if (ScriptDone()) {
      if (pasted_) {
        worked_ = Monotonic() - paste_start_;
        throw PasteDone{};
      }
      if (++steps_ > 100) throw SoakFault{"the screen to paste at was never reached"};
      Screen screen = ScreenOf(Page().cells());
      if (screen == target_) {
        Paste();
      } else if (screen == Screen::Menu) {
        if (target_ == Screen::Quit) Key("q");
        Key(kEnterKey);
      } else {
        Key(screen == Screen::Form ? kDownKey : " ");
      }
    }
    HeadlessDevice::WaitForInput(longest);
  }

  // The quit screen never waits for input: its paste comes in a pause.
  void Sleep(Milliseconds duration) override {
    if (ScriptDone() && !pasted_ && target_ == Screen::Quit && ScreenOf(Page().cells()) == target_) Paste();
    HeadlessDevice::Sleep(duration);
  }

  bool pasted() const { return pasted_; }
  void Paste() {
    paste_start_ = Monotonic();
    for (char c : text_) Key(std::string(1, c));
    pasted_ = true;
  }
  Milliseconds since_paste() { return Monotonic() - paste_start_; }
  Milliseconds worked() const { return worked_; }

 private:
  Screen target_;
  std::string text_;
  bool pasted_ = false;
  int steps_ = 0;
  Milliseconds paste_start_{0}, worked_{-1};
};

// Text of 10,000 characters arriving at once is worked through in a few
// seconds of the program's waits, at every screen: keys that a list refuses
// do not each wait behind the beeps of the ones before.
TEST(Paste, TenThousandCharactersAreWorkedThroughWithinFiveSecondsAtAnyScreen) {
  std::string text;
  while (text.size() < 10000) text += "The quick brown fox jumps over the lazy dog, 1234567890. ";
  text.resize(10000);
  for (Screen target : {Screen::Title, Screen::Menu, Screen::Form, Screen::MailerList, Screen::Quit}) {
    SCOPED_TRACE("screen " + std::to_string(int(target)));
    ScratchDirectory directory;
    WriteFile("NETWORK.INF", NumberedLines(20));
    PasteDevice device(target, text);
    InstallConsole(device);
    std::string message;
    Milliseconds worked{-1};
    try {
      RunMainProgram(message);
      worked = device.since_paste();  // the paste ended the program (the quit screen)
    } catch (const PasteDone&) {
      worked = device.worked();
    }
    UninstallConsole();
    EXPECT_TRUE(device.pasted());
    EXPECT_GE(worked.count(), 0);
    EXPECT_LE(worked.count(), 5000);
  }
}

}  // namespace
}  // namespace velmora

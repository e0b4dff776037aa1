// The terminal device's input wait on its own: it ends on input and on a
// signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "console/terminal/input.h"

namespace velmora::terminal {
namespace {

using std::chrono::steady_clock;

// Serves both as the terminal and as the wake-up descriptor. Both ends stay open until it goes out
// of scope, so the wait is ended by a byte and not by a closed end.
class Pipe {
 public:
  Pipe() {
    if (pipe(ends_) != 0) throw std::runtime_error("pipe");
  }
  ~Pipe() {
    close(ends_[0]);
    close(ends_[1]);
  }
  int read_end() const { return ends_[0]; }
  void Write(const char* byte) { ASSERT_EQ(write(ends_[1], byte, 1), 1); }

 private:
  int ends_[2];
};

TEST(TerminalWait, AnHourLongWaitEndsOnInputAndOnASignal) {
  for (bool signal : {false, true}) {
    Pipe terminal, wake;
    TerminalInput input(terminal.read_end(), wake.read_end(), HighBytes::Utf8, {});
    // The delay lets the wait begin first. Should it begin late, the byte is still in the pipe and
    // the wait ends all the same.
    std::thread later([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      (signal ? wake : terminal).Write("k");
    });
    auto start = steady_clock::now();
    input.Wait(std::chrono::hours(1));
    later.join();
    // A minute leaves room for a slow machine and is still far from the full hour.
    EXPECT_LT(steady_clock::now() - start, std::chrono::minutes(1)) << (signal ? "signal" : "input");
    if (!signal) {
      input.ReadAvailable();
      EXPECT_TRUE(input.HasEvents());
    }
  }
}

}  // namespace
}  // namespace velmora::terminal

#pragma once
// What the POSIX devices' signal handling shares: handlers installed over
// the ones before them and put back in the opposite order, the alternate
// stack a crash handler runs on (so a stack overflow can still restore),
// and the stop of the grace timer (ITIMER_REAL).
#include <signal.h>
#include <sys/time.h>

#include <cstddef>
#include <iterator>

namespace velmora {

class SignalActions {
 public:
  // Async-signal-safe, as the handlers may run meanwhile.
  void Install(int signal_number, void (*handler)(int), int flags) {
    if (count_ == std::size(saved_)) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    Saved& saved = saved_[count_];
    saved.signal = signal_number;
    if (sigaction(signal_number, &action, &saved.action) == 0) ++count_;
  }
  void RestoreAll() {
    while (count_ > 0) {
      const Saved& saved = saved_[--count_];
      sigaction(saved.signal, &saved.action, nullptr);
    }
  }
  void Forget() { count_ = 0; }

 private:
  struct Saved {
    int signal;
    struct sigaction action;
  };
  Saved saved_[NSIG];
  std::size_t count_ = 0;
};

inline void UseAlternateSignalStack() {
  alignas(16) static char alternate_stack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  sigaltstack(&stack, nullptr);
}

inline void StopGraceTimer() {
  itimerval off{};
  setitimer(ITIMER_REAL, &off, nullptr);
}

}  // namespace velmora

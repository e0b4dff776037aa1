/*
 * Turns ending signals and crashes into an end that leaves the descriptors as they were. An ending
 * signal is noted in ending_signal, starts a half-second timer and puts a byte in wake_pipe, so a
 * wait that polls DoorWakeFd returns and TakeEndingSignal can stop the timer. When the timer runs
 * out, or another ending signal arrives, the handler calls Restore and exits. Restore does nothing
 * until ArmCrashRestore has filled its data.
 */
#include "console/door/door_signals_posix.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include "console/signal_actions_posix.h"

namespace velmora::door {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr suseconds_t kGraceMicroseconds = 500'000;
constexpr int kStallMilliseconds = 200;

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t ending_signal = 0;

// Filled before it is armed, read by the handlers.
char restore_bytes[256];
volatile sig_atomic_t restore_length = 0;
CrashRestore restore;
volatile sig_atomic_t restore_armed = 0;

SignalActions actions;
std::terminate_handler previous_terminate = nullptr;

// Disarms before doing anything else, so a signal landing in the middle of a restore finds nothing
// to do and cannot send the bytes twice.
void Restore(bool send_bytes) {
  if (!restore_armed) return;
  restore_armed = 0;
  if (send_bytes) WriteBriefly(restore.out_fd, restore_bytes, std::size_t(restore_length));
  if (restore.modes_fd >= 0) tcsetattr(restore.modes_fd, TCSANOW, &restore.modes);
  for (int i = 0; i < 2; ++i)
    if (restore.flag_fds[i] >= 0) fcntl(restore.flag_fds[i], F_SETFL, restore.flags[i]);
}

void OnEnding(int signal_number) {
  // The handler may interrupt code that has yet to look at errno, and the calls below can change
  // it.
  int saved_errno = errno;
  if (ending_signal != 0) {  // a second one while the first is unhandled: stuck
    Restore(!HangUpSignal(ending_signal));
    // _exit runs no destructors or exit handlers, which a signal handler must not do. SIGTERM, 15,
    // gives status 143.
    _exit(128 + ending_signal);
  }
  ending_signal = signal_number;
  itimerval grace{{0, 0}, {0, kGraceMicroseconds}};
  setitimer(ITIMER_REAL, &grace, nullptr);
  char byte = 1;
  // The pipe does not block, so a full one cannot hang the handler; the bytes already in it wake
  // the reader just as well.
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void OnGraceOver(int) {
  int signal_number = ending_signal != 0 ? ending_signal : SIGALRM;
  Restore(!HangUpSignal(signal_number));
  _exit(128 + signal_number);
}

void OnCrash(int signal_number) {
  Restore(true);
  // With the default action back, raising the signal again kills the process by it, so the parent
  // sees the real cause.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

[[noreturn]] void OnTerminate() {
  Restore(true);
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

bool InstallDoorSignals() {
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return false;
  }
  ending_signal = 0;
  actions.Forget();
  UseAlternateSignalStack();
  for (int s : kEndingSignals) actions.Install(s, OnEnding, SA_RESTART);
  actions.Install(SIGALRM, OnGraceOver, 0);
  actions.Install(SIGPIPE, SIG_IGN, 0);  // a write that fails is a caller who is gone
  // The alternate stack lets the handler run even when a stack overflow raised SIGSEGV.
  for (int s : kCrashSignals) actions.Install(s, OnCrash, SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
  previous_terminate = std::set_terminate(OnTerminate);
  return true;
}

void RemoveDoorSignals() {
  StopGraceTimer();
  std::set_terminate(previous_terminate);
  // The handlers go before the pipe is closed, or a late signal could write to a descriptor number
  // already reused.
  actions.RestoreAll();
  for (int& fd : wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int DoorWakeFd() { return wake_pipe[0]; }

bool EndingSignalPending() { return ending_signal != 0; }

int TakeEndingSignal() {
  if (ending_signal == 0) return 0;
  // Taken: the program is not stuck, and the draft it writes on the way out
  // must not be cut short by the grace timer.
  StopGraceTimer();
  char buffer[16];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
  return ending_signal;
}

void ArmCrashRestore(const CrashRestore& settings) {
  // Disarmed while the fields change, so a signal halfway through cannot restore from a mixture.
  // Bytes beyond the buffer's 256 are dropped.
  restore_armed = 0;
  std::size_t length = settings.bytes.size() < sizeof restore_bytes ? settings.bytes.size() : sizeof restore_bytes;
  std::memcpy(restore_bytes, settings.bytes.data(), length);
  restore_length = sig_atomic_t(length);
  restore = settings;
  restore.bytes.clear();  // the handlers use the fixed copy
  restore_armed = 1;
}

void DisarmCrashRestore() { restore_armed = 0; }

bool WriteBriefly(int fd, const char* bytes, std::size_t length) {
  int flags = fcntl(fd, F_GETFL);
  bool made_non_blocking = flags >= 0 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= std::size_t(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    pollfd wait{fd, POLLOUT, 0};
    // The 200 ms start afresh after each wait that finds room, so a slow but moving line may take
    // longer in total.
    if (written < 0 && errno == EAGAIN && poll(&wait, 1, kStallMilliseconds) > 0) continue;
    break;
  }
  if (made_non_blocking) fcntl(fd, F_SETFL, flags);
  return length == 0;
}

}  // namespace velmora::door

#include "console/terminal/signals.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include "console/signal_actions_posix.h"

namespace velmora::terminal {

namespace {

// Those whose default action ends the process, besides the crashes; the
// real-time signals join them at run time.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
                                  SIGSYS,  SIGTRAP,
#ifdef SIGPWR
                                  SIGPWR,
#endif
#ifdef SIGSTKFLT
                                  SIGSTKFLT,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// How long the program has to end by itself after an ending signal (the
// grace timer is ITIMER_REAL, whose SIGALRM is an ending signal too), and
// how long output on the way out waits for a terminal that takes nothing.
constexpr suseconds_t kEndingGraceMicroseconds = 500'000;
constexpr int kStallMilliseconds = 200;

int wake_pipe[2] = {-1, -1};
volatile sig_atomic_t ending_signal = 0;
volatile sig_atomic_t suspend_requested = 0;
volatile sig_atomic_t resumed = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t output_failed = 0;
volatile sig_atomic_t output_stalled = 0;
volatile sig_atomic_t output_underway = 0;
volatile sig_atomic_t stopped_at_once = 0;
int terminal_flags = -1;  // stdout's file status flags as the shell left them

// Crash restore: fixed storage, filled before it is armed.
char restore_bytes[512];
volatile sig_atomic_t restore_length = 0;
int restore_fd = -1;
SavedModes restore_modes;  // fd -1: none
volatile sig_atomic_t restore_armed = 0;

SignalActions actions;
std::terminate_handler previous_terminate = nullptr;

void Wake() {
  int saved_errno = errno;
  char byte = 1;
  if (wake_pipe[1] >= 0) {
    ssize_t ignored = write(wake_pipe[1], &byte, 1);  // a full pipe is awake already
    (void)ignored;
  }
  errno = saved_errno;
}

void EmergencyRestore() {
  if (!restore_armed) return;
  restore_armed = 0;
  WriteUnlessStalled(restore_fd, restore_bytes, size_t(restore_length));
  if (restore_modes.fd < 0) return;
  tcsetattr(restore_modes.fd, TCSANOW, &restore_modes.modes);
  tcflush(restore_modes.fd, TCIFLUSH);  // no mouse reports left for the shell
}

void DieBy(int signal_number) {
  EmergencyRestore();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);  // delivered when the handler returns
}

void OnEnding(int signal_number) {
  // The grace timer while no output is under way: the program is busy, not
  // stuck (a save waiting for the disk, say), and ends at its next look at
  // the terminal; ending here would cut the save short.
  if (ending_signal != 0 && signal_number == SIGALRM && output_underway == 0) {
    itimerval grace{{0, 0}, {0, kEndingGraceMicroseconds}};
    setitimer(ITIMER_REAL, &grace, nullptr);
    return;
  }
  // A second ending signal, or the grace timer, while the first is still
  // unhandled and output is under way: the program is stuck in a write to a
  // terminal that takes nothing, so end here.
  if (ending_signal != 0) {
    EmergencyRestore();
    _exit(128 + ending_signal);
  }
  ending_signal = signal_number;
  itimerval grace{{0, 0}, {0, kEndingGraceMicroseconds}};
  setitimer(ITIMER_REAL, &grace, nullptr);
  Wake();
}

void OnCrash(int signal_number) { DieBy(signal_number); }

void OnOther(int signal_number) {
  int saved_errno = errno;
  // Output that a terminal that takes nothing holds up would hold up the
  // stop as well: then it happens here.
  if (signal_number == SIGTSTP && output_underway > 0 && !TakesOutput(STDOUT_FILENO)) {
    StopAtOnce();
    stopped_at_once = 1;
  } else if (signal_number == SIGTSTP) {
    suspend_requested = 1;
  }
  errno = saved_errno;
  if (signal_number == SIGCONT) resumed = 1;
  if (signal_number == SIGWINCH) resized = 1;
  Wake();
}

[[noreturn]] void OnTerminate() {
  EmergencyRestore();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

}  // namespace

bool WriteAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= size_t(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      // A signal ends the wait (EINTR); once the program is ending, no more.
      if (ending_signal != 0) return false;
      pollfd wait{fd, POLLOUT, 0};
      poll(&wait, 1, -1);
    } else {
      output_failed = 1;
      Wake();
      return false;
    }
  }
  return true;
}

bool WriteUnlessStalled(int fd, const char* bytes, size_t length) {
  int flags = terminal_flags >= 0 ? terminal_flags : fcntl(fd, F_GETFL);
  bool made_non_blocking = flags >= 0 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
  while (length > 0) {
    ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= size_t(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    pollfd wait{fd, POLLOUT, 0};
    if (written < 0 && errno == EAGAIN && !output_stalled && poll(&wait, 1, kStallMilliseconds) > 0) continue;
    if (written < 0 && errno == EAGAIN) output_stalled = 1;
    break;
  }
  if (made_non_blocking) fcntl(fd, F_SETFL, flags);
  return length == 0;
}

bool InstallSignalHandlers() {
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
    return false;
  }
  ending_signal = 0;
  suspend_requested = 0;
  resumed = 0;
  resized = 0;
  output_failed = 0;
  output_stalled = 0;
  output_underway = 0;
  stopped_at_once = 0;
  terminal_flags = fcntl(STDOUT_FILENO, F_GETFL);
  actions.Forget();
  UseAlternateSignalStack();
  for (int s : kEndingSignals) actions.Install(s, OnEnding, SA_RESTART);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) actions.Install(s, OnEnding, SA_RESTART);
  for (int s : kOtherSignals) actions.Install(s, OnOther, SA_RESTART);
  actions.Install(SIGPIPE, SIG_IGN, 0);  // a write that fails is a terminal that is gone
  for (int s : kCrashSignals) actions.Install(s, OnCrash, SA_ONSTACK | SA_RESETHAND | SA_NODEFER);
  previous_terminate = std::set_terminate(OnTerminate);
  return true;
}

void RemoveSignalHandlers() {
  StopGraceTimer();
  std::set_terminate(previous_terminate);
  actions.RestoreAll();
  for (int& fd : wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

int SignalWakeFd() { return wake_pipe[0]; }

PendingSignals TakePendingSignals() {
  PendingSignals pending;
  // The flags are set before the pipe is written, so with none set there is
  // nothing to read; a byte still on its way only causes one spare wake-up.
  if (!ending_signal && !suspend_requested && !resumed && !resized && !output_failed && !stopped_at_once)
    return pending;
  char buffer[64];
  while (wake_pipe[0] >= 0 && read(wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
  pending.ending = ending_signal;
  pending.output_failed = output_failed;
  if (suspend_requested) suspend_requested = 0, pending.suspend = true;
  if (resumed) resumed = 0, pending.resumed = true;
  if (resized) resized = 0, pending.resized = true;
  if (stopped_at_once) stopped_at_once = 0, pending.restored = true;
  return pending;
}

void SetEmergencyRestore(int fd, const std::string& bytes, std::optional<SavedModes> modes) {
  restore_armed = 0;
  size_t length = bytes.size() < sizeof restore_bytes ? bytes.size() : sizeof restore_bytes;
  std::memcpy(restore_bytes, bytes.data(), length);
  restore_length = sig_atomic_t(length);
  restore_fd = fd;
  restore_modes = modes.value_or(SavedModes{});
  restore_armed = 1;
}

void ClearEmergencyRestore() { restore_armed = 0; }

bool EmergencyRestoreIfArmed() {
  bool screen_up = restore_armed && restore_length > 0;
  EmergencyRestore();
  return screen_up;
}

void StopProcess() {
  struct sigaction ours {}, standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  std::raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

void StopAtOnce() {
  int saved_errno = errno;
  int modes_fd = restore_modes.fd;
  termios program_modes;
  bool modes_read = modes_fd >= 0 && tcgetattr(modes_fd, &program_modes) == 0;
  if (restore_armed) {
    output_stalled = 0;  // the terminal gets its fifth of a second again
    WriteUnlessStalled(restore_fd, restore_bytes, size_t(restore_length));
    if (modes_fd >= 0) tcsetattr(modes_fd, TCSANOW, &restore_modes.modes);
  }
  StopProcess();
  output_stalled = 0;
  if (modes_read) tcsetattr(modes_fd, TCSANOW, &program_modes);
  errno = saved_errno;
}

OutputUnderway::OutputUnderway() { output_underway = output_underway + 1; }
OutputUnderway::~OutputUnderway() { output_underway = output_underway - 1; }

bool TakesOutput(int fd) {
  pollfd wait{fd, POLLOUT, 0};
  int ready;
  do ready = poll(&wait, 1, kStallMilliseconds);
  while (ready < 0 && errno == EINTR);
  return ready > 0 && (wait.revents & POLLOUT);
}

}  // namespace velmora::terminal

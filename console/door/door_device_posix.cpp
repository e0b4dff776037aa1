/*
 * Opens the door on POSIX descriptors: OpenDoorDevice checks what it was handed, installs the
 * door's signals, builds a PosixDoorLine and passes it to MakeDoorDevice, which runs the probe and
 * the page over it. The line forwards reading, writing and waiting to a CallerLine and signal
 * questions to process-wide functions, while RawModes keeps a terminal raw beside it. Order
 * matters: modes are saved before they change, signals stand before the line is made, and
 * destroying the line undoes both, whether the device ends or fails to open.
 */
#include "console/door/door_device.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "console/door/caller_line_posix.h"
#include "console/door/caller_screen.h"
#include "console/door/door_device_core.h"
#include "console/door/door_signals_posix.h"
#include "console/local_time_posix.h"

namespace velmora::door {

namespace {

const char* PosixSignalReason(int signal_number) {
  switch (signal_number) {
    case SIGHUP: return "the caller hung up (SIGHUP)";
    case SIGTERM: return "terminated";
    case SIGINT: return "interrupted";
    case SIGQUIT: return "quit";
    default: return "ended by a signal";
  }
}

// A terminal's modes raw while it lives (no echo, no line editing, no
// signals from keys, no output processing), as they were afterwards.
class RawModes {
 public:
  // Without saved modes, as on pipes and sockets, neither constructor nor destructor touches the
  // descriptor.
  RawModes(int fd, std::optional<termios> saved) : fd_(fd), saved_(saved) {
    if (!saved_) return;
    termios raw = *saved_;
    // Clearing ISTRIP keeps the eighth bit, which UTF-8 input needs; clearing ICRNL and IXON lets
    // Enter arrive as CR and Ctrl-S as a plain byte.
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    raw.c_oflag &= ~tcflag_t(OPOST);
    // Without ISIG a typed Ctrl-C is byte 3 among the keys, not a SIGINT.
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag = (raw.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
    // A read returns as soon as one byte is there, with no timer.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &raw);
  }
  ~RawModes() {
    if (!saved_) return;
    tcsetattr(fd_, TCSANOW, &*saved_);
    tcflush(fd_, TCIFLUSH);  // the caller's keys left unread are not the BBS's
  }
  RawModes(const RawModes&) = delete;
  RawModes& operator=(const RawModes&) = delete;

 private:
  int fd_;
  std::optional<termios> saved_;
};

// Descriptors with the door's signals: a signal wakes the line's waits, and
// a crash puts the modes, the flags and the caller's screen back.
class PosixDoorLine : public DoorLine {
 public:
  // The door's signals are installed already; the line removes them.
  PosixDoorLine(int in_fd, int out_fd, std::optional<termios> modes, Milliseconds stall_limit)
      : line_(in_fd, out_fd, DoorWakeFd(), stall_limit), modes_(in_fd, modes) {
    CrashRestore restore;
    restore.out_fd = out_fd;
    restore.bytes = CallerScreen::kClosing;
    // The modes kept for a crash are the saved ones, not the raw ones modes_ has just set.
    if (modes) restore.modes_fd = in_fd, restore.modes = *modes;
    restore.flag_fds[0] = in_fd, restore.flags[0] = line_.in_flags();
    // A socket is one descriptor both ways and fills one slot; separate input and output fill two.
    if (out_fd != in_fd) restore.flag_fds[1] = out_fd, restore.flags[1] = line_.out_flags();
    ArmCrashRestore(restore);
  }
  ~PosixDoorLine() override {
    // The body runs before the members are destroyed, so the crash restore is disarmed before
    // modes_ puts the terminal back itself.
    DisarmCrashRestore();
    RemoveDoorSignals();
  }

  void Write(std::string_view bytes, Milliseconds stall_limit) override { line_.Write(bytes, stall_limit); }
  Milliseconds stall_limit() const override { return line_.stall_limit(); }
  void Read(std::string& bytes) override { line_.Read(bytes); }
  void Wait(Milliseconds timeout, bool watch_input) override { line_.Wait(timeout, watch_input); }
  bool ended() const override { return line_.ended(); }
  const std::string& end_reason() const override { return line_.end_reason(); }
  int QueuedBytes() const override { return line_.QueuedBytes(); }
  void WatchQueue() override { line_.WatchQueue(); }
  // The door:: picks the free function; the bare name would be this member calling itself without
  // end.
  int TakeEndingSignal() override { return door::TakeEndingSignal(); }
  bool EndingSignalPending() override { return door::EndingSignalPending(); }
  bool HangUpSignal(int signal_number) const override { return door::HangUpSignal(signal_number); }
  std::string SignalReason(int signal_number) const override { return PosixSignalReason(signal_number); }
  LocalTime Now() override { return PosixLocalTime(); }

 private:
  CallerLine line_;
  RawModes modes_;  // made after the line's flags are noted, put back before them
};

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

// An inherited descriptor that should be a connected stream socket.
bool CheckSocket(int fd, std::string& error) {
  std::string name = "descriptor " + std::to_string(fd);
  struct stat status {};
  // The default socket_fd of -1 stops here, before any system call.
  if (fd < 0 || !IsOpen(fd) || fstat(fd, &status) != 0) {
    error = name + " is not open";
    return false;
  }
  if (!S_ISSOCK(status.st_mode)) {
    error = name + " is not a socket";
    return false;
  }
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0) {
    error = name + " is a socket that cannot be used (" + std::strerror(errno) + ")";
    return false;
  }
  if (type != SOCK_STREAM) {
    error = name + " is not a stream socket";
    return false;
  }
  return true;
}

bool CheckStdio(std::string& error) {
  if (!IsOpen(STDIN_FILENO)) error = "standard input is closed";
  else if (!IsOpen(STDOUT_FILENO)) error = "standard output is closed";
  // The result is read from error itself, so error must be empty on entry.
  return error.empty();
}

}  // namespace

std::unique_ptr<Device> OpenDoorDevice(const DoorSettings& settings, std::string& error) {
  if (DoorDeviceOpen()) {
    error = "a door device is open already";
    return nullptr;
  }
  int in_fd = STDIN_FILENO, out_fd = STDOUT_FILENO;
  std::optional<termios> modes;
  DoorSettings opened = settings;
  switch (settings.transport) {
    case Transport::Tty: {
      termios saved{};
      if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output are not a terminal";
        return nullptr;
      }
      if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        error = "the terminal's modes cannot be read";
        return nullptr;
      }
      modes = saved;
      // A size in the settings wins over the window's; if neither is known, the probe can still
      // ask the terminal.
      if (!opened.size.known()) {
        winsize window{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0) opened.size = {window.ws_row, window.ws_col};
      }
      break;
    }
    case Transport::Stdio:
      if (!CheckStdio(error)) return nullptr;
      break;
    case Transport::Socket:
      if (!CheckSocket(settings.socket_fd, error)) return nullptr;
      in_fd = out_fd = settings.socket_fd;
      break;
  }
  // This comes after the checks, so a refused descriptor leaves the signals alone, and before the
  // line, which waits on DoorWakeFd.
  if (!InstallDoorSignals()) {
    error = "the signal pipe could not be made";
    return nullptr;
  }
  std::unique_ptr<DoorLine> line;
  try {
    line = std::make_unique<PosixDoorLine>(in_fd, out_fd, modes, settings.stall_limit);
  } catch (...) {
    // A line whose constructor threw runs no destructor, so the signals are removed here; a
    // finished line removes them itself.
    RemoveDoorSignals();
    throw;
  }
  // The device owns the line from here. When a needed answer stays out, the line is destroyed
  // before null is returned, and the terminal's modes are back.
  return MakeDoorDevice(opened, std::move(line), error);
}

StandardInput StandardInputKind() {
  // Both ends must be terminals, as Transport::Tty demands; with output sent to a file, a terminal
  // on input counts as Other.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return StandardInput::Terminal;
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0 || !S_ISSOCK(status.st_mode)) return StandardInput::Other;
  int listening = 0;
  socklen_t length = sizeof listening;
  // A query that fails counts as not listening, so the result is then Socket.
  if (getsockopt(STDIN_FILENO, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0)
    return StandardInput::ListeningSocket;
  return StandardInput::Socket;
}

}  // namespace velmora::door

#pragma once
// Signals of the door device. The handlers note an ending signal and wake
// the device's waits through a self-pipe; the device ends by throwing
// DeviceEnded. Should it not take the signal within half a second (stuck
// somewhere), the handler restores the descriptors and exits with 128 +
// signal; once taken, the program ends in its own time. A crash or
// std::terminate restores them before the process dies by its signal.
#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string>

namespace velmora::door {

// SIGHUP and SIGTERM, as a BBS sends them when the caller has hung up, end
// the device with nothing more sent; SIGINT and SIGQUIT as a normal end.
bool InstallDoorSignals();
void RemoveDoorSignals();
int DoorWakeFd();

// The ending signal noted, or 0; empties the self-pipe.
int TakeEndingSignal();
// Noted and not yet taken, without touching the pipe.
bool EndingSignalPending();
inline bool HangUpSignal(int signal_number) { return signal_number == SIGHUP || signal_number == SIGTERM; }

// What a crash or a stuck end puts back: the terminal's modes, the file
// status flags of the descriptors, and the bytes that leave the caller's
// screen clean, which a hang-up skips.
struct CrashRestore {
  int out_fd = -1;
  std::string bytes;
  int modes_fd = -1;  // -1: no modes to set back
  termios modes{};
  int flag_fds[2] = {-1, -1};
  int flags[2] = {0, 0};
};
void ArmCrashRestore(const CrashRestore& restore);
void DisarmCrashRestore();

// Writes without blocking, giving up once the line has taken nothing for
// a fifth of a second. Async-signal-safe.
bool WriteBriefly(int fd, const char* bytes, std::size_t length);

}  // namespace velmora::door


#pragma once
// Signals of the terminal device. The handlers only note what happened and
// wake the input wait through a self-pipe; the device acts on it in its own
// time. Crashes and std::terminate get a best-effort restore of the terminal
// from precomputed bytes before the process dies.
#include <string>

#include <termios.h>

namespace velmora::terminal {

struct PendingSignals {
  int ending = 0;        // SIGINT, SIGTERM, SIGHUP or SIGQUIT, 0 for none
  bool suspend = false;  // SIGTSTP
  bool resumed = false;  // SIGCONT
  bool resized = false;  // SIGWINCH
};

// Installs the handlers and the self-pipe. False when the pipe cannot be made.
bool InstallSignalHandlers();
void RemoveSignalHandlers();

// The read end of the self-pipe, readable whenever a signal is pending.
int SignalWakeFd();

// Takes the noted signals and empties the pipe.
PendingSignals TakePendingSignals();

// What a crash writes to the terminal (mouse off, colours and cursor reset,
// normal screen) and the terminal modes it sets back.
void SetEmergencyRestore(const std::string& bytes, const termios& shell_modes);
void ClearEmergencyRestore();

// Stops the process as the default SIGTSTP does; returns after SIGCONT.
void StopProcess();

// write() until every byte is out or the terminal fails; async-signal-safe.
bool WriteAll(int fd, const char* bytes, size_t length);

}  // namespace velmora::terminal

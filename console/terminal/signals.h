#pragma once
// Signals of the terminal device. The handlers only note what happened and
// wake the input wait through a self-pipe; the device acts on it in its own
// time. Every signal whose default would kill the process ends the program
// as SIGTERM does; if it is still writing to the terminal half a second
// later (a terminal that takes no output blocks it), the handler restores
// the terminal and exits with the same status. A program busy otherwise (a
// save) is left to end by itself; a second signal ends it at once. Crashes and std::terminate get a best-effort restore
// from precomputed bytes before the process dies by its signal. SIGTSTP
// while output is under way and the terminal takes none stops the process
// at once from its handler.
#include <optional>
#include <string>

#include <termios.h>

namespace velmora::terminal {

struct PendingSignals {
  int ending = 0;              // the signal that ends the program, 0 for none
  bool suspend = false;        // SIGTSTP
  bool resumed = false;        // SIGCONT
  bool resized = false;        // SIGWINCH
  bool output_failed = false;  // a write to the terminal failed: it is gone
  bool restored = false;       // stopped at once (StopAtOnce): the screen is to be set up again
};

// Installs the handlers and the self-pipe. False when the pipe cannot be made.
bool InstallSignalHandlers();
void RemoveSignalHandlers();

// The read end of the self-pipe, readable whenever a signal is pending.
int SignalWakeFd();

// Takes the noted signals and empties the pipe.
PendingSignals TakePendingSignals();

// Terminal modes to set back, and the descriptor whose modes they are.
struct SavedModes {
  int fd = -1;
  termios modes{};
};

// What a crash writes to the terminal's descriptor (mouse off, colours and
// cursor reset, normal screen) and, where given, the modes it sets back;
// with those, the terminal's unread input is dropped too.
void SetEmergencyRestore(int fd, const std::string& bytes, std::optional<SavedModes> modes = std::nullopt);
void ClearEmergencyRestore();
// Restores as a crash would, if the restore is still armed. True when that
// wrote to the terminal: the program's screen was up and is gone now.
bool EmergencyRestoreIfArmed();

// Stops the process as the default SIGTSTP does; returns after SIGCONT.
void StopProcess();

// Stops the process without waiting for the terminal: sends the crash
// restore, giving up as WriteUnlessStalled does, and sets the shell's modes;
// after SIGCONT the modes are the program's again. Async-signal-safe.
void StopAtOnce();

// While one lives, the program is writing to the terminal, where it may
// block: SIGTSTP then stops it at once, if the terminal takes no output,
// and notes `restored`.
class OutputUnderway {
 public:
  OutputUnderway();
  ~OutputUnderway();
  OutputUnderway(const OutputUnderway&) = delete;
  OutputUnderway& operator=(const OutputUnderway&) = delete;
};

// True when the terminal takes output within a fifth of a second.
// Async-signal-safe.
bool TakesOutput(int fd);

// Ordinary output: write() until every byte is out, waiting for a terminal
// left non-blocking to take more. Gives up when the terminal fails (noted as
// output_failed), or refuses more once the program is ending.
// Async-signal-safe.
bool WriteAll(int fd, const char* bytes, size_t length);

// Output on the way out: never blocks for long. Gives up once the terminal
// has taken nothing for a fifth of a second, and at once after it gave up
// before. Async-signal-safe.
bool WriteUnlessStalled(int fd, const char* bytes, size_t length);

}  // namespace velmora::terminal

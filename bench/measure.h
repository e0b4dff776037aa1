#pragma once
// What a program in a pseudo-terminal costs: its output after an action
// (bytes and timing), the CPU it uses while it waits for a key, and its
// memory. Every wait is bounded.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/floor_encoder.h"
#include "tests/support/pty_terminal.h"

namespace velmora::bench {

using Clock = std::chrono::steady_clock;
using e2e::Milliseconds;
using e2e::PtyTerminal;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to);

// The output that answers an action: from `start` until `done` holds and
// the output has paused for `quiet`. Times are from start, to the first and
// to the last byte; `done` is false when the timeout came first.
struct Burst {
  bool done = false;
  std::size_t bytes = 0;
  double first_ms = -1;  // -1: no output at all
  double last_ms = -1;
};
Burst AwaitBurst(PtyTerminal& terminal, Clock::time_point start, std::size_t bytes_at_start,
                 const std::function<bool()>& done, Milliseconds quiet, Milliseconds timeout);

// Sends a key (see bench_keys.h) and awaits its burst.
Burst KeyBurst(PtyTerminal& terminal, const std::string& key, const std::function<bool()>& done,
               Milliseconds quiet, Milliseconds timeout = Milliseconds(5000));

// CPU over a stretch of waiting, in % of one core: from /proc/PID/stat in
// clock ticks (coarse) and from /proc/PID/schedstat in nanoseconds.
struct IdleCpu {
  double seconds = 0;
  double stat_percent = 0;
  double sched_percent = -1;  // -1: the kernel keeps no schedstat
  std::size_t bytes = 0;      // written meanwhile (a clock, say)
  long wakeups = 0;           // times the process was switched to (its context switches)
  long writes = -1;           // write system calls; -1 when the kernel does not tell
};
// `helpers` are counted with the program: processes that work for it (wine's
// console and server, say).
IdleCpu MeasureIdleCpu(PtyTerminal& terminal, double seconds, const std::vector<pid_t>& helpers = {});

// Every process but the program whose environment holds the setting NAME=VALUE.
std::vector<pid_t> ProcessesWithSetting(const std::string& setting, pid_t program);

long PeakRssKilobytes(pid_t pid);  // VmHWM; -1 when unknown

// One measured key: its burst ends at `settle` of quiet. With `floor`, the
// greedy floor of the cells and cursor the key changed, from the screens
// read before and after.
struct KeySample {
  std::string key;
  Burst burst;
  long floor_bytes = -1;  // -1: not measured
};
std::vector<KeySample> MeasureKeys(PtyTerminal& terminal, const std::vector<std::string>& keys,
                                   Milliseconds settle, const TerminalTraits* floor = nullptr);

struct KeyStats {
  int count = 0, unanswered = 0;
  double median_first_ms = 0, worst_first_ms = 0;  // to the first byte of the answer
  double median_last_ms = 0;                       // to its last byte
  double mean_bytes = 0, median_bytes = 0;
  double mean_floor_bytes = -1;  // -1: not measured
};
KeyStats Summarise(const std::vector<KeySample>& samples, const std::function<bool(const std::string&)>& which);

// The SGR sequences (CSI ... m) in a program's output.
struct SgrCount {
  std::size_t sequences = 0, bytes = 0;
};
SgrCount CountSgr(std::string_view output);

double Median(std::vector<double> values);
double Worst(const std::vector<double>& values);

}  // namespace velmora::bench

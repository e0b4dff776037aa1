/*
 * Times a program in a pseudo-terminal, counts its output and reads its CPU and memory figures
 * from /proc. One wait loop, AwaitBurst, serves single keys through KeyBurst and runs of keys
 * through MeasureKeys, whose samples Summarise reduces to medians and means. Byte counts and CPU
 * figures are differences between running totals, so the first reading must come before the action
 * or the wait. The terminal's output count moves on as it is pumped, which is why the waits here
 * pump instead of sleeping.
 */
#include "bench/measure.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "bench/bench_keys.h"
#include "tests/support/process_figure.h"

namespace velmora::bench {

namespace {

// Running totals since the process began, so only the difference of two readings says anything
// about a stretch of time. A -1 marks a figure the kernel did not give and must be kept out of
// sums and differences.
struct CpuTime {
  double stat_seconds = 0;
  double sched_seconds = -1;
  long switches = 0;  // voluntary and involuntary context switches
  long writes = -1;   // syscw of /proc/PID/io
};

CpuTime ReadCpuTime(pid_t pid) {
  CpuTime time;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself hold spaces or a ')', so fields are
  // counted from the last one: "42 (a b) S 1" leaves "S 1".
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  // Fields 14 and 15 of stat(5), counted from the state, which is field 3.
  for (int index = 3; fields >> field && index <= 15; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) stime = std::stol(field);
  }
  // Ticks to seconds: at 100 ticks a second, 250 ticks are 2.5 s, and anything under 10 ms is
  // lost.
  time.stat_seconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds;
  if (sched >> nanoseconds) time.sched_seconds = nanoseconds / 1e9;
  time.switches = e2e::ProcessFigure(pid, "status", "voluntary_ctxt_switches") +
                  e2e::ProcessFigure(pid, "status", "nonvoluntary_ctxt_switches");
  time.writes = e2e::ProcessFigure(pid, "io", "syscw");
  return time;
}

}  // namespace

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Checks for completion before the timeout, so a burst that is complete at the deadline still
// counts. When time runs out or the program ends first, done stays false but the bytes and times
// seen so far are kept.
Burst AwaitBurst(PtyTerminal& terminal, Clock::time_point start, std::size_t bytes_at_start,
                 const std::function<bool()>& done, Milliseconds quiet, Milliseconds timeout) {
  Burst burst;
  // With no output yet, the quiet time runs from the start.
  Clock::time_point last_output = start;
  for (;;) {
    Clock::time_point now = Clock::now();
    bool shown = done();
    if (shown && now - last_output >= quiet) {
      burst.done = true;
      break;
    }
    if (now - start >= timeout || !terminal.running()) break;
    // Output ends any wait at once; without it, wait out the quiet time.
    Clock::duration wait = shown ? quiet - (now - last_output) : Clock::duration(Milliseconds(20));
    // Rounded up, so that 4.5 ms of quiet still to go waits 5 ms and a fraction never becomes a
    // wait of zero. The 20 ms ceiling keeps the condition and the timeout checked often.
    if (terminal.Pump(std::clamp(std::chrono::ceil<Milliseconds>(wait), Milliseconds(1), Milliseconds(20))) == 0)
      continue;
    last_output = Clock::now();
    if (burst.first_ms < 0) burst.first_ms = MillisecondsBetween(start, last_output);
    burst.last_ms = MillisecondsBetween(start, last_output);
  }
  burst.bytes = terminal.bytes_written() - bytes_at_start;
  return burst;
}

Burst KeyBurst(PtyTerminal& terminal, const std::string& key, const std::function<bool()>& done,
               Milliseconds quiet, Milliseconds timeout) {
  // The count and the clock are read before the key goes out, so even an immediate answer falls
  // inside the burst.
  std::size_t before = terminal.bytes_written();
  Clock::time_point sent = Clock::now();
  SendKey(terminal, key);
  return AwaitBurst(terminal, sent, before, done, quiet, timeout);
}

// The sum over the processes; one that has ended counts nothing.
CpuTime ReadCpuTime(const std::vector<pid_t>& pids) {
  // The list must not be empty. The first process also decides whether the sum has a schedstat or
  // write figure at all: its -1 stays, while a later process's -1 is skipped.
  CpuTime sum = ReadCpuTime(pids.front());
  for (std::size_t k = 1; k < pids.size(); ++k) {
    CpuTime time = ReadCpuTime(pids[k]);
    sum.stat_seconds += time.stat_seconds;
    if (sum.sched_seconds >= 0 && time.sched_seconds >= 0) sum.sched_seconds += time.sched_seconds;
    sum.switches += std::max(time.switches, 0L);
    if (sum.writes >= 0 && time.writes >= 0) sum.writes += time.writes;
  }
  return sum;
}

// The program goes first in the list, ahead of its helpers, because the sum takes its unknown
// figures from the first entry.
IdleCpu MeasureIdleCpu(PtyTerminal& terminal, double seconds, const std::vector<pid_t>& helpers) {
  IdleCpu idle;
  std::vector<pid_t> pids{terminal.pid()};
  pids.insert(pids.end(), helpers.begin(), helpers.end());
  std::size_t bytes_before = terminal.bytes_written();
  CpuTime before = ReadCpuTime(pids);
  Clock::time_point start = Clock::now();
  auto length = std::chrono::duration<double>(seconds);
  while (Clock::now() - start < length) terminal.Pump(Milliseconds(100));
  // The last pump may run past the requested length, so the percentages divide by the time that
  // really passed: 0.05 s of CPU over 5 s is 1%.
  idle.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  CpuTime after = ReadCpuTime(pids);
  idle.stat_percent = 100 * (after.stat_seconds - before.stat_seconds) / idle.seconds;
  if (before.sched_seconds >= 0)
    idle.sched_percent = 100 * (after.sched_seconds - before.sched_seconds) / idle.seconds;
  idle.bytes = terminal.bytes_written() - bytes_before;
  idle.wakeups = after.switches - before.switches;
  if (before.writes >= 0 && after.writes >= 0) idle.writes = after.writes - before.writes;
  return idle;
}

// Walks the numeric directories of /proc, leaving out the program and this process itself. A
// process whose environment cannot be read is passed over.
std::vector<pid_t> ProcessesWithSetting(const std::string& setting, pid_t program) {
  std::vector<pid_t> pids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (pid_t pid = std::stoi(name); pid == program || pid == getpid()) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    // Entries end in a zero byte and are compared whole, so A=1 does not match A=12.
    for (std::string variable; std::getline(environ, variable, '\0');)
      if (variable == setting) {
        pids.push_back(std::stoi(name));
        break;
      }
  }
  return pids;
}

// The kernel keeps this as a high-water mark, so one reading late in a run covers what went
// before.
long PeakRssKilobytes(pid_t pid) { return e2e::ProcessFigure(pid, "status", "VmHWM"); }

std::vector<KeySample> MeasureKeys(PtyTerminal& terminal, const std::vector<std::string>& keys,
                                   Milliseconds settle, const TerminalTraits* floor) {
  std::vector<KeySample> samples;
  for (const std::string& key : keys) {
    // A program that ends early leaves fewer samples than keys.
    if (!terminal.running()) break;
    // Late output of the previous key would otherwise be charged to this one and taken for its
    // answer.
    terminal.WaitForQuiet(settle, Milliseconds(2000));
    std::size_t before = terminal.bytes_written();
    std::optional<Screen> shown;
    if (floor != nullptr) shown = ReadScreen(terminal);
    // Done once something came back; a key left unanswered for a second ends the wait.
    Burst burst = KeyBurst(terminal, key, [&] { return terminal.bytes_written() > before; }, settle,
                           Milliseconds(1000) + settle);
    KeySample sample{key, burst};
    if (shown) sample.floor_bytes = long(EncodeFloor(*shown, ReadScreen(terminal), *floor).bytes.size());
    samples.push_back(sample);
  }
  return samples;
}

// Looks at each CSI in turn, skips its parameters and counts it if the next byte is m: ESC[1;31m
// adds one sequence of 7 bytes. A private one such as ESC[?25h stops at the question mark and is
// left out, as is one cut off at the end.
SgrCount CountSgr(std::string_view output) {
  SgrCount count;
  for (std::size_t at = output.find("\x1b["); at != std::string_view::npos; at = output.find("\x1b[", at + 1)) {
    std::size_t end = output.find_first_not_of("0123456789;:", at + 2);
    if (end == std::string_view::npos || output[end] != 'm') continue;
    ++count.sequences;
    count.bytes += end + 1 - at;
  }
  return count;
}

// Takes a copy, since it sorts. An even count averages the middle two: 1, 2, 4, 10 gives 3; an
// empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Worst(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

KeyStats Summarise(const std::vector<KeySample>& samples, const std::function<bool(const std::string&)>& which) {
  KeyStats stats;
  std::vector<double> first, last, bytes, floor;
  for (const KeySample& sample : samples) {
    if (!which(sample.key)) continue;
    ++stats.count;
    // An unanswered key is counted but kept out of the figures: of 5 keys with 2 unanswered, the
    // medians rest on 3.
    if (!sample.burst.done) {
      ++stats.unanswered;
      continue;
    }
    first.push_back(sample.burst.first_ms);
    last.push_back(sample.burst.last_ms);
    bytes.push_back(double(sample.burst.bytes));
    if (sample.floor_bytes >= 0) floor.push_back(double(sample.floor_bytes));
  }
  stats.median_first_ms = Median(first);
  stats.worst_first_ms = Worst(first);
  stats.median_last_ms = Median(last);
  stats.median_bytes = Median(bytes);
  double total = 0;
  for (double b : bytes) total += b;
  stats.mean_bytes = bytes.empty() ? 0 : total / double(bytes.size());
  // The floor has its own divisor, as not every sample need carry one; with none the mean stays
  // -1.
  if (!floor.empty()) {
    total = 0;
    for (double b : floor) total += b;
    stats.mean_floor_bytes = total / double(floor.size());
  }
  return stats;
}

}  // namespace velmora::bench

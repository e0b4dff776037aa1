/*
 * Turns benchmark figures into aligned text on standard output and, through Record, into lines of
 * the results file. The methods that take figures print them for a reader first and then record
 * them. A measurement with several figures extends its name with suffixes, so "page" gives
 * "page.bytes" and "page.ms". The file handle is opened in the constructor, closed in the
 * destructor and null without a path, in which case the text output goes on alone.
 */
#include "bench/report.h"

#include <stdexcept>

namespace velmora::bench {

namespace {
// Width of the label column. A longer label is not cut but pushes its figures to the right; an
// empty label indents a continuation line to the same column.
constexpr int kLabelWidth = 34;
}

Report::Report(const std::string& results_path) {
  if (results_path.empty()) return;
  // Mode "w" empties an existing file, so the results hold one run only.
  results_ = std::fopen(results_path.c_str(), "w");
  if (results_ == nullptr) throw std::runtime_error("cannot write " + results_path);
}

Report::~Report() {
  if (results_ != nullptr) std::fclose(results_);
}

void Report::Record(const std::string& name, double value) {
  // Four decimals are kept whatever the text output rounds to: 12.3456 ms reads 12.3 in Value's
  // line and 12.3456 here.
  if (results_ != nullptr) std::fprintf(results_, "%s %.4f\n", name.c_str(), value);
}

void Report::Title(const std::string& text) {
  std::printf("%s\n", text.c_str());
  // Standard output is fully buffered when it goes to a pipe or file; the flush shows the heading
  // before the measurements that follow.
  std::fflush(stdout);
}

void Report::Note(const std::string& text) { std::printf("  %s\n", text.c_str()); }

void Report::Value(const std::string& name, const std::string& label, double value, const char* unit) {
  std::printf("  %-*s %.1f %s\n", kLabelWidth, label.c_str(), value, unit);
  Record(name, value);
}

void Report::Output(const std::string& name, const std::string& label, const Burst& burst) {
  // An unfinished burst records nothing, so its name is absent from the results and a time limit
  // can't pass for a measured time.
  if (!burst.done) {
    std::printf("  %-*s did not complete within its time limit (%zu bytes)\n", kLabelWidth, label.c_str(),
                burst.bytes);
    return;
  }
  std::printf("  %-*s %zu bytes, complete %.1f ms after the start (first byte %.2f ms)\n", kLabelWidth,
              label.c_str(), burst.bytes, burst.last_ms, burst.first_ms);
  Record(name + ".bytes", double(burst.bytes));
  Record(name + ".ms", burst.last_ms);
  std::fflush(stdout);
}

void Report::Idle(const std::string& name, const std::string& label, const IdleCpu& idle) {
  std::printf("  %-*s %.3f%% of a core over %.1f s by the scheduler's count (%.2f%% in clock ticks); "
              "%zu bytes written meanwhile\n",
              kLabelWidth, label.c_str(), idle.sched_percent, idle.seconds, idle.stat_percent, idle.bytes);
  // Counts become rates over the measured span: 10 wake-ups in 5 s give 2.0. The span must not be
  // zero.
  std::printf("  %-*s %.1f wake-ups, %.1f writes and %.0f bytes a second\n", kLabelWidth, "",
              double(idle.wakeups) / idle.seconds, double(idle.writes) / idle.seconds,
              double(idle.bytes) / idle.seconds);
  // A negative scheduler figure counts as unavailable, and the clock-tick percentage is recorded
  // under the same name instead.
  Record(name + ".cpu_percent", idle.sched_percent >= 0 ? idle.sched_percent : idle.stat_percent);
  Record(name + ".bytes_per_second", double(idle.bytes) / idle.seconds);
  Record(name + ".wakeups_per_second", double(idle.wakeups) / idle.seconds);
  // A negative write count leaves the name out of the results, as no rate follows from it.
  if (idle.writes >= 0) Record(name + ".writes_per_second", double(idle.writes) / idle.seconds);
  std::fflush(stdout);
}

void Report::Keys(const std::string& name, const std::string& label, const KeyStats& stats) {
  // Only answered keys are counted here: 50 keys with 2 unanswered print as 48.
  std::printf("  %-*s %d keys: to the first byte median %.3f ms, worst %.3f ms (to the last, median %.3f ms); "
              "%.1f bytes a key (median %.0f)\n",
              kLabelWidth, label.c_str(), stats.count - stats.unanswered, stats.median_first_ms,
              stats.worst_first_ms, stats.median_last_ms, stats.mean_bytes, stats.median_bytes);
  if (stats.unanswered > 0) std::printf("  %-*s %d keys showed nothing within 1 s\n", kLabelWidth, "", stats.unanswered);
  Record(name + ".count", stats.count - stats.unanswered);
  Record(name + ".median_ms", stats.median_first_ms);
  Record(name + ".worst_ms", stats.worst_first_ms);
  Record(name + ".median_last_ms", stats.median_last_ms);
  Record(name + ".bytes", stats.mean_bytes);
  Record(name + ".median_bytes", stats.median_bytes);
  // The floor is optional. The test also guards the division: 30 bytes a key over a floor of 20
  // give 1.50x.
  if (stats.mean_floor_bytes > 0) {
    std::printf("  %-*s the greedy floor of the same cells: %.1f bytes a key, %.2fx below what was sent\n",
                kLabelWidth, "", stats.mean_floor_bytes, stats.mean_bytes / stats.mean_floor_bytes);
    Record(name + ".floor_bytes", stats.mean_floor_bytes);
    Record(name + ".over_floor", stats.mean_bytes / stats.mean_floor_bytes);
  }
  std::fflush(stdout);
}

void Report::Floor(const std::string& name, const std::string& label, std::string_view sent,
                   const FloorEncoding& floor) {
  SgrCount sgr = CountSgr(sent);
  // An empty floor gives a ratio of 0 instead of a division by zero, and that 0 is recorded too.
  double ratio = floor.bytes.empty() ? 0 : double(sent.size()) / double(floor.bytes.size());
  std::printf("  %-*s %zu bytes sent, the greedy floor of its cells %zu bytes: %.2fx\n", kLabelWidth,
              label.c_str(), sent.size(), floor.bytes.size(), ratio);
  std::printf("  %-*s SGR: %zu sequences, %zu bytes sent; the floor %zu, %zu bytes "
              "(and %zu bytes of moves, %zu of erases)\n",
              kLabelWidth, "", sgr.sequences, sgr.bytes, floor.sgr_sequences, floor.sgr_bytes, floor.move_bytes,
              floor.erase_bytes);
  Record(name + ".bytes", double(sent.size()));
  Record(name + ".floor_bytes", double(floor.bytes.size()));
  Record(name + ".over_floor", ratio);
  std::fflush(stdout);
}

}  // namespace velmora::bench

#pragma once
// The figures of a benchmark run: a line each on standard output for a
// person, and "name value" lines in a results file for the side-by-side
// table (bench/table.sh).
#include <cstdio>
#include <string>

#include "bench/measure.h"

namespace velmora::bench {

class Report {
 public:
  explicit Report(const std::string& results_path);  // empty: no results file
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  void Title(const std::string& text);
  void Note(const std::string& text);
  void Value(const std::string& name, const std::string& label, double value, const char* unit);
  void Output(const std::string& name, const std::string& label, const Burst& burst);
  void Idle(const std::string& name, const std::string& label, const IdleCpu& idle);
  void Keys(const std::string& name, const std::string& label, const KeyStats& stats);
  // What a screen update sent beside the greedy floor of the same cells.
  void Floor(const std::string& name, const std::string& label, std::string_view sent, const FloorEncoding& floor);

 private:
  void Record(const std::string& name, double value);
  std::FILE* results_ = nullptr;
};

}  // namespace velmora::bench

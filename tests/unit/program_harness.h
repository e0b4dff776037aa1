#pragma once
// Running the program's screens on the headless device in a scratch
// directory, and reading back the pages it showed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/runtime_failure.h"
#include "tests/unit/list_harness.h"

namespace velmora {

namespace fs = std::filesystem;

// Each test runs in an empty directory of its own, removed afterwards.
class ScratchDirectory {
 public:
  ScratchDirectory() : original_(fs::current_path()) {
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
      path_ = fs::temp_directory_path() / ("velmora-shell-" + std::to_string(random()));
      if (fs::create_directory(path_)) break;
      if (attempt == 100) throw std::runtime_error("no new scratch directory");
    }
    fs::current_path(path_);
  }
  ~ScratchDirectory() {
    fs::current_path(original_);
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path original_;
  fs::path path_;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The names in a directory.
inline std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// The failure an operation raised, if any.
template <typename Operation>
std::optional<RuntimeFailure> FailureOf(Operation operation) {
  try {
    operation();
  } catch (const RuntimeFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// n lines "Line 1" ... "Line n", each ended by CR LF.
inline std::string NumberedLines(int n) {
  std::string text;
  for (int k = 1; k <= n; ++k) text += "Line " + std::to_string(k) + "\r\n";
  return text;
}

inline int AttributeOf(const ScreenBlock& page, int row, int column) {
  return CellAttribute(page[(row - 1) * kColumns + column - 1]);
}

// True when every cell of the row's columns shows a blank in the attribute.
inline bool BlankRun(const ScreenBlock& page, int row, int column, int length, int attribute) {
  for (int c = column; c < column + length; ++c) {
    Cell cell = page[(row - 1) * kColumns + c - 1];
    if (CellCode(cell) != ' ' || CellAttribute(cell) != attribute) return false;
  }
  return true;
}

// Keys handed over one at a time, each after the program has polled again.
inline void Press(HeadlessDevice& device, const std::string& key, int times = 1) {
  for (int i = 0; i < times; ++i) device.Key(key, kStep);
}

}  // namespace velmora

#pragma once
// What the kernel tells of a running process in /proc/PID: its memory in kB
// and context switches in "status", its writes in "io".
#include <sys/types.h>

#include <fstream>
#include <string>

namespace velmora::e2e {

// The number on the line "name: number" of /proc/PID/<file>, or -1.
inline long ProcessFigure(pid_t pid, const std::string& file, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(name + ":")) return std::stol(line.substr(name.size() + 1));
  return -1;
}

}  // namespace velmora::e2e

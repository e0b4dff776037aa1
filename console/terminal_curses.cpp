/*
 * Looks up terminfo capabilities by name in the current entry, so an entry must be loaded before
 * Capability or Flag is called.
 */
#include "console/terminal_curses.h"

#include <term.h>

namespace velmora::terminal {

// With a null name setupterm takes TERM; given a status pointer, it returns on failure instead of
// ending the program.
bool LoadTerminfo(int fd, int& status) { return setupterm(nullptr, fd, &status) == OK; }

void FreeTerminfo() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string Capability(const char* name, int first, int second) {
  std::string format = Capability(name);
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text != nullptr ? text : "";
}

bool Flag(const char* name) { return tigetflag(name) == 1; }

}  // namespace velmora::terminal

/*
 * Wraps terminfo lookups so that callers get plain strings and numbers instead of sentinel
 * pointers and codes. A terminal entry must be loaded before anything is looked up. Formatted
 * fills parameters into a string that Capability has read, and an absent capability stays empty
 * through both.
 */
#include "console/terminal/curses.h"

#include <term.h>

namespace velmora::terminal {

namespace {

// Padding ("$<5>") is for tputs to turn into delays; these strings are
// written as they are, where it would show as text.
std::string WithoutPadding(std::string text) {
  for (std::size_t start; (start = text.find("$<")) != std::string::npos;) {
    std::size_t end = text.find('>', start);
    // An unclosed "$<" stays in the text; without this exit the loop would find it forever.
    if (end == std::string::npos) break;
    text.erase(start, end - start + 1);
  }
  return text;
}

}  // namespace

bool LoadTerminfo(const char* type, int fd, int& status) { return setupterm(type, fd, &status) == OK; }

void FreeTerminfo() {
  if (cur_term != nullptr) del_curterm(cur_term);
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  // tigetstr returns -1 as a pointer when the name is not a string capability, and null when the
  // terminal lacks it.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return WithoutPadding(value);
}

std::string Capability(const char* name, int first, int second) {
  return Formatted(Capability(name), first, second);
}

std::string Formatted(const std::string& format, int first, int second) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second);
  return text != nullptr ? WithoutPadding(text) : "";
}

std::string Formatted(const std::string& format, int first, int second, int third, int fourth) {
  if (format.empty()) return {};
  const char* text = tiparm(format.c_str(), first, second, third, fourth);
  return text != nullptr ? WithoutPadding(text) : "";
}

bool Flag(const char* name) { return tigetflag(name) == 1; }

int Number(const char* name) {
  int value = tigetnum(name);
  // Folds tigetnum's -2, for a name that is not numeric, into -1.
  return value >= 0 ? value : -1;
}

}  // namespace velmora::terminal

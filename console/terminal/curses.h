#pragma once
// ncursesw for the terminal device's sources: the wide-character interface,
// without the function-like macros (move, clear, erase...) that would clash
// with C++ names. The terminfo calls are wrapped here so that no source needs
// <term.h>, whose capability macros (lines, columns, bell...) clash too.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS 1
#include <curses.h>

#include <string>

namespace velmora::terminal {

// Loads the entry of a terminal type for a check; status as setupterm
// reports it.
bool LoadTerminfo(const char* type, int fd, int& status);
void FreeTerminfo();

// A string capability, empty when the terminal lacks it; with parameters.
// Padding is left out, since the strings are written as they are.
std::string Capability(const char* name);
std::string Capability(const char* name, int first, int second = 0);
// A capability's string, as read by Capability, with parameters.
std::string Formatted(const std::string& format, int first, int second = 0);
std::string Formatted(const std::string& format, int first, int second, int third, int fourth);
bool Flag(const char* name);
// A numeric capability; -1 when the terminal lacks it.
int Number(const char* name);

}  // namespace velmora::terminal

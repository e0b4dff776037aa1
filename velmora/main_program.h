#pragma once
// The main program: title screen, main menu loop, quit path and recovery
// from failures, on whatever console is installed.
#include <string>

namespace velmora {

// Runs the program from start to end and returns its exit status: 0 after
// the exit screen, 1 after a failure that no handler caught, with
// failure_message set to "velmora: <text> (<number>)[ <where>]" for the
// caller to print once the terminal is restored.
int RunMainProgram(std::string& failure_message);

// The same; saved tells whether the run ended after saving the application
// (status 0 also follows a plain Quit).
int RunMainProgram(std::string& failure_message, bool& saved);

}  // namespace velmora

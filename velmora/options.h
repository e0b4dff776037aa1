#pragma once
// The program's command line.
#include <string>

namespace velmora {

struct Options {
  std::string charset;  // as given; empty: the one the terminal and the locale call for
};

// What the command line asks for: either to run with the options, or to end
// at once with the exit status, after printing the text (on stdout for
// status 0, on stderr otherwise).
struct CommandLine {
  bool run = false;
  Options options;
  int exit_status = 0;
  std::string text;
};

extern const char kUsage[];

// Reads the arguments after argv[0]: -h/--help and -V/--version (status 0),
// --charset=SET or --charset SET, where known_charset tells the sets the
// device takes. Any other word, a missing or unknown set, or a value given
// to an option that takes none ends with status 2, naming the word, then
// the usage. The first wrong word counts; without one, the first of help
// and version does.
CommandLine ParseCommandLine(int argc, char* const argv[], bool (*known_charset)(const std::string&));

}  // namespace velmora

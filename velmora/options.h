#pragma once
// The program's command line.
#include <string>

namespace velmora {

// Door mode: run for one caller of a BBS, the link and the caller named by
// a drop file (--door), or alone on the socket inetd hands over (--telnetd).
constexpr int kDefaultIdleSeconds = 300;
constexpr int kMostIdleSeconds = 86400;

struct Options {
  std::string charset;    // as given; empty: the one the terminal and the locale call for
  std::string door_file;  // --door: the drop file's path as given; empty: not a door
  bool telnetd = false;
  int idle_seconds = kDefaultIdleSeconds;  // 0: no idle limit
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
// device takes, --door FILE, --telnetd and --idle SECONDS (0 to
// kMostIdleSeconds), each value also after '='. Any other word, a missing
// or bad value, a value given to an option that takes none, or --door with
// --telnetd ends with status 2, naming the word, then the usage. The first
// wrong word counts; without one, the first of help and version does.
CommandLine ParseCommandLine(int argc, char* const argv[], bool (*known_charset)(const std::string&));

}  // namespace velmora

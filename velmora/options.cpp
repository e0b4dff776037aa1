#include "velmora/options.h"

#include <getopt.h>

#include <string>
#include <utility>

namespace velmora {

const char kUsage[] =
    "Usage: velmora [-h | --help | -V | --version]\n"
    "       velmora [--charset=cp437|utf-8|ascii]\n"
    "       velmora {--door FILE | --telnetd} [--idle SECONDS] [--charset=SET]\n"
    "Fill in an application to join a BBS mail network, full screen in this\n"
    "terminal. Reads NETWORK.INF in the current directory (created when\n"
    "missing) and saves the answers as <LASTNAME>.APP there. As a BBS door,\n"
    "FILE is the drop file; --telnetd serves the socket inetd hands over.\n"
    "See velmora(1).\n";

namespace {

const std::string kCharsets = "(cp437, utf-8 or ascii)";

enum OptionCode { kHelp = 'h', kVersion = 'V', kCharset = 256, kDoor, kTelnetd, kIdle };

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"charset", required_argument, nullptr, kCharset},
    {"door", required_argument, nullptr, kDoor},
    {"telnetd", no_argument, nullptr, kTelnetd},
    {"idle", required_argument, nullptr, kIdle},
    {nullptr, 0, nullptr, 0},
};

// '+': stop at the first word that is no option, so words are judged in
// their order; ':': no messages of getopt_long's own.
const char kShortOptions[] = "+:hV";

CommandLine Exit(int status, std::string text) {
  CommandLine line;
  line.exit_status = status;
  line.text = std::move(text);
  return line;
}

CommandLine BadUsage(const std::string& why) { return Exit(2, "velmora: " + why + "\n" + kUsage); }

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

// The option getopt_long refused in the word: a long option is the whole
// word, a short one its letter, and the word too when the letter is one of
// several there.
std::string RefusedOption(const std::string& word, bool long_option) {
  if (long_option) return Quoted(word);
  std::string letter = Quoted(std::string("-") + char(optopt));
  return word.size() > 2 ? letter + " in " + Quoted(word) : letter;
}

// What a value-taking option wants, for the message when it has none.
std::string NeededValue(int code) {
  switch (code) {
    case kDoor:
      return "a drop file";
    case kIdle:
      return "a number of seconds";
    default:
      return "a character set " + kCharsets;
  }
}

// Whole seconds, digits only: no sign, no blanks, no fraction.
bool ReadIdleSeconds(const std::string& text, int& seconds) {
  if (text.empty()) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > kMostIdleSeconds) return false;
  }
  seconds = value;
  return true;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char* const argv[], bool (*known_charset)(const std::string&)) {
  optind = 0;  // a fresh scan, also of a second command line
  opterr = 0;
  CommandLine line;
  int first_request = 0;
  for (;;) {
    const int index = optind == 0 ? 1 : optind;
    const std::string word = index < argc ? argv[index] : "";
    const bool long_option = word.starts_with("--");
    const int code = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    switch (code) {
      case kHelp:
      case kVersion:
        if (first_request == 0) first_request = code;
        break;
      case kCharset:
        if (!known_charset(optarg))
          return BadUsage("unknown character set " + Quoted(optarg) + " " + kCharsets);
        line.options.charset = optarg;
        break;
      case kDoor:
        if (line.options.telnetd) return BadUsage("option '--door' cannot go with '--telnetd'");
        if (*optarg == '\0') return BadUsage("option " + Quoted(word) + " needs a drop file");
        line.options.door_file = optarg;
        break;
      case kTelnetd:
        if (!line.options.door_file.empty()) return BadUsage("option '--telnetd' cannot go with '--door'");
        line.options.telnetd = true;
        break;
      case kIdle:
        if (!ReadIdleSeconds(optarg, line.options.idle_seconds))
          return BadUsage("bad number of seconds " + Quoted(optarg) + " for '--idle' (0 to " +
                          std::to_string(kMostIdleSeconds) + "; 0 turns the idle limit off)");
        break;
      default:
        // Told apart by the word, not by ':' or '?', which C libraries give
        // differently for a value where none is taken.
        if (!long_option || optopt == 0) return BadUsage("unknown option " + RefusedOption(word, long_option));
        if (word.find('=') != std::string::npos) return BadUsage("option " + Quoted(word) + " takes no value");
        return BadUsage("option " + Quoted(word) + " needs " + NeededValue(optopt));
    }
  }
  if (optind < argc) return BadUsage("unexpected argument " + Quoted(argv[optind]));
  if (first_request == kHelp) return Exit(0, kUsage);
  if (first_request == kVersion) return Exit(0, std::string("velmora ") + VELMORA_VERSION + "\n");
  line.run = true;
  return line;
}

}  // namespace velmora

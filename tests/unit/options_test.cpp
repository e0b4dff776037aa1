/*
 * Feeds word lists to ParseCommandLine and checks the three outcomes: run with options, print help
 * or version and exit with 0, or name the first wrong word and exit with 2. Parse turns each list
 * into an argv and hands over a small character set check of its own, so the tests do not depend
 * on the real one. Many lines are parsed in one process, so nothing may carry over from one parse
 * to the next.
 */
#include "velmora/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Compares names exactly, case included. The list in the error messages is fixed text and does not
// come from here.
bool TestCharsets(const std::string& name) { return name == "cp437" || name == "utf-8" || name == "ASCII"; }

// Builds argv as main would receive it: program name first, null pointer last and not counted in
// argc. The pointers lead into words, which is gone after the return, so a result that still
// pointed there would dangle.
CommandLine Parse(std::vector<std::string> words) {
  // The program name is a literal, so nothing may write through this pointer.
  std::vector<char*> argv{const_cast<char*>("velmora")};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return ParseCommandLine(int(argv.size()) - 1, argv.data(), TestCharsets);
}

const std::string kVersionLine = "velmora 1.1\n";

// The cases fill the fields by position, so their order matters. The defaults are what the parser
// must deliver when an option is not given, such as 300 idle seconds.
struct RunCase {
  std::vector<std::string> words;
  std::string charset;
  std::string door_file = "";
  bool telnetd = false;
  int idle_seconds = 300;
};

TEST(CommandLineOptions, RunsWithTheOptionsInEitherForm) {
  // The idle cases include both limits, 0 and 86400, and "0045", which must be read as decimal 45
  // and not as octal 37.
  const RunCase cases[] = {
      {{}, ""},
      {{"--charset=cp437"}, "cp437"},
      {{"--charset", "utf-8"}, "utf-8"},
      {{"--charset=ASCII"}, "ASCII"},
      {{"--charset=cp437", "--charset", "utf-8"}, "utf-8"},  // the last one counts
      {{"--char=cp437"}, "cp437"},                           // a long option's unique start
      {{"--charset=cp437", "--"}, "cp437"},
      {{"--door", "/bbs/node1/DOOR32.SYS"}, "", "/bbs/node1/DOOR32.SYS"},
      {{"--door=door.sys", "--charset=cp437"}, "cp437", "door.sys"},
      {{"--door", "a", "--door", "-b"}, "", "-b"},  // a value may begin with '-'
      {{"--telnetd", "--idle", "0"}, "", "", true, 0},
      {{"--tel", "--telnetd", "--idle=86400"}, "", "", true, 86400},
      {{"--door", "DORINFO1.DEF", "--idle", "0045"}, "", "DORINFO1.DEF", false, 45},
      {{"--idle=7"}, "", "", false, 7},  // taken outside door mode too, where nothing waits on it
  };
  for (const RunCase& c : cases) {
    CommandLine line = Parse(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_TRUE(line.run);
    EXPECT_EQ(line.options.charset, c.charset);
    EXPECT_EQ(line.options.door_file, c.door_file);
    EXPECT_EQ(line.options.telnetd, c.telnetd);
    EXPECT_EQ(line.options.idle_seconds, c.idle_seconds);
    EXPECT_EQ(line.text, "");
  }
}

// For help and version the text is the entire output; for wrong words it is only the message, and
// the test adds the program name before it and the usage after it.
struct ExitCase {
  std::vector<std::string> words;
  std::string text;
};

TEST(CommandLineOptions, HelpAndVersionPrintAndExit0) {
  // Help or version does not end the parsing: the words after it are still checked, and only then
  // is the first request answered.
  const ExitCase cases[] = {
      {{"-h"}, kUsage},
      {{"--help"}, kUsage},
      {{"-V"}, kVersionLine},
      {{"--version"}, kVersionLine},
      {{"--charset=cp437", "--help"}, kUsage},
      {{"--version", "--charset", "utf-8"}, kVersionLine},
      {{"--help", "--version"}, kUsage},  // the first one asked for
      {{"-Vh"}, kVersionLine},
  };
  for (const ExitCase& c : cases) {
    CommandLine line = Parse(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.exit_status, 0);
    EXPECT_EQ(line.text, c.text);
  }
}

// The first wrong word is named, then the usage follows; a wrong word wins
// over help and version.
TEST(CommandLineOptions, AWrongWordIsNamedAndExits2) {
  // A value option takes the next word whatever it looks like, so "--charset --help" complains
  // about a character set named "--help". An empty value counts as missing for --door but as an
  // unknown name for --charset. When --door and --telnetd meet, the later one is named, even
  // before a bad --idle that follows. After "--", "--help" is a plain argument.
  const ExitCase cases[] = {
      {{"--charset", "cp437", "x"}, "unexpected argument 'x'"},
      {{"cp437"}, "unexpected argument 'cp437'"},
      {{"NETWORK.INF", "--help"}, "unexpected argument 'NETWORK.INF'"},
      {{""}, "unexpected argument ''"},
      {{"-"}, "unexpected argument '-'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--version", "x"}, "unexpected argument 'x'"},
      {{"-v"}, "unknown option '-v'"},
      {{"-H"}, "unknown option '-H'"},
      {{"-hx"}, "unknown option '-x' in '-hx'"},
      {{"-help"}, "unknown option '-e' in '-help'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"--helpx"}, "unknown option '--helpx'"},
      {{"--colour=16", "--help"}, "unknown option '--colour=16'"},
      {{"--help", "--bogus"}, "unknown option '--bogus'"},
      {{"--help=yes"}, "option '--help=yes' takes no value"},
      {{"--version=2"}, "option '--version=2' takes no value"},
      {{"--charset"}, "option '--charset' needs a character set (cp437, utf-8 or ascii)"},
      {{"--help", "--charset"}, "option '--charset' needs a character set (cp437, utf-8 or ascii)"},
      {{"--charset=latin1"}, "unknown character set 'latin1' (cp437, utf-8 or ascii)"},
      {{"--charset", "latin1"}, "unknown character set 'latin1' (cp437, utf-8 or ascii)"},
      {{"--charset="}, "unknown character set '' (cp437, utf-8 or ascii)"},
      {{"--charset", "--help"}, "unknown character set '--help' (cp437, utf-8 or ascii)"},
      {{"--door"}, "option '--door' needs a drop file"},
      {{"--door="}, "option '--door=' needs a drop file"},
      {{"--door", ""}, "option '--door' needs a drop file"},
      {{"--telnetd=yes"}, "option '--telnetd=yes' takes no value"},
      {{"--door", "x", "--telnetd", "--idle=abc"}, "option '--telnetd' cannot go with '--door'"},
      {{"--telnetd", "--help", "--door=x"}, "option '--door' cannot go with '--telnetd'"},
      {{"--idle"}, "option '--idle' needs a number of seconds"},
  };
  for (const ExitCase& c : cases) {
    CommandLine line = Parse(c.words);
    SCOPED_TRACE(testing::PrintToString(c.words));
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.exit_status, 2);
    EXPECT_EQ(line.text, "velmora: " + c.text + "\n" + kUsage);
  }
}

// A bad idle time is quoted exactly as given.
TEST(CommandLineOptions, ABadIdleTimeIsNamedAndExits2) {
  // Only plain digits up to 86400 pass: signs, blanks, fractions, units and hex are refused, and
  // so is a 20-digit number too large for 64 bits. An empty word is a bad number here, whereas
  // --idle with no word after it is a missing value.
  for (const char* bad : {"", "abc", "-1", "+5", " 5", "5 ", "1.5", "5s", "86401", "99999999999999999999", "0x10"}) {
    CommandLine line = Parse({"--door", "DOOR.SYS", "--idle", bad});
    SCOPED_TRACE(bad);
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.exit_status, 2);
    EXPECT_EQ(line.text, "velmora: bad number of seconds '" + std::string(bad) +
                             "' for '--idle' (0 to 86400; 0 turns the idle limit off)\n" + kUsage);
  }
}

}  // namespace
}  // namespace velmora

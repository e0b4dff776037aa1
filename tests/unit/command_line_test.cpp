// The built program's command line, run without a terminal: the child has
// its own session (no controlling terminal), stdin from /dev/null and its
// stdout and stderr captured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string Drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
  close(fd);
  return text;
}

// Runs the program with the arguments; stdout goes to a pipe, or to the
// file given.
Outcome RunVelmora(const std::vector<std::string>& arguments, const char* stdout_file = nullptr) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (stdout_file != nullptr) dup2(open(stdout_file, O_WRONLY), 1);
    else dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    std::vector<char*> argv{const_cast<char*>(VELMORA_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(VELMORA_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  outcome.out = Drain(out[0]);
  outcome.err = Drain(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

bool IsUsage(const std::string& text) {
  return text.starts_with("Usage: velmora [-h | --help | -V | --version]\n") &&
         text.find("NETWORK.INF") != std::string::npos && text.find(".APP") != std::string::npos &&
         text.ends_with("See velmora(1).\n");
}

TEST(CommandLine, HelpPrintsTheUsageOnStdoutAndExits0) {
  for (const char* option : {"--help", "-h"}) {
    Outcome help = RunVelmora({option});
    EXPECT_EQ(help.status, 0) << option;
    EXPECT_TRUE(IsUsage(help.out)) << help.out;
    EXPECT_EQ(help.err, "") << option;
  }
}

TEST(CommandLine, VersionPrintsTheProjectVersionAndExits0) {
  for (const char* option : {"--version", "-V"}) {
    Outcome version = RunVelmora({option});
    EXPECT_EQ(version.status, 0) << option;
    EXPECT_EQ(version.out, "velmora 1.1\n") << option;
    EXPECT_EQ(version.err, "") << option;
  }
}

// Every wrong command line (the whole table is in options_test) ends the
// same way: the word named on stderr, then the usage, status 2.
TEST(CommandLine, AWrongWordPrintsItsNameAndTheUsageOnStderrAndExits2) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"-H"}, "unknown option '-H'"},
      {{"NETWORK.INF"}, "unexpected argument 'NETWORK.INF'"},
      {{"--help", "x"}, "unexpected argument 'x'"},
      {{"--charset"}, "option '--charset' needs a character set (cp437, utf-8 or ascii)"},
  };
  for (const auto& [arguments, why] : cases) {
    Outcome outcome = RunVelmora(arguments);
    SCOPED_TRACE(why);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("velmora: " + why + "\n")) << outcome.err;
    EXPECT_TRUE(IsUsage(outcome.err.substr(outcome.err.find('\n') + 1))) << outcome.err;
  }
}

// A known character set, in either form, goes on to the terminal (none
// here); any other is refused before it.
TEST(CommandLine, CharsetOptionNamesOneOfThreeSets) {
  const std::vector<std::vector<std::string>> known = {
      {"--charset=cp437"}, {"--charset=utf-8"}, {"--charset=ASCII"}, {"--charset=UTF8"}, {"--charset", "cp437"}};
  for (const auto& arguments : known) {
    Outcome outcome = RunVelmora(arguments);
    EXPECT_EQ(outcome.status, 1) << arguments.back();
    EXPECT_NE(outcome.err.find("not a terminal"), std::string::npos) << arguments.back() << ": " << outcome.err;
  }
  for (const char* unknown : {"--charset=latin1", "--charset="}) {
    Outcome outcome = RunVelmora({unknown});
    EXPECT_EQ(outcome.status, 2) << unknown;
    EXPECT_TRUE(outcome.err.starts_with("velmora: unknown character set")) << outcome.err;
  }
}

TEST(CommandLine, AStdoutThatCannotBeWrittenIsAFailure) {
  Outcome outcome = RunVelmora({"--help"}, "/dev/full");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "velmora: cannot write to standard output\n");
}

// With no argument the program wants its terminal; without one it says so
// and fails instead of printing the usage.
TEST(CommandLine, NoArgumentWithoutATerminalFailsWithAMessage) {
  Outcome outcome = RunVelmora({});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outcome.err.starts_with("velmora: ")) << outcome.err;
  EXPECT_EQ(outcome.err.find("Usage"), std::string::npos) << outcome.err;
}

}  // namespace

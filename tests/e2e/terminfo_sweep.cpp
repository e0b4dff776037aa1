// terminfo_sweep VELMORA TYPE...: starts velmora with each terminal type in
// an 80 x 25 pseudo-terminal and prints one line per type, "TYPE<tab>OUTCOME
// <tab>DETAIL". Good outcomes: "title" (the title was written and SIGTERM
// ended the program with status 143) and "refused" (a type that cannot place
// the cursor, told so in one "velmora: ..." line and status 1, nothing
// written before it, saying what to set instead). Anything else is a fault:
// "hang", "crash", "no-end", "bare-message", "stray-bytes", "no-advice",
// "not-started". Exit status 1 if any type
// had a fault. scripts/terminfo-sweep.sh runs it over `toe -a`.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "console/terminal/curses.h"
#include "tests/support/pty_terminal.h"

namespace velmora::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTitleText = "Press Any Key to Continue";
constexpr const char* kBareMessage = "the terminal could not be set up";
constexpr Milliseconds kTitleWait{10000};
constexpr Milliseconds kEndWait{5000};

bool CanPlaceTheCursor(const std::string& type) {
  int status = 0;
  if (!terminal::LoadTerminfo(type.c_str(), STDERR_FILENO, status)) return false;
  bool addressable = !terminal::Capability("cup").empty();
  terminal::FreeTerminfo();
  return addressable;
}

// The program's one line, without the line end, for the report.
std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 32) c = '.';
  return line.substr(0, 200);
}

struct Outcome {
  std::string kind, detail;
  bool fault() const { return kind != "title" && kind != "refused"; }
};

Outcome Run(const std::string& velmora, const std::string& type, const fs::path& directory) {
  TerminalOptions options;
  options.environment = {{"TERM", type}, {"LANG", "C.UTF-8"}};
  options.directory = directory.string();
  options.emulate = false;  // many types are not ANSI terminals: the transcript tells
  PtyTerminal terminal({velmora}, options);
  auto titled = [&] { return terminal.transcript().find(kTitleText) != std::string::npos; };
  terminal.WaitFor([&] { return titled() || !terminal.running(); }, kTitleWait);
  if (titled()) {
    terminal.Signal(SIGTERM);
    auto status = terminal.WaitExit(kEndWait);
    if (!status) return {"no-end", "still running " + std::to_string(kEndWait.count()) + " ms after SIGTERM"};
    if (!status->exited) return {"crash", Describe(*status)};
    if (status->code != 128 + SIGTERM) return {"no-end", "after SIGTERM: " + Describe(*status)};
    return {"title", ""};
  }
  auto status = terminal.WaitExit(kEndWait);  // its output has ended, or the wait
  if (!status) return {"hang", "no title and no end within " + std::to_string(kTitleWait.count()) + " ms"};
  if (!status->exited) return {"crash", Describe(*status)};
  const std::string& output = terminal.transcript();
  std::size_t message = output.find("velmora: ");
  std::string line = FirstLine(output.substr(message == std::string::npos ? 0 : message));
  if (line == std::string("velmora: ") + kBareMessage) return {"bare-message", line};
  if (message != 0) return {"stray-bytes", FirstLine(output)};
  if (status->code != 1) return {"not-started", Describe(*status) + ": " + line};
  if (CanPlaceTheCursor(type)) return {"not-started", line};
  if (line.find(" set ") == std::string::npos) return {"no-advice", line};
  return {"refused", line};
}

int Sweep(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: terminfo_sweep VELMORA TYPE...\n";
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "velmora-sweep-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("terminfo_sweep: mkdtemp");
    return 2;
  }
  fs::path directory = pattern;
  bool faults = false;
  for (int n = 2; n < argc; ++n) {
    Outcome outcome;
    try {
      outcome = Run(fs::absolute(argv[1]).string(), argv[n], directory);
    } catch (const std::exception& failure) {
      outcome = {"not-started", failure.what()};
    }
    faults = faults || outcome.fault();
    std::cout << argv[n] << '\t' << outcome.kind << '\t' << outcome.detail << std::endl;
  }
  fs::remove_all(directory);
  return faults ? 1 : 0;
}

}  // namespace
}  // namespace velmora::e2e

int main(int argc, char** argv) { return velmora::e2e::Sweep(argc, argv); }

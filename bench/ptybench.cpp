// Runs a full-screen program in a pseudo-terminal and reports what it costs:
// its first full frame, the CPU it uses while waiting for a key, the time
// from a key to its output and the bytes each key costs, its peak memory,
// and how long the quit key takes to act.
//
//   ptybench [options] -- command [arguments...]
//     --name NAME           label for the report (default: the command)
//     --results FILE        also writes the figures as "name value" lines
//     --size ROWSxCOLUMNS   terminal size (default 25x80)
//     --env NAME=VALUE      environment setting (repeatable; TERM=xterm-256color
//                           and LANG=C.UTF-8 by default)
//     --dir DIRECTORY       working directory
//     --frame-text TEXT     the first frame is complete once the screen shows
//                           TEXT (repeatable: all of them) and the output has
//                           paused for --frame-quiet ms (default 100)
//     --key KEY             key sent for the latency figures (repeatable, used
//                           in turn; default "a"); see bench_keys.h
//     --keys N              keystrokes measured (default 50)
//     --settle MS           quiet time that ends a key's output (default 50)
//     --idle-seconds S      length of the waiting measurement (default 5)
//     --quit KEY            sent at the end (default: SIGTERM)
//     --dump FILE           writes every byte the program sent to FILE
//     --frame-only          the first frame only
//     --line-rate B         the terminal reads at most B bytes a second (a
//                           serial line: 960 for 9600 baud)
//     --with-env NAME=VALUE  waiting is also measured with every process
//                           whose environment holds the setting counted in
//                           (wine's console and server: WINEPREFIX=...)
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_keys.h"
#include "bench/measure.h"
#include "bench/report.h"

using namespace velmora::bench;

namespace {

struct Options {
  std::string name, results, dump, quit, helpers_setting;
  velmora::e2e::TerminalOptions terminal;
  std::vector<std::string> frame_texts;
  int frame_quiet_ms = 100;
  std::vector<std::string> keys;
  int key_count = 50;
  int settle_ms = 50;
  double idle_seconds = 5;
  bool frame_only = false;
  std::vector<std::string> command;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "ptybench: %s\nusage: ptybench [options] -- command [arguments...]\n", problem.c_str());
  std::exit(2);
}

std::string Key(const std::string& text) {
  try {
    return ParseKey(text);
  } catch (const std::invalid_argument& problem) {
    Usage(problem.what());
  }
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  auto value = [&](const char* option) -> std::string {
    if (i + 1 >= argc) Usage(std::string(option) + " needs a value");
    return argv[++i];
  };
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--") {
      options.command.assign(argv + i + 1, argv + argc);
      break;
    } else if (arg == "--name") options.name = value("--name");
    else if (arg == "--results") options.results = value("--results");
    else if (arg == "--size") {
      if (std::sscanf(value("--size").c_str(), "%dx%d", &options.terminal.rows, &options.terminal.columns) != 2)
        Usage("--size wants ROWSxCOLUMNS");
    } else if (arg == "--env") {
      std::string setting = value("--env");
      std::size_t equals = setting.find('=');
      if (equals == std::string::npos) Usage("--env wants NAME=VALUE");
      options.terminal.environment[setting.substr(0, equals)] = setting.substr(equals + 1);
    } else if (arg == "--dir") options.terminal.directory = value("--dir");
    else if (arg == "--frame-text") options.frame_texts.push_back(value("--frame-text"));
    else if (arg == "--frame-quiet") options.frame_quiet_ms = std::stoi(value("--frame-quiet"));
    else if (arg == "--key") options.keys.push_back(Key(value("--key")));
    else if (arg == "--keys") options.key_count = std::stoi(value("--keys"));
    else if (arg == "--settle") options.settle_ms = std::stoi(value("--settle"));
    else if (arg == "--idle-seconds") options.idle_seconds = std::stod(value("--idle-seconds"));
    else if (arg == "--quit") options.quit = Key(value("--quit"));
    else if (arg == "--dump") options.dump = value("--dump");
    else if (arg == "--frame-only") options.frame_only = true;
    else if (arg == "--line-rate") options.terminal.bytes_per_second = std::stoi(value("--line-rate"));
    else if (arg == "--with-env") options.helpers_setting = value("--with-env");
    else Usage("unknown option " + arg);
  }
  if (options.command.empty()) Usage("no command");
  if (options.keys.empty()) options.keys.push_back("a");
  if (options.name.empty()) options.name = options.command[0];
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  Report report(options.results);
  std::string line = options.terminal.bytes_per_second > 0
                         ? ", a line of " + std::to_string(options.terminal.bytes_per_second) + " B/s"
                         : "";
  report.Title(options.name + " (" + std::to_string(options.terminal.columns) + "x" +
               std::to_string(options.terminal.rows) + ", TERM=" + options.terminal.environment["TERM"] + line + ")");

  Clock::time_point start = Clock::now();
  PtyTerminal terminal(options.command, options.terminal);
  auto dump = [&] {
    if (!options.dump.empty()) std::ofstream(options.dump, std::ios::binary) << terminal.transcript();
  };
  auto frame_done = [&] {
    if (terminal.bytes_written() == 0) return false;
    for (const auto& text : options.frame_texts)
      if (!terminal.ScreenContains(text)) return false;
    return true;
  };
  Burst frame = AwaitBurst(terminal, start, 0, frame_done, Milliseconds(options.frame_quiet_ms), Milliseconds(10000));
  if (!frame.done) {
    std::printf("  no full frame within 10 s; the screen shows:\n%s", terminal.ScreenText().c_str());
    dump();
    return 1;
  }
  report.Output("frame", "first frame", frame);
  if (options.frame_only) {
    dump();
    return 0;
  }

  terminal.WaitForQuiet(Milliseconds(300), Milliseconds(3000));
  report.Idle("idle", "waiting for a key", MeasureIdleCpu(terminal, options.idle_seconds));
  if (!options.helpers_setting.empty())
    report.Idle("idle_with_helpers", "waiting, with its helpers",
                MeasureIdleCpu(terminal, options.idle_seconds,
                               ProcessesWithSetting(options.helpers_setting, terminal.pid())));

  std::vector<std::string> keys;
  for (int k = 0; k < options.key_count; ++k) keys.push_back(options.keys[std::size_t(k) % options.keys.size()]);
  std::vector<KeySample> samples = MeasureKeys(terminal, keys, Milliseconds(options.settle_ms));
  KeyStats typed = Summarise(samples, IsPrintable);
  KeyStats other = Summarise(samples, [](const std::string& key) { return !IsPrintable(key); });
  if (typed.count > 0) report.Keys("typed", "typed characters", typed);
  if (other.count > 0) report.Keys("other", "other keys", other);

  long rss = PeakRssKilobytes(terminal.pid());
  report.Value("rss_kb", "peak RSS (kB)", double(rss), "kB");

  terminal.WaitForQuiet(Milliseconds(options.settle_ms), Milliseconds(2000));
  Clock::time_point quit_sent = Clock::now();
  std::size_t before_quit = terminal.bytes_written();
  if (options.quit.empty()) terminal.Signal(SIGTERM);
  else SendKey(terminal, options.quit);
  Burst quit = AwaitBurst(terminal, quit_sent, before_quit, [&] { return terminal.bytes_written() > before_quit; },
                          Milliseconds(0), Milliseconds(5000));
  auto status = terminal.WaitExit(Milliseconds(5000));
  double exit_ms = MillisecondsBetween(quit_sent, Clock::now());
  if (quit.done) report.Value("quit.first_ms", "quit key to its first output (ms)", quit.first_ms, "ms");
  if (status) {
    report.Value("quit.exit_ms", "quit key to the end (ms)", exit_ms, "ms");
    report.Note("ended: " + Describe(*status) + "; terminal left with " + Describe(terminal.Modes()));
  } else {
    report.Note("still running 5 s after the quit request");
  }
  dump();
  return 0;
}

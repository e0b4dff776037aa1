// Runs a full-screen program in a pseudo-terminal and reports what it costs:
// its first full frame, the CPU it uses while waiting for a key, the time
// from a key to its first output byte and the bytes each key costs, and its
// peak memory.
//
//   ptybench [options] -- command [arguments...]
//     --name NAME           label for the report (default: the command)
//     --size ROWSxCOLUMNS   terminal size (default 25x80)
//     --env NAME=VALUE      environment setting (repeatable; TERM=xterm-256color
//                           and LANG=C.UTF-8 by default)
//     --dir DIRECTORY       working directory
//     --frame-text TEXT     the first frame is complete once the screen shows
//                           TEXT (repeatable: all of them) and the output has
//                           paused for --frame-quiet ms (default 100)
//     --key KEY             key sent for the latency figures (repeatable, used
//                           in turn; default "a"). C escapes (\e \r \n \t \xHH)
//                           or a name: @up @down @left @right @home @end @pgup
//                           @pgdn @ins @del @enter @tab @esc @backspace @f1-@f12
//     --keys N              keystrokes measured (default 50)
//     --settle MS           quiet time that ends a key's output (default 50)
//     --idle-seconds S      length of the waiting measurement (default 5)
//     --quit KEY            sent at the end (default: SIGTERM)
//     --dump FILE           writes every byte the program sent to FILE
#include <signal.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"

using namespace velmora::e2e;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  std::string name;
  TerminalOptions terminal;
  std::vector<std::string> frame_texts;
  int frame_quiet_ms = 100;
  std::vector<std::string> keys;
  int key_count = 50;
  int settle_ms = 50;
  double idle_seconds = 5;
  std::string quit;
  std::string dump;
  std::vector<std::string> command;
};

[[noreturn]] void Usage(const std::string& problem) {
  std::fprintf(stderr, "ptybench: %s\nusage: ptybench [options] -- command [arguments...]\n", problem.c_str());
  std::exit(2);
}

// A key as bytes ("\e[A"), or "@name" for a key the terminal encodes itself.
std::string ParseKey(const std::string& text) {
  if (text.size() > 1 && text[0] == '@') return text;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    char c = text[++i];
    if (c == 'e') bytes += '\x1b';
    else if (c == 'r') bytes += '\r';
    else if (c == 'n') bytes += '\n';
    else if (c == 't') bytes += '\t';
    else if (c == 'x' && i + 2 < text.size()) {
      bytes += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else bytes += c;
  }
  return bytes;
}

void SendKey(PtyTerminal& terminal, const std::string& key) {
  static const std::map<std::string, int> named = {
      {"@up", VTERM_KEY_UP},         {"@down", VTERM_KEY_DOWN},         {"@left", VTERM_KEY_LEFT},
      {"@right", VTERM_KEY_RIGHT},   {"@home", VTERM_KEY_HOME},         {"@end", VTERM_KEY_END},
      {"@pgup", VTERM_KEY_PAGEUP},   {"@pgdn", VTERM_KEY_PAGEDOWN},     {"@ins", VTERM_KEY_INS},
      {"@del", VTERM_KEY_DEL},       {"@enter", VTERM_KEY_ENTER},       {"@tab", VTERM_KEY_TAB},
      {"@esc", VTERM_KEY_ESCAPE},    {"@backspace", VTERM_KEY_BACKSPACE}};
  if (key.size() > 1 && key[0] == '@') {
    if (auto it = named.find(key); it != named.end()) return terminal.SendKey(it->second);
    if (key.size() > 2 && key[1] == 'f') return terminal.SendKey(VTERM_KEY_FUNCTION(std::stoi(key.substr(2))));
    Usage("unknown key " + key);
  }
  terminal.Send(key);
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
    else if (arg == "--key") options.keys.push_back(ParseKey(value("--key")));
    else if (arg == "--keys") options.key_count = std::stoi(value("--keys"));
    else if (arg == "--settle") options.settle_ms = std::stoi(value("--settle"));
    else if (arg == "--idle-seconds") options.idle_seconds = std::stod(value("--idle-seconds"));
    else if (arg == "--quit") options.quit = ParseKey(value("--quit"));
    else if (arg == "--dump") options.dump = value("--dump");
    else Usage("unknown option " + arg);
  }
  if (options.command.empty()) Usage("no command");
  if (options.keys.empty()) options.keys.push_back("a");
  if (options.name.empty()) options.name = options.command[0];
  return options;
}

double Milli(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of a process so far: from /proc/<pid>/stat in clock ticks, and from
// /proc/<pid>/schedstat in nanoseconds where the kernel keeps it.
struct CpuTime {
  double stat_seconds = 0;
  double sched_seconds = -1;
};

CpuTime ReadCpuTime(pid_t pid) {
  CpuTime time;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int index = 3; fields >> field && index <= 15; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) stime = std::stol(field);
  }
  time.stat_seconds = double(utime + stime) / double(sysconf(_SC_CLK_TCK));
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds;
  if (sched >> nanoseconds) time.sched_seconds = nanoseconds / 1e9;
  return time;
}

std::string PeakRss(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) {
      long kilobytes = std::stol(line.substr(6));
      char text[32];
      std::snprintf(text, sizeof text, "%.1f MB", kilobytes / 1024.0);
      return text;
    }
  return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  std::printf("%s (%dx%d, TERM=%s)\n", options.name.c_str(), options.terminal.columns, options.terminal.rows,
              options.terminal.environment["TERM"].c_str());

  // First full frame.
  auto start = Clock::now();
  PtyTerminal terminal(options.command, options.terminal);
  auto last_output = start;
  auto frame_done = [&] {
    for (const auto& text : options.frame_texts)
      if (!terminal.ScreenContains(text)) return false;
    return true;
  };
  // Complete once the texts are shown and the output has paused, so the
  // figures hold the whole frame however the program splits its writes.
  bool framed = false;
  while (Clock::now() - start < std::chrono::seconds(10)) {
    bool paused = Clock::now() - last_output >= Milliseconds(options.frame_quiet_ms);
    if (terminal.bytes_written() > 0 && paused && frame_done()) {
      framed = true;
      break;
    }
    if (terminal.Pump(Milliseconds(5)) > 0) last_output = Clock::now();
    if (!terminal.running() || terminal.WaitExit(Milliseconds(0))) break;
  }
  auto dump = [&] {
    if (!options.dump.empty()) std::ofstream(options.dump, std::ios::binary) << terminal.transcript();
  };
  if (!framed) {
    std::printf("  no full frame within 10 s; the screen shows:\n%s", terminal.ScreenText().c_str());
    dump();
    return 1;
  }
  std::printf("  first frame     %zu bytes in %.1f ms          target: under 6 KB at 80x25\n",
              terminal.bytes_written(), Milli(last_output - start));

  // Waiting for a key.
  terminal.WaitForQuiet(Milliseconds(300), Milliseconds(3000));
  std::size_t bytes_before_idle = terminal.bytes_written();
  CpuTime cpu_before = ReadCpuTime(terminal.pid());
  auto idle_start = Clock::now();
  auto idle_length = std::chrono::duration<double>(options.idle_seconds);
  while (Clock::now() - idle_start < idle_length) terminal.Pump(Milliseconds(100));
  double idle_elapsed = std::chrono::duration<double>(Clock::now() - idle_start).count();
  CpuTime cpu_after = ReadCpuTime(terminal.pid());
  double stat_percent = 100 * (cpu_after.stat_seconds - cpu_before.stat_seconds) / idle_elapsed;
  std::printf("  waiting         %.2f%% of a core over %.1f s   target: under 0.5%%\n", stat_percent, idle_elapsed);
  if (cpu_before.sched_seconds >= 0)
    std::printf("                  (%.3f%% by the scheduler's count; %zu bytes written meanwhile)\n",
                100 * (cpu_after.sched_seconds - cpu_before.sched_seconds) / idle_elapsed,
                terminal.bytes_written() - bytes_before_idle);

  // Keys.
  std::vector<double> latencies;
  std::size_t key_bytes = 0;
  int unanswered = 0;
  for (int k = 0; k < options.key_count && terminal.running(); ++k) {
    terminal.WaitForQuiet(Milliseconds(options.settle_ms), Milliseconds(2000));
    std::size_t before = terminal.bytes_written();
    auto sent = Clock::now();
    SendKey(terminal, options.keys[k % options.keys.size()]);
    if (terminal.Pump(Milliseconds(1000)) == 0) {
      ++unanswered;
      continue;
    }
    latencies.push_back(Milli(Clock::now() - sent));
    terminal.WaitForQuiet(Milliseconds(options.settle_ms), Milliseconds(2000));
    key_bytes += terminal.bytes_written() - before;
  }
  if (!latencies.empty()) {
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    std::printf("  key to screen   median %.3f ms, worst %.3f ms over %zu keys   target: median under 2 ms\n",
                sorted[sorted.size() / 2], sorted.back(), sorted.size());
    std::printf("  per keystroke   %.1f bytes\n", double(key_bytes) / double(latencies.size()));
  }
  if (unanswered > 0) std::printf("  %d keys showed nothing within 1 s\n", unanswered);

  std::printf("  peak RSS        %s\n", PeakRss(terminal.pid()).c_str());

  // End.
  if (options.quit.empty()) terminal.Signal(SIGTERM);
  else SendKey(terminal, options.quit);
  if (auto status = terminal.WaitExit(Milliseconds(5000)))
    std::printf("  end             %s; terminal left with %s\n", Describe(*status).c_str(),
                Describe(terminal.Modes()).c_str());
  else
    std::printf("  end             still running 5 s after the quit request\n");

  dump();
  return 0;
}

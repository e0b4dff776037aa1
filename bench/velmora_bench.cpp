// The real velmora program in a pseudo-terminal of 80x25, from its title to
// a saved application, in a scratch directory with a NETWORK.INF of 40
// lines: what each step costs in bytes, time and CPU. The first frame, in
// three terminals, and the keys' updates are set beside a greedy floor of
// the same cells.
//
//   velmora_bench [--velmora PATH] [--results FILE] [--dump FILE] [--fixture FILE] [--title-only] [--line-rate B]
//                 [--answers all|6n|none]
//     --fixture FILE   the .APP the key script must give (tests/fixtures/Smith.APP)
//     --title-only     the first title screen only
//     --line-rate B    on a line that brings B bytes a second (960: 9600 baud):
//                      the first screen, a page change and Esc on the quit
//                      screen to "Bye!" only
//     --answers A      the status requests the terminal answers: ESC [ 5 n and
//                      ESC [ 6 n (all, the default), only ESC [ 6 n, or none
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_keys.h"
#include "bench/measure.h"
#include "bench/report.h"

using namespace velmora::bench;
namespace fs = std::filesystem;

namespace {

// A screen is complete once it shows what it must and the output has paused
// this long. Short, since the clock on row 25 is redrawn each second, and
// the page is drawn in one go (ncurses' chunks come well under 1 ms apart).
constexpr Milliseconds kFrameQuiet{5};
constexpr Milliseconds kKeySettle{50};
constexpr Milliseconds kLimit{10000};
constexpr double kIdleSeconds = 5;
constexpr int kFormRounds = 10;
// The terminal of the main run, for the floor of each key's update.
const TerminalTraits kTraits = XtermTraits(Charset::Utf8);

struct Options {
  std::string velmora = VELMORA_BINARY;
  std::string results, dump, fixture;
  int line_rate = 0;
  std::string answers = "all";
  bool title_only = false;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Absolute, since the program runs in the scratch directory.
    if (i + 1 < argc && arg == "--velmora") options.velmora = fs::absolute(argv[++i]).string();
    else if (i + 1 < argc && arg == "--results") options.results = argv[++i];
    else if (i + 1 < argc && arg == "--dump") options.dump = argv[++i];
    else if (i + 1 < argc && arg == "--fixture") options.fixture = argv[++i];
    else if (i + 1 < argc && arg == "--line-rate") options.line_rate = std::stoi(argv[++i]);
    else if (i + 1 < argc && arg == "--answers") options.answers = argv[++i];
    else if (arg == "--title-only") options.title_only = true;
    else {
      std::fprintf(stderr, "usage: velmora_bench [--velmora PATH] [--results FILE] [--dump FILE] [--fixture FILE] "
                           "[--title-only] [--line-rate B] [--answers all|6n|none]\n");
      std::exit(2);
    }
  }
  if (options.answers != "all" && options.answers != "6n" && options.answers != "none") {
    std::fprintf(stderr, "velmora_bench: --answers takes all, 6n or none\n");
    std::exit(2);
  }
  return options;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    path_ = pattern;
    std::ofstream info(path_ / "NETWORK.INF", std::ios::binary);
    info << "Welcome to the Velmora benchmark network\r\n";
    for (int k = 2; k <= 40; ++k) info << "Information line " << k << " of the network's text\r\n";
  }
  ~ScratchDirectory() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every answer of the application, as a sysop types it: Enter after each
// field unless the text fills the field, which moves on by itself.
std::vector<std::string> ApplicationKeys() {
  return {"John Paul\r", "Smith\r", "Johnny B\r", "r", "m", "05/29/65", "1-217-555-0000", "12 Main Street\r",
          "Springfield\r", "il", "62701\r", "usa\r", "The Board\r", "Boardkit 2.0\r", "1-217-555-1234",
          "24\r", "y", "\r", "386DX-33\r",
          "\r",  // the mailer list: the first one
          "\r", "cm\r", "14400", "y", "y", "n", "y", "x", "y", "n", "n", "n", "y", "Echomail and files\r",
          "Yes, two years as a hub.\r", "No\r"};
}

class Scenario {
 public:
  Scenario(const Options& options, const ScratchDirectory& directory, Report& report)
      : options_(options), directory_(directory), report_(report) {}

  int Run() {
    if (options_.line_rate > 0) return OnALine();
    if (!Title()) return Failed("the title screen");
    if (options_.title_only) return 0;
    if (!FirstFramesBesideTheFloor()) return 1;
    if (!ToMenu()) return Failed("the main menu");
    Menu();
    if (!FormRounds()) return Failed("the form");
    if (!WholeApplication()) return Failed("the whole application");
    End();
    return 0;
  }

 private:
  bool Shows(const std::string& text) const { return terminal_->ScreenContains(text); }
  bool MenuShown() const { return Shows("Fill Out Application") && Shows("Quit Velmora") && !Shows("First Name"); }
  bool FormShown() const { return Shows("First Name") && Shows("Country") && !Shows("Quit Velmora"); }
  // The panel and the clock and date on row 25, which the title draws after it.
  static bool TitleShown(const PtyTerminal& terminal) {
    std::string row = terminal.RowText(25);
    bool clock = (row.find(" AM") != std::string::npos || row.find(" PM") != std::string::npos) && row.size() >= 76;
    return terminal.ScreenContains("Press Any Key to Continue") && terminal.ScreenContains("Velmora ver.1.1") && clock;
  }

  Burst Key(const std::string& key, const std::function<bool()>& done, Milliseconds quiet = kFrameQuiet) {
    return KeyBurst(*terminal_, key, done, quiet, kLimit);
  }

  bool Title() {
    velmora::e2e::TerminalOptions terminal;
    terminal.directory = directory_.path().string();
    terminal.bytes_per_second = options_.line_rate;
    terminal.answers_status = options_.answers == "all";
    terminal.answers_position = options_.answers != "none";
    Clock::time_point start = Clock::now();
    terminal_.emplace(std::vector<std::string>{options_.velmora}, terminal);
    Burst frame = AwaitBurst(*terminal_, start, 0, [&] { return TitleShown(*terminal_); }, kFrameQuiet, kLimit);
    report_.Output("title", "first title frame", frame);
    if (!frame.done) return false;
    if (options_.line_rate > 0 || options_.title_only) return true;
    FrameBesideTheFloor(*terminal_, frame, "frame_utf8", "UTF-8, xterm-256color", XtermTraits(Charset::Utf8));
    report_.Idle("idle_title", "waiting at the title", MeasureIdleCpu(*terminal_, kIdleSeconds));
    return true;
  }

  void FrameBesideTheFloor(const PtyTerminal& terminal, const Burst& frame, const std::string& name,
                           const std::string& label, const TerminalTraits& traits) {
    FloorEncoding floor = EncodeFloor(BlankScreen(terminal.rows(), terminal.columns()), ReadScreen(terminal), traits);
    report_.Floor(name, "first frame, " + label, std::string_view(terminal.transcript()).substr(0, frame.bytes), floor);
  }

  // The first frame on code-page-437 terminals: xterm told so, and a
  // PC-ANSI terminal, which gets CP437 by its TERM.
  bool FirstFramesBesideTheFloor() {
    struct Kind {
      const char* name;
      const char* label;
      const char* term;
      std::vector<std::string> arguments;
      TerminalTraits traits;
    };
    const Kind kinds[] = {
        {"frame_cp437", "CP437 (--charset=cp437), xterm-256color", "xterm-256color", {"--charset=cp437"},
         XtermTraits(Charset::Cp437)},
        {"frame_ansi", "CP437, TERM=ansi", "ansi", {}, AnsiTraits()},
    };
    for (const Kind& kind : kinds) {
      velmora::e2e::TerminalOptions options;
      options.directory = directory_.path().string();
      options.environment["TERM"] = kind.term;
      options.cp437 = true;
      std::vector<std::string> command{options_.velmora};
      command.insert(command.end(), kind.arguments.begin(), kind.arguments.end());
      Clock::time_point start = Clock::now();
      PtyTerminal terminal(command, options);
      Burst frame = AwaitBurst(terminal, start, 0, [&] { return TitleShown(terminal); }, kFrameQuiet, kLimit);
      if (!frame.done) {
        std::printf("  the first frame with %s did not complete; the screen shows:\n%s", kind.label,
                    terminal.ScreenText().c_str());
        return false;
      }
      FrameBesideTheFloor(terminal, frame, kind.name, kind.label, kind.traits);
    }
    return true;
  }

  bool ToMenu() {
    for (const char* text : {"Welcome to the Velmora benchmark network", "Information line 30", "Information line 40"})
      if (!Key(" ", [&] { return Shows(text); }).done) return false;
    return Key(" ", [&] { return MenuShown() && Shows("CAUTION"); }).done;
  }

  void Menu() {
    report_.Idle("idle_menu", "waiting at the main menu", MeasureIdleCpu(*terminal_, kIdleSeconds));
    std::vector<std::string> keys;
    for (int k = 0; k < 50; ++k) keys.push_back(k % 2 == 0 ? "@down" : "@up");
    report_.Keys("menu", "main menu bar, Down/Up in turn",
                 Summarise(MeasureKeys(*terminal_, keys, kKeySettle, &kTraits), [](const std::string&) { return true; }));
  }

  // Field 1 takes 25 characters and moves on at the 25th, so the keys type
  // 24 and erase them with Backspace, in turn, until 50 are typed.
  void FieldKeys() {
    report_.Idle("idle_form", "waiting in the form, field 1", MeasureIdleCpu(*terminal_, kIdleSeconds));
    const std::string letters = "abcdefghijklmnopqrstuvwx";
    std::vector<std::string> keys;
    for (int typed = 0; typed < 50;) {
      std::size_t run = std::min<std::size_t>(letters.size(), std::size_t(50 - typed));
      for (std::size_t k = 0; k < run; ++k) keys.push_back(std::string(1, letters[k]));
      typed += int(run);
      if (typed < 50) keys.insert(keys.end(), run, "@backspace");
    }
    std::vector<KeySample> samples = MeasureKeys(*terminal_, keys, kKeySettle, &kTraits);
    report_.Keys("typed", "field 1, typed characters", Summarise(samples, IsPrintable));
    report_.Keys("backspace", "field 1, Backspace",
                 Summarise(samples, [](const std::string& key) { return !IsPrintable(key); }));
  }

  // Into the form and out with Esc, several times: the first time with the
  // waiting and typing figures in between.
  bool FormRounds() {
    std::vector<double> page_ms, esc_ms, esc_first_ms;
    for (int round = 0; round < kFormRounds; ++round) {
      terminal_->WaitForQuiet(Milliseconds(200), kLimit);
      Burst page = Key("\r", [&] { return FormShown(); });
      if (!page.done) return false;
      if (round == 0) {
        report_.Output("page", "form page 1 after Enter on the menu", page);
        FieldKeys();
      }
      page_ms.push_back(page.last_ms);
      terminal_->WaitForQuiet(Milliseconds(200), kLimit);
      Burst esc = Key("\x1b", [&] { return MenuShown(); }, Milliseconds(0));
      if (!esc.done) return false;
      esc_ms.push_back(esc.last_ms);
      esc_first_ms.push_back(esc.first_ms);
    }
    report_.Value("page.median_ms", "form page 1, median of " + std::to_string(kFormRounds) + " (ms)",
                  Median(page_ms), "ms");
    report_.Value("esc.median_ms", "Esc in the form to the menu, median (ms)", Median(esc_ms), "ms");
    report_.Value("esc.worst_ms", "Esc in the form to the menu, worst (ms)", Worst(esc_ms), "ms");
    report_.Value("esc.first_ms", "Esc to its first output, median (ms)", Median(esc_first_ms), "ms");
    return true;
  }

  // The key script typed at once, from the Enter on "Fill Out Application"
  // to the notice of the saved file: every answer, then Down and Enter on
  // the menu that comes back for Save Application.
  bool WholeApplication() {
    terminal_->WaitForQuiet(Milliseconds(200), kLimit);
    std::string keys = "\r";
    for (const std::string& answer : ApplicationKeys()) keys += answer;
    fs::path saved = directory_.path() / "Smith.APP";
    std::size_t before = terminal_->bytes_written();
    Clock::time_point start = Clock::now();
    terminal_->Send(keys);
    SendKey(*terminal_, "@down");
    terminal_->Send("\r");
    // The end screen animates at once, so its prompt ends the measurement.
    Burst all = AwaitBurst(
        *terminal_, start, before, [&] { return Shows("Press ESC to exit") && fs::exists(saved); },
        Milliseconds(0), kLimit);
    report_.Output("whole", "whole application, keys in to .APP out", all);
    if (!all.done) return false;
    if (!options_.fixture.empty())
      report_.Note(ReadFile(saved) == ReadFile(options_.fixture) ? "the .APP is the same as " + options_.fixture
                                                                  : "the .APP DIFFERS from " + options_.fixture);
    report_.Idle("end_screen", "the animated end screen", MeasureIdleCpu(*terminal_, 2));
    return true;
  }

  // On a slow line, where output comes in as the line brings it: what a
  // screen costs until it is all there, and how soon Esc on the quit screen
  // shows "Bye!" with the sweep under way.
  int OnALine() {
    constexpr Milliseconds kLineLimit{120000};
    if (!Title()) return Failed("the title screen");
    auto page_shown = [&] { return Shows("Welcome to the Velmora benchmark network") && Shows("Information line 15"); };
    Burst page = Key(" ", page_shown, Milliseconds(0));
    report_.Output("page", "title to the first page of NETWORK.INF", page);
    if (!page.done) return Failed("the first page");
    for (const char* text : {"Information line 30", "Information line 40"})
      if (!Key(" ", [&] { return Shows(text); }, Milliseconds(0)).done) return Failed(text);
    if (!Key(" ", [&] { return MenuShown() && Shows("CAUTION"); }, Milliseconds(0)).done) return Failed("the menu");
    SendKey(*terminal_, "@down");
    SendKey(*terminal_, "@down");
    if (!Key("\r", [&] { return Shows("Press ESC to exit"); }, Milliseconds(0)).done) return Failed("the quit screen");
    report_.Idle("sweep", "the quit screen's sweep on the line", MeasureIdleCpu(*terminal_, 3));
    std::size_t before = terminal_->bytes_written();
    Clock::time_point esc = Clock::now();
    Burst bye = KeyBurst(*terminal_, "\x1b", [&] { return Shows("Bye!"); }, Milliseconds(0), kLineLimit);
    report_.Output("bye", "Esc on the quit screen to Bye!", bye);
    if (!bye.done) return Failed("Bye!");
    // The end: the program has exited and the last of its restore has come
    // through, so the shell's prompt would follow.
    constexpr Milliseconds kEndQuiet{500};
    auto status = terminal_->WaitExit(kLineLimit);
    // The quiet is counted only where it was waited for: once the program's
    // side of the terminal has closed, the wait returns at once.
    Clock::time_point quiet_from = Clock::now();
    terminal_->WaitForQuiet(kEndQuiet, kLineLimit);
    Clock::time_point end = Clock::now();
    if (end - quiet_from >= kEndQuiet) end -= kEndQuiet;
    if (status) {
      report_.Value("end.ms", "Esc on the quit screen to the end (exited, all output in) (ms)",
                    MillisecondsBetween(esc, end), "ms");
      ExitBytes(std::string_view(terminal_->transcript()).substr(before));
    }
    if (status) report_.Note("ended: " + Describe(*status) + "; terminal left with " + Describe(terminal_->Modes()));
    Dump();
    return 0;
  }

  void End() {
    report_.Value("rss_kb", "peak RSS (kB)", double(PeakRssKilobytes(terminal_->pid())), "kB");
    std::size_t before = terminal_->bytes_written();
    Key("\x1b", [&] { return Shows("Bye!"); });
    if (auto status = terminal_->WaitExit(Milliseconds(5000))) {
      terminal_->WaitForQuiet(Milliseconds(200), kLimit);  // the restore, still on its way
      ExitBytes(std::string_view(terminal_->transcript()).substr(before));
      report_.Note("ended: " + Describe(*status) + "; terminal left with " + Describe(terminal_->Modes()));
    } else {
      report_.Note("still running 5 s after the last Esc");
    }
    Dump();
  }

  // From Esc on the quit screen to the end: the rest of the sweep's cycle
  // (as much as the moment of the Esc leaves of it), the end screen, the
  // restore and the reprint on the shell's screen, behind leaving the
  // alternate screen.
  void ExitBytes(std::string_view sent) {
    std::size_t bye = sent.find("Bye!"), left = sent.rfind("\x1b[?1049l");
    report_.Value("exit.bytes", "Esc on the quit screen to the end (bytes)", double(sent.size()), "bytes");
    if (bye != std::string_view::npos)
      report_.Value("exit.after_bye_bytes", "of them after the first Bye! (bytes)", double(sent.size() - bye), "bytes");
    if (left != std::string_view::npos)
      report_.Value("exit.reprint_bytes", "the reprint on the shell's screen (bytes)", double(sent.size() - left),
                    "bytes");
  }

  int Failed(const std::string& step) {
    std::printf("  stopped at %s; the screen shows:\n%s", step.c_str(), terminal_->ScreenText().c_str());
    Dump();
    return 1;
  }

  void Dump() const {
    if (!options_.dump.empty()) std::ofstream(options_.dump, std::ios::binary) << terminal_->transcript();
  }

  const Options& options_;
  const ScratchDirectory& directory_;
  Report& report_;
  std::optional<PtyTerminal> terminal_;
};

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  Report report(options.results);
  std::string line = options.line_rate > 0 ? ", a line of " + std::to_string(options.line_rate) + " B/s" : "";
  if (options.answers == "6n") line += ", answering only ESC [ 6 n";
  if (options.answers == "none") line += ", answering no status request";
  report.Title("velmora (80x25, TERM=xterm-256color, LANG=C.UTF-8, NETWORK.INF of 40 lines" + line + ")");
  ScratchDirectory directory;
  try {
    return Scenario(options, directory, report).Run();
  } catch (const std::exception& error) {
    std::printf("  stopped: %s\n", error.what());
    return 1;
  }
}

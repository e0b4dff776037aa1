// Faults of the process and its terminal while the real velmora binary runs
// in a pseudo-terminal: signals it has no use for, crashes, a terminal that
// stops taking output (ended or stopped meanwhile), one left non-blocking by
// the parent, a library that calls exit(), and too little memory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <thread>

#include "tests/e2e/velmora_faults.h"

namespace velmora::e2e {
namespace {

using Clock = std::chrono::steady_clock;

class TerminalFaults : public VelmoraFaults {
 protected:
  // velmora started through hostile_start with these options.
  void StartThrough(std::vector<std::string> options) {
    options.insert(options.begin(), HOSTILE_START);
    options.push_back(VELMORA_BINARY);
    terminal.emplace(options, Options());
  }

  // At the main menu, mouse reporting on since the menu opened.
  bool AtTheMenu() {
    Start();
    if (!PassTitleScreen()) return false;
    EXPECT_NE(terminal->Modes().mouse, 0);
    return true;
  }
};

// ---- Signals -----------------------------------------------------------

struct KillingSignal {
  const char* name;
  int (*number)();  // the real-time signals' numbers are known at run time
};
void PrintTo(const KillingSignal& signal, std::ostream* out) { *out << signal.name; }

#define KILLING_SIGNAL(name, number) KillingSignal{name, [] { return int(number); }}
const KillingSignal kUnexpectedSignals[] = {
    KILLING_SIGNAL("SIGUSR1", SIGUSR1),     KILLING_SIGNAL("SIGUSR2", SIGUSR2),
    KILLING_SIGNAL("SIGALRM", SIGALRM),     KILLING_SIGNAL("SIGVTALRM", SIGVTALRM),
    KILLING_SIGNAL("SIGPROF", SIGPROF),     KILLING_SIGNAL("SIGXCPU", SIGXCPU),
    KILLING_SIGNAL("SIGXFSZ", SIGXFSZ),     KILLING_SIGNAL("SIGIO", SIGIO),
    KILLING_SIGNAL("SIGPWR", SIGPWR),       KILLING_SIGNAL("SIGSYS", SIGSYS),
    KILLING_SIGNAL("SIGTRAP", SIGTRAP),     KILLING_SIGNAL("SIGSTKFLT", SIGSTKFLT),
    KILLING_SIGNAL("SIGRTMIN", SIGRTMIN),   KILLING_SIGNAL("SIGRTMIN_5", SIGRTMIN + 5),
    KILLING_SIGNAL("SIGRTMAX", SIGRTMAX),
};
const KillingSignal kCrashes[] = {
    KILLING_SIGNAL("SIGSEGV", SIGSEGV), KILLING_SIGNAL("SIGBUS", SIGBUS), KILLING_SIGNAL("SIGILL", SIGILL),
    KILLING_SIGNAL("SIGFPE", SIGFPE),   KILLING_SIGNAL("SIGABRT", SIGABRT),
};
#undef KILLING_SIGNAL

auto SignalName = [](const auto& info) { return std::string(info.param.name); };

class UnexpectedSignal : public TerminalFaults, public ::testing::WithParamInterface<KillingSignal> {};

TEST_P(UnexpectedSignal, EndsAsSigtermDoesWithTheTerminalRestored) {
  ASSERT_TRUE(AtTheMenu());
  int signal = GetParam().number();
  terminal->Signal(signal);
  ExpectEndedBy(signal);
  EXPECT_FALSE(terminal->ScreenContains("Network Velmora")) << terminal->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Signals, UnexpectedSignal, ::testing::ValuesIn(kUnexpectedSignals), SignalName);

class Crash : public TerminalFaults, public ::testing::WithParamInterface<KillingSignal> {
 protected:
  static void SetUpTestSuite() {
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);  // inherited by the program
  }
};

TEST_P(Crash, RestoresTheTerminalThenDiesByTheSameSignal) {
  ASSERT_TRUE(AtTheMenu());
  int signal = GetParam().number();
  terminal->Signal(signal);
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(!status->exited && status->signal == signal) << Describe(*status);
  ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(Signals, Crash, ::testing::ValuesIn(kCrashes), SignalName);

TEST_F(TerminalFaults, SigpipeIsIgnored) {
  ASSERT_TRUE(AtTheMenu());
  terminal->Signal(SIGPIPE);
  terminal->Send("\r");
  EXPECT_TRUE(Shows("First Name"));
}

// ---- The closing page --------------------------------------------------

// Only the normal end leaves its last page, the "Bye!" box, on the shell's
// screen; the other ends leave the page behind the alternate screen.
TEST_F(TerminalFaults, TheNormalEndLeavesTheByeScreenOnTheShellsScreen) {
  ASSERT_TRUE(AtTheMenu());
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->SendKey(VTERM_KEY_DOWN);  // Quit Velmora
  terminal->Send("\r");
  ASSERT_TRUE(Shows("Press ESC to exit"));
  terminal->Send("\x1B");
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  ExpectRestored();
  EXPECT_TRUE(terminal->ScreenContains("Bye!")) << terminal->ScreenText();
}

// ---- A terminal that stops taking output -------------------------------

// The program's terminal with its output stopped, as a stalled link stops
// it; started again when this ends.
class StoppedOutput {
 public:
  explicit StoppedOutput(pid_t pid)
      : line_(open(("/proc/" + std::to_string(pid) + "/fd/1").c_str(), O_WRONLY | O_NOCTTY)) {
    if (line_ >= 0 && tcflow(line_, TCOOFF) != 0) Restart();
  }
  ~StoppedOutput() { Restart(); }
  bool stopped() const { return line_ >= 0; }
  void Restart() {
    if (line_ < 0) return;
    tcflow(line_, TCOON);
    close(line_);
    line_ = -1;
  }

 private:
  int line_;
};

// The number of the system call the process is blocked in, or -1.
long BlockedSyscall(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return in >> number ? number : -1;
}

class StalledTerminal : public TerminalFaults, public ::testing::WithParamInterface<EndingSignal> {};

// The program blocks writing to the stopped terminal; one signal ends it
// all the same, with the terminal's modes back.
TEST_P(StalledTerminal, OneSignalEndsTheBlockedProgram) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  StoppedOutput output(terminal->pid());
  ASSERT_TRUE(output.stopped()) << "cannot stop the program's terminal";
  terminal->Send("John");
  if (!terminal->WaitFor([&] { return BlockedSyscall(terminal->pid()) == SYS_write; }))
    GTEST_SKIP() << "cannot see the program blocked writing (/proc/<pid>/syscall)";
  auto signalled = Clock::now();
  terminal->Signal(GetParam().number);
  auto status = terminal->WaitExit();
  auto took = std::chrono::duration_cast<Milliseconds>(Clock::now() - signalled);
  ASSERT_TRUE(status.has_value()) << "still running after " << GetParam().name;
  EXPECT_TRUE(status->exited && status->code == 128 + GetParam().number) << Describe(*status);
  TerminalModes modes = terminal->Modes();
  EXPECT_TRUE(modes.echo && modes.canonical) << Describe(modes);
  std::cout << "ended " << took.count() << " ms after " << GetParam().name << "\n";
}

const EndingSignal kStallEndings[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminal, ::testing::ValuesIn(kStallEndings), SignalName);

// The first child of a process, or -1.
pid_t ChildOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = -1;
  return in >> child ? child : -1;
}

// A process's state as /proc shows it: 'T' while it is stopped.
char ProcessState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && name_end + 2 < stat.size() ? stat[name_end + 2] : '?';
}

struct StalledStop {
  const char* name;
  bool typing;  // keys typed after the terminal stalled: the program blocks writing their echo
};
void PrintTo(const StalledStop& stop, std::ostream* out) { *out << stop.name; }

class StopOnAStalledTerminal : public TerminalFaults, public ::testing::WithParamInterface<StalledStop> {};

// Ctrl+Z under a job-control shell while the terminal takes no output: the
// program stops at once, the shell's modes set back, and on fg draws its
// page again and goes on.
TEST_P(StopOnAStalledTerminal, StopsAtOnceAndRedrawsOnResume) {
  terminal.emplace(std::vector<std::string>{"bash", "--norc", "--noprofile", "-m", "-c",
                                            "\"$0\"; echo SUSPENDED; read -r; fg", VELMORA_BINARY},
                   Options());
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("John", false);
  ASSERT_TRUE(Shows("John"));
  const pid_t velmora = ChildOf(terminal->pid());
  ASSERT_GT(velmora, 0) << "no velmora below the shell";
  StoppedOutput output(velmora);
  ASSERT_TRUE(output.stopped()) << "cannot stop the program's terminal";
  if (GetParam().typing) {
    terminal->Send("Paul");
    if (!terminal->WaitFor([&] { return BlockedSyscall(velmora) == SYS_write; }))
      GTEST_SKIP() << "cannot see the program blocked writing (/proc/<pid>/syscall)";
  }
  auto signalled = Clock::now();
  kill(velmora, SIGTSTP);
  ASSERT_TRUE(terminal->WaitFor([&] { return ProcessState(velmora) == 'T'; }))
      << "not stopped, in system call " << BlockedSyscall(velmora);
  auto took = std::chrono::duration_cast<Milliseconds>(Clock::now() - signalled);
  std::cout << "stopped " << took.count() << " ms after SIGTSTP\n";
  TerminalModes modes = terminal->Modes();
  EXPECT_TRUE(modes.echo && modes.canonical) << Describe(modes);

  output.Restart();
  ASSERT_TRUE(terminal->WaitForText("SUSPENDED")) << terminal->ScreenText();
  terminal->Send("\r");  // fg
  const std::string typed = GetParam().typing ? "JohnPaul" : "John";
  ASSERT_TRUE(terminal->WaitFor([&] {
    return !terminal->ScreenContains("SUSPENDED") && terminal->ScreenContains("First Name") &&
           terminal->ScreenContains(typed);
  })) << terminal->ScreenText();
  terminal->Send("Q");
  EXPECT_TRUE(terminal->WaitForText(typed + "Q")) << terminal->ScreenText();
  kill(velmora, SIGTERM);
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(status->exited && status->code == 128 + SIGTERM) << Describe(*status);
  ExpectRestored();
}

const StalledStop kStalledStops[] = {{"BlockedWriting", true}, {"WaitingForKeys", false}};
INSTANTIATE_TEST_SUITE_P(Stops, StopOnAStalledTerminal, ::testing::ValuesIn(kStalledStops),
                         [](const auto& info) { return std::string(info.param.name); });

// A terminal left non-blocking by the parent refuses writes (EAGAIN) while
// its output is stopped: what was typed meanwhile shows once it goes on.
TEST_F(TerminalFaults, ANonBlockingTerminalGetsAllTheOutput) {
  StartThrough({"--nonblocking"});
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("John", false);
  ASSERT_TRUE(Shows("John"));
  StoppedOutput output(terminal->pid());
  ASSERT_TRUE(output.stopped()) << "cannot stop the program's terminal";
  terminal->Send("Paul");
  // Not a wait for anything: the terminal takes nothing for three seconds.
  std::this_thread::sleep_for(Milliseconds(3000));
  output.Restart();
  EXPECT_TRUE(terminal->WaitForText("JohnPaul")) << terminal->ScreenText();
}

// ---- A library that ends the program -----------------------------------

struct LibraryExit {
  const char* name;
  const char* key;  // what makes the preloaded library call exit()
  int status;
  const char* line;  // the one line left below the restored screen
};
void PrintTo(const LibraryExit& exit, std::ostream* out) { *out << exit.name; }

class ExitFromALibrary : public TerminalFaults, public ::testing::WithParamInterface<LibraryExit> {};

// What the library printed went with the screen; the line after the
// restore names what happened.
TEST_P(ExitFromALibrary, RestoresTheTerminalAndSaysWhatHappened) {
  TerminalOptions options = Options();
  options.environment["LD_PRELOAD"] = EXITING_LIBRARY;
  // The sanitizers' runtime comes after the preloaded library, and what the
  // exit leaves allocated is no leak.
  const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
  options.environment["ASAN_OPTIONS"] = std::string(sanitizer_options ? sanitizer_options : "") +
                                        ":verify_asan_link_order=0:detect_leaks=0";
  terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  terminal->Send(GetParam().key);
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_TRUE(status->exited && status->code == GetParam().status) << Describe(*status);
  ExpectRestored();
  std::vector<std::string> lines;
  for (int row = 1; row <= terminal->rows(); ++row)
    if (std::string text = terminal->RowText(row); !text.empty()) lines.push_back(text);
  EXPECT_EQ(lines, std::vector<std::string>{GetParam().line});
}

const LibraryExit kLibraryExits[] = {
    {"AnyStatus", "\x18", 42, "velmora: a library ended the program (exit status 42)"},
    {"OutOfMemoryInCurses", "\x19", 1, "velmora: Out of memory (7)"},
};
INSTANTIATE_TEST_SUITE_P(Exits, ExitFromALibrary, ::testing::ValuesIn(kLibraryExits),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Too little memory -------------------------------------------------

// Address-space limits from well below what a start needs to a little
// above: each run that gets going either shows the title screen or ends
// with status 1, the terminal restored and one line naming the failure.
TEST_F(TerminalFaults, OutOfMemoryRestoresTheTerminalAndSaysSo) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
  StartThrough({});
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  const long peak = ProcessFigure(terminal->pid(), "status", "VmPeak") * 1024;
  ASSERT_GT(peak, 0);
  terminal.reset();

  std::map<std::string, int> endings;
  for (long limit = peak - 1024 * 1024; limit <= peak + 64 * 1024; limit += 16 * 1024) {
    SCOPED_TRACE("address space " + std::to_string(limit / 1024) + " KiB");
    StartThrough({"--address-space", std::to_string(limit)});
    if (terminal->WaitForText("Press Any Key to Continue")) {
      ++endings["title screen"];
      continue;
    }
    auto status = terminal->WaitExit();
    ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
    std::string text = terminal->ScreenText();
    if (status->exited && status->code == 127) {  // by the dynamic loader
      ++endings["not loaded"];
      continue;
    }
    EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status) << "\n" << text;
    ExpectRestored();
    std::string line;
    int lines = 0;
    for (int row = 1; row <= terminal->rows(); ++row)
      if (std::string row_text = terminal->RowText(row); !row_text.empty()) line = row_text, ++lines;
    EXPECT_EQ(lines, 1) << text;
    ++endings[line];
  }
  for (const auto& [ending, count] : endings) std::cout << count << " x " << ending << "\n";
  EXPECT_GT(endings["velmora: Out of memory (7)"], 0);
}

}  // namespace
}  // namespace velmora::e2e

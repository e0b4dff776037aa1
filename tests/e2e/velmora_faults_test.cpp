// Faults from outside while the real velmora binary runs in a pseudo-terminal:
// ending signals while the form is filled in and while a save is under way, a
// storm of window resizes, and saves onto a read-only or a full file system.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/e2e/velmora_faults.h"

namespace velmora::e2e {
namespace {

const EndingSignal kEndingSignals[] = {
    {"SIGHUP", SIGHUP}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGQUIT", SIGQUIT}};

const std::string kNetworkInfo = "NETWORK.INF", kApplication = "Smith.APP";

std::string SmithFixture() { return ReadFile(fs::path(FIXTURE_DIR) / kApplication); }

bool IsTemporary(const std::string& name) { return name.starts_with(".velmora-") && name.ends_with(".tmp"); }

// ---- Ending signals ----------------------------------------------------

class SignalOnTheForm : public VelmoraFaults, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(SignalOnTheForm, EndsWithTheSignalsStatusAndWritesNothing) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("John Paul");
  Field("Smith");
  Field("Zed", false);  // half-way through the third field
  ASSERT_TRUE(Shows("Zed"));
  terminal->Signal(GetParam().number);
  ExpectEndedBy(GetParam().number);
  EXPECT_EQ(Entries(directory), std::set<std::string>{kNetworkInfo});
  // The answers stay behind on the alternate screen, off the shell's.
  EXPECT_FALSE(terminal->ScreenContains("John Paul") || terminal->ScreenContains("First Name"))
      << terminal->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalOnTheForm, ::testing::ValuesIn(kEndingSignals),
                         [](const auto& info) { return std::string(info.param.name); });

// The line drops in the form's mailer list, mouse reporting on: the program
// still ends at once, whatever it tries to write to the terminal on the way out.
TEST_F(VelmoraFaults, HangUpOnTheFormEndsAtOnceAndWritesNothing) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("John Paul");
  for (int field = 2; field < 20; ++field) terminal->SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(Shows("What Front End Mailer do you use?"));
  ASSERT_NE(terminal->Modes().mouse, 0);
  terminal->HangUp();
  auto status = terminal->WaitExit(Milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
  EXPECT_TRUE(status->exited && (status->code == 128 + SIGHUP || status->code == 1)) << Describe(*status);
  EXPECT_EQ(Entries(directory), std::set<std::string>{kNetworkInfo});
}

// Where the save is held while the signal is sent, told by the directory.
enum class SavePoint { TemporaryCreated, TemporaryWritten, FileRenamed };

bool Reached(const fs::path& directory, SavePoint point, std::uintmax_t file_size) {
  for (const std::string& name : Entries(directory)) {
    if (point == SavePoint::FileRenamed && name == kApplication) return true;
    if (point == SavePoint::TemporaryCreated && IsTemporary(name)) return true;
    if (point == SavePoint::TemporaryWritten && IsTemporary(name) &&
        fs::file_size(directory / name) == file_size)
      return true;
  }
  return false;
}

// Sends keys to the program while it is traced, stops it at every system
// call until the directory shows `point`, sends the signal there and lets
// the program go. Returns what went wrong, or nothing.
std::optional<std::string> SignalAtSavePoint(PtyTerminal& terminal, const fs::path& directory,
                                             const std::string& keys, SavePoint point,
                                             std::uintmax_t file_size, int signal) {
  pid_t pid = terminal.pid();
  if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0)
    return std::string("cannot trace the program: ") + std::strerror(errno);
  int status = 0;
  if (ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr) != 0 || waitpid(pid, &status, 0) != pid)
    return std::string("cannot stop the program: ") + std::strerror(errno);
  terminal.Send(keys);
  auto deadline = std::chrono::steady_clock::now() + kDefaultWait;
  int pass_on = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(intptr_t(pass_on))) != 0)
      return std::string("cannot resume the program: ") + std::strerror(errno);
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return std::string("the program ended while traced");
    terminal.Pump(Milliseconds(0));  // so its output never blocks it
    bool syscall_stop = WSTOPSIG(status) == (SIGTRAP | 0x80);
    bool event_stop = status >> 16 != 0;
    pass_on = syscall_stop || event_stop ? 0 : WSTOPSIG(status);
    if (syscall_stop && Reached(directory, point, file_size)) {
      kill(pid, signal);
      if (ptrace(PTRACE_DETACH, pid, nullptr, nullptr) != 0)
        return std::string("cannot let the program go: ") + std::strerror(errno);
      return std::nullopt;
    }
  }
  kill(pid, SIGKILL);
  return std::string("the save never reached that point");
}

struct SaveSignal {
  const char* name;
  SavePoint point;
  int signal;
};
void PrintTo(const SaveSignal& save, std::ostream* out) { *out << save.name; }

class SignalDuringTheSave : public VelmoraFaults, public ::testing::WithParamInterface<SaveSignal> {};

// A save under way finishes: the handler only notes the signal, and the
// program ends at its next look at the terminal, on the quit screen.
TEST_P(SignalDuringTheSave, TheSaveCompletesThenTheProgramEnds) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  ASSERT_TRUE(FillWholeForm());
  terminal->SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(50)));
  const std::string expected = SmithFixture();
  auto trouble = SignalAtSavePoint(*terminal, directory, "\r", GetParam().point, expected.size(),
                                   GetParam().signal);
  if (trouble && trouble->starts_with("cannot trace")) GTEST_SKIP() << *trouble;
  ASSERT_FALSE(trouble) << *trouble;
  ExpectEndedBy(GetParam().signal);
  EXPECT_EQ(Entries(directory), (std::set<std::string>{kApplication, kNetworkInfo}));
  EXPECT_EQ(ReadFile(directory / kApplication), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, SignalDuringTheSave,
    ::testing::Values(SaveSignal{"SIGHUP_TemporaryCreated", SavePoint::TemporaryCreated, SIGHUP},
                      SaveSignal{"SIGTERM_TemporaryWritten", SavePoint::TemporaryWritten, SIGTERM},
                      SaveSignal{"SIGINT_FileRenamed", SavePoint::FileRenamed, SIGINT},
                      SaveSignal{"SIGTERM_TemporaryCreated", SavePoint::TemporaryCreated, SIGTERM},
                      SaveSignal{"SIGINT_TemporaryWritten", SavePoint::TemporaryWritten, SIGINT},
                      SaveSignal{"SIGHUP_FileRenamed", SavePoint::FileRenamed, SIGHUP}),
    [](const auto& info) { return std::string(info.param.name); });

// The signal right behind the Enter that starts the save, by timing alone:
// each run ends either before the save or after a complete one.
TEST_F(VelmoraFaults, SignalRightAfterTheSaveKeyLeavesNoFileOrTheCompleteOne) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  ASSERT_TRUE(FillNamesOnly());
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->Send("\r");
  ASSERT_TRUE(Shows("Press ESC to exit"));
  const std::string reference = ReadFile(directory / kApplication);
  ASSERT_TRUE(reference.starts_with(",999,")) << reference;
  terminal.reset();

  int saved = 0, runs = 20;
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::remove(directory / kApplication);
    const EndingSignal& ending = kEndingSignals[run % std::size(kEndingSignals)];
    Start();
    ASSERT_TRUE(PassTitleScreen());
    ASSERT_TRUE(FillNamesOnly());
    terminal->SendKey(VTERM_KEY_DOWN);
    ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(30)));
    terminal->Send("\r");
    // Not a wait for anything: the signal's moment moves across the save,
    // from at once to about a millisecond later.
    if (run > 0) std::this_thread::sleep_for(std::chrono::microseconds(1 << (run / 2)));
    terminal->Signal(ending.number);
    ExpectEndedBy(ending.number);
    std::set<std::string> entries = Entries(directory);
    if (entries.contains(kApplication)) {
      ++saved;
      EXPECT_EQ(ReadFile(directory / kApplication), reference);
    }
    entries.erase(kApplication);
    EXPECT_EQ(entries, std::set<std::string>{kNetworkInfo});
  }
  std::cout << "complete file in " << saved << " of " << runs << " runs, none in the others\n";
}

// ---- A storm of resizes ------------------------------------------------

TEST_F(VelmoraFaults, ResizeStormLeavesTheFormIntactAndWorking) {
  Start(25, 80);
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("John", false);
  ASSERT_TRUE(Shows("John"));
  // Terminal rows first..last; page row 25 holds the running clock, the
  // rest of the page stands still.
  auto rows = [&](int first, int last) {
    std::string text;
    for (int row = first; row <= last; ++row) text += terminal->RowText(row) + "\n";
    return text;
  };
  const std::string before = rows(1, 24);
  ASSERT_EQ(rows(1, 1), "\n") << "page row 1 is blank on the form";

  const std::pair<int, int> sizes[] = {{25, 79}, {24, 80}, {20, 60}, {40, 120}, {25, 80},
                                       {26, 81}, {24, 79}, {30, 100}, {23, 80}, {25, 80}};
  for (int k = 0; k < 50; ++k) {
    terminal->Resize(sizes[k % std::size(sizes)].first, sizes[k % std::size(sizes)].second);
    terminal->Pump(Milliseconds(0));
  }
  // The views in between: page rows 2-25 on 24 rows, the notice below that.
  terminal->Resize(24, 80);
  EXPECT_TRUE(terminal->WaitFor([&] { return rows(1, 23) == before.substr(1); })) << terminal->ScreenText();
  terminal->Resize(20, 60);
  EXPECT_TRUE(terminal->WaitForText("too small")) << terminal->ScreenText();

  terminal->Resize(25, 80);
  EXPECT_TRUE(terminal->WaitFor([&] { return rows(1, 24) == before; })) << terminal->ScreenText();
  ASSERT_TRUE(terminal->WaitForQuiet(Milliseconds(50)));
  EXPECT_EQ(rows(1, 24), before);
  terminal->Send("x");
  EXPECT_TRUE(terminal->WaitForText("Johnx")) << terminal->ScreenText();
  EXPECT_TRUE(terminal->running());
}

// ---- Saving onto a file system that refuses ----------------------------

// A tmpfs on the session's directory, in a mount namespace of this test
// process alone, which the program started afterwards shares.
class SaveOnAFileSystem : public VelmoraFaults {
 protected:
  void TearDown() override {
    terminal.reset();
    if (mounted_) umount2(directory.c_str(), MNT_DETACH);
    VelmoraFaults::TearDown();
  }

  // Nothing, or why the machine does not allow it.
  std::optional<std::string> MountTmpfs(const char* options) {
    auto refused = [](const char* what) { return std::string(what) + ": " + std::strerror(errno); };
    static bool private_namespace = false;
    if (!private_namespace) {
      if (unshare(CLONE_NEWNS) != 0) return refused("no private mount namespace");
      if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return refused("mounts cannot be made private");
      private_namespace = true;
    }
    if (mount("velmora-test", directory.c_str(), "tmpfs", 0, options) != 0)
      return refused("a tmpfs cannot be mounted");
    mounted_ = true;
    WriteNetworkInfo();
    return std::nullopt;
  }

  bool Remount(unsigned long flags) {
    return mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
  }

  // Writes a filler file until the file system has no room left.
  void FillUp() {
    std::ofstream filler(directory / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    for (int i = 0; i < 1024 && filler.write(block.data(), block.size()).flush(); ++i) {
    }
  }

  // The save key leads back to the title screen, with nothing left behind.
  void ExpectFailedSave(const std::set<std::string>& entries) {
    ASSERT_TRUE(Shows("Press Any Key to Continue"));
    EXPECT_TRUE(terminal->ScreenContains("Velmora ver.1.1"));
    EXPECT_EQ(Entries(directory), entries);
    ASSERT_TRUE(PassTitleScreen());
    // The menu opens on Save Application, its bar unlike the other items.
    auto background = [&](int row) { return terminal->Cell(row, 30).background.index; };
    EXPECT_TRUE(terminal->RowText(14).find("Save Application") != std::string::npos) << terminal->ScreenText();
    EXPECT_NE(background(14), background(13));
    EXPECT_EQ(background(13), background(15));
  }

  bool mounted_ = false;
};

struct Refusal {
  const char* name;
  bool read_only;  // or full
};
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RefusedSave : public SaveOnAFileSystem, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedSave, EachFailureReturnsToTheTitleAndTheAnswersAreSavedOnceThereIsRoom) {
  if (auto refused = MountTmpfs("size=32k")) GTEST_SKIP() << *refused;
  Start();
  ASSERT_TRUE(PassTitleScreen());
  ASSERT_TRUE(FillWholeForm());
  std::set<std::string> left = {kNetworkInfo};
  if (GetParam().read_only) {
    ASSERT_TRUE(Remount(MS_RDONLY)) << std::strerror(errno);
  } else {
    FillUp();
    left.insert("filler");
  }
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->Send("\r");
  ExpectFailedSave(left);
  terminal->Send("\r");  // a second failure is caught as well
  ExpectFailedSave(left);

  if (GetParam().read_only) ASSERT_TRUE(Remount(0)) << std::strerror(errno);
  else fs::remove(directory / "filler");
  terminal->Send("\r");
  ASSERT_TRUE(Shows("Press ESC to exit"));
  EXPECT_EQ(ReadFile(directory / kApplication), SmithFixture());
  EXPECT_EQ(Entries(directory), (std::set<std::string>{kApplication, kNetworkInfo}));
  terminal->Send("\x1B");
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
  ExpectRestored();
}

INSTANTIATE_TEST_SUITE_P(FileSystems, RefusedSave,
                         ::testing::Values(Refusal{"ReadOnly", true}, Refusal{"Full", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// While the title screen after a failed save is up, a failure is not caught:
// the program ends with a message that names the file.
TEST_F(SaveOnAFileSystem, AFailureWhileRecoveringEndsTheProgramNamingTheFile) {
  if (auto refused = MountTmpfs("size=32k")) GTEST_SKIP() << *refused;
  Start();
  ASSERT_TRUE(PassTitleScreen());
  ASSERT_TRUE(FillNamesOnly());
  FillUp();
  terminal->SendKey(VTERM_KEY_DOWN);
  terminal->Send("\r");
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  fs::remove(directory / kNetworkInfo);
  terminal->Send(" ");
  auto status = terminal->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status);
  ExpectRestored();
  EXPECT_TRUE(terminal->ScreenContains("velmora: File not found (53) reading NETWORK.INF"))
      << terminal->ScreenText();
  EXPECT_EQ(Entries(directory), std::set<std::string>{"filler"});
}

}  // namespace
}  // namespace velmora::e2e

// Many callers at once on `velmora --telnetd`: each on a socket pair whose
// other end this program holds as the telnet client (it agrees to what the
// server asks, reports 80x25 and the terminal type "ANSI"), all in one
// scratch directory with a NETWORK.INF of 40 lines. Each caller passes the
// opening pages, types the whole application, saves it and quits. Per
// caller: PSS at the form and the largest PSS seen, peak RSS, CPU at the
// end, the first frame's time and bytes; the wall time of all. Then every
// saved file is checked against the fixture.
//   door_callers --velmora PATH --fixture FILE [--callers N] [--wave N] [--results FILE]
//     --wave N   start N callers, then the next N once those have ended
//                (default: all at once)
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/measure.h"
#include "bench/report.h"
#include "tests/support/telnet_client.h"
#include "tests/support/process_figure.h"

namespace {

namespace fs = std::filesystem;
using velmora::bench::Clock;
using velmora::bench::Median;
using velmora::bench::MillisecondsBetween;
using velmora::bench::Report;
using velmora::support::TelnetClient;
using velmora::bench::Worst;

constexpr int kRows = 25, kColumns = 80;
// The pause only shows that the first frame is over. It isn't part of the frame's time, which ends
// at the last byte.
constexpr double kFrameQuietMs = 5;
constexpr double kLimitMs = 120000;  // for a whole wave

std::string ReadFile(const fs::path& path) {
  // A file that can't be opened reads as empty. CpuMilliseconds then finds no ')' and gives -1,
  // and a missing saved file differs from a fixture that has content.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every answer of the application, typed after the Enter on "Fill Out
// Application"; then Down and Enter on the menu, for Save Application.
std::string ApplicationKeys() {
  std::string keys;
  for (const char* answer :
       {"John Paul\r", "Smith\r", "Johnny B\r", "r", "m", "05/29/65", "1-217-555-0000", "12 Main Street\r",
        "Springfield\r", "il", "62701\r", "usa\r", "The Board\r", "Boardkit 2.0\r", "1-217-555-1234", "24\r", "y",
        "\r", "386DX-33\r", "\r", "\r", "cm\r", "14400", "y", "y", "n", "y", "x", "y", "n", "n", "n", "y",
        "Echomail and files\r", "Yes, two years as a hub.\r", "No\r"})
    keys += answer;
  return keys + "\x1b[B\r";
}

long Pss(pid_t pid) { return velmora::e2e::ProcessFigure(pid, "smaps_rollup", "Pss"); }

// utime + stime of /proc/PID/stat, in ms; -1 when it cannot be read.
double CpuMilliseconds(pid_t pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The program's name stands in parentheses and may itself hold spaces or a ')', so the fields
  // are counted from the last ')'. The 2 added below skips it and the space after it.
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return -1;
  std::vector<std::string> fields;
  std::size_t at = end + 2;
  while (at < stat.size()) {
    std::size_t space = stat.find(' ', at);
    if (space == std::string::npos) space = stat.size();
    fields.push_back(stat.substr(at, space - at));
    at = space + 1;
  }
  // fields[0] is field 3 (state): utime and stime are fields 14 and 15.
  if (fields.size() < 13) return -1;
  // Field 14 is fields[11], as the list begins at field 3. With 100 clock ticks a second, 5 + 2
  // ticks come to 70 ms.
  double ticks = std::stod(fields[11]) + std::stod(fields[12]);
  return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The scheduler's run time of /proc/PID/schedstat, in ms; -1 when unknown.
double SchedMilliseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = -1;
  // The stream's state decides, not the number, since a failed read may have overwritten the -1
  // set above.
  return in >> nanoseconds ? nanoseconds / 1e6 : -1;
}

// The stages of a call: what the screen must show before the next keys go.
enum class Stage { Title, Page1, Page2, Page3, Menu, Form, Saved, Ending, Done, Failed };

// One call from start to end: the server process, this program's end of its line and the screen
// its output draws. RunWave drives it. Readable feeds the bytes in and lets Advance send the next
// keys, Tick ends the title stage, Writable sends what the socket did not take before, and Reap
// collects the process once the call is finished.
class Caller {
 public:
  Caller(int number, const std::string& velmora, const fs::path& directory, const fs::path& errors)
      : terminal_(vterm_new(kRows, kColumns)) {
    // The server's bytes are then taken as 8-bit characters and not decoded as UTF-8.
    vterm_set_utf8(terminal_, 0);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(terminal_, &Caller::TerminalAnswers, this);
    int pair[2];
    // Close-on-exec keeps one caller's line out of the processes started after it. A copy held
    // there would keep the line open, and its end would go unseen. The copies made on 0 and 1
    // below don't carry the flag, so the server keeps those.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) throw std::runtime_error("no socket pair");
    // posix_spawn: far quicker than fork for the parent, so the callers
    // start close together.
    std::string error = (errors / ("caller-" + std::to_string(number) + ".err")).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    // Actions run in the order they are added, so the error file is opened before the change of
    // directory.
    posix_spawn_file_actions_addopen(&actions, 2, error.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    char* arguments[] = {const_cast<char*>(velmora.c_str()), const_cast<char*>("--telnetd"), nullptr};
    // Taken before the spawn, so the first frame's time includes starting the process.
    start_ = Clock::now();
    int spawned = posix_spawn(&pid_, velmora.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno isn't used here.
    if (spawned != 0) throw std::runtime_error("cannot start " + velmora + ": " + std::strerror(spawned));
    // With the server's end still open here, read would not return 0 when the server exits.
    close(pair[1]);
    socket_ = pair[0];
    // Readable reads until EAGAIN, so this end must not block. The server's end is a separate
    // socket and stays blocking.
    fcntl(socket_, F_SETFL, O_NONBLOCK);
  }
  ~Caller() {
    if (socket_ >= 0) close(socket_);
    vterm_free(terminal_);
  }
  // The terminal's callback holds this object's address, and the destructor closes the socket and
  // frees the terminal, so a copy would break both. RunWave passes callers about by pointer.
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  int socket() const { return socket_; }
  bool wants_to_write() const { return !outbox_.empty(); }
  bool finished() const { return stage_ == Stage::Done || stage_ == Stage::Failed; }
  Stage stage() const { return stage_; }

  // Figures of the call; -1 where not reached.
  double frame_ms = -1, frame_bytes = -1, cpu_ms = -1, sched_ms = -1;
  long pss_form_kb = -1, pss_peak_kb = -1, rss_peak_kb = -1;
  int status = -1;
  std::string why;  // what went wrong, for a failed call

  void Readable() {
    char buffer[16384];
    for (;;) {
      ssize_t count = read(socket_, buffer, sizeof buffer);
      if (count > 0) {
        Take(buffer, std::size_t(count));
        continue;
      }
      // EAGAIN and EINTR only end this batch: poll reports the socket again if more is there. An
      // end of the line or another error closes it, which counts as success in the Ending stage
      // alone.
      if (count == 0 || (errno != EAGAIN && errno != EINTR)) {
        close(socket_);
        socket_ = -1;
        if (stage_ != Stage::Ending) Fail("the line ended at " + StageName());
        else stage_ = Stage::Done;
      }
      break;
    }
    // Done after the whole batch, so that the screen is searched once and not for each buffer
    // read.
    if (socket_ >= 0) Advance();
  }

  void Writable() {
    // The socket may take a part or nothing. The rest stays in outbox_, and wants_to_write makes
    // RunWave ask poll when there is room again.
    ssize_t count = write(socket_, outbox_.data(), outbox_.size());
    if (count > 0) outbox_.erase(0, std::size_t(count));
  }

  // The first frame is complete after a pause in the output.
  void Tick(Clock::time_point now) {
    // If the last byte came at 12 ms, a tick at 17 ms or later ends the frame and frame_ms is 12.
    // The memory is sampled before the space goes out, while the title is still the screen shown.
    if (stage_ == Stage::Title && title_shown_ && MillisecondsBetween(last_byte_, now) >= kFrameQuietMs) {
      frame_ms = MillisecondsBetween(start_, last_byte_);
      frame_bytes = double(bytes_);
      SamplePss();
      Send(" ");
      stage_ = Stage::Page1;
    }
  }

  // The process once its line has ended: its CPU read before it is reaped.
  bool Reap(bool wait) {
    siginfo_t info{};
    // WNOWAIT leaves the ended process as a zombie, so its /proc entry can still be read for the
    // CPU figures. The waitpid below then removes it. An si_pid of 0 means that it still runs.
    if (waitid(P_PID, id_t(pid_), &info, WEXITED | WNOWAIT | (wait ? 0 : WNOHANG)) != 0 || info.si_pid == 0)
      return false;
    cpu_ms = CpuMilliseconds(pid_);
    sched_ms = SchedMilliseconds(pid_);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    // A process killed by signal 9 gives 137, the way a shell reports it.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    // This is what reaped() tests. It also keeps Abandon from sending a signal to a number the
    // system may have given to another process.
    pid_ = -1;
    return true;
  }
  bool reaped() const { return pid_ < 0; }

  void Abandon() {
    Fail("no end within the time limit at " + StageName());
    // Killed, so that the waiting Reap that RunWave calls next can return.
    if (pid_ > 0) kill(pid_, SIGKILL);
    if (socket_ >= 0) close(socket_), socket_ = -1;
  }

  std::string ScreenText() const {
    std::string text;
    for (int row = 0; row < kRows; ++row)
      if (std::string line = Row(row); line.find_first_not_of(' ') != std::string::npos) text += line + "\n";
    return text;
  }

 private:
  void Fail(const std::string& text) {
    // The first reason is kept: a later failure follows from it and would hide the cause.
    if (stage_ != Stage::Failed) why = text;
    stage_ = Stage::Failed;
  }

  std::string StageName() const {
    // Indexed by the stage's number, so the names must stay in the order of Stage.
    static const char* names[] = {"the title", "page 1", "page 2", "page 3", "the menu",
                                  "the form",  "saving", "ending", "done",   "failed"};
    return names[int(stage_)];
  }

  void Send(const std::string& keys) {
    // Added behind what still waits, so that keys and telnet answers leave in the order they were
    // sent.
    outbox_ += keys;
    Writable();
  }

  void SamplePss() {
    long pss = Pss(pid_);
    pss_peak_kb = std::max(pss_peak_kb, pss);
  }

  std::string Row(int row) const {
    // The text comes as UTF-8 with at most 4 bytes a character, so 80 columns need up to 320
    // bytes. The rectangle's end row and end column are exclusive.
    char text[kColumns * 4 + 1];
    VTermRect rect{row, row + 1, 0, kColumns};
    std::size_t length = vterm_screen_get_text(screen_, text, sizeof text - 1, rect);
    return std::string(text, length);
  }
  // Read once per batch of output: this one thread reads every caller's screen.
  bool Shows(const char* text) const { return shown_.find(text) != std::string::npos; }
  bool TitleShown() const {
    // Takes the last row. shown_ ends with a newline, so the search starts one character before it
    // and finds the newline that ends the row above. It relies on Advance having filled shown_
    // with its 25 rows.
    std::string clock = shown_.substr(shown_.rfind('\n', shown_.size() - 2) + 1);
    return Shows("Press Any Key to Continue") && Shows("Velmora ver.1.1") &&
           (clock.find(" AM") != std::string::npos || clock.find(" PM") != std::string::npos);
  }
  // The form's "First Name" must be absent, so a screen that shows the form is not taken for the
  // menu.
  bool MenuShown() const { return Shows("Fill Out Application") && Shows("Quit Velmora") && !Shows("First Name"); }

  // The next keys once the screen this stage waits for is there.
  void Advance() {
    // The comparison relies on Ending, Done and Failed being the last stages. Once the title is
    // seen, Tick alone moves on, so the screen needn't be read until then.
    if (stage_ >= Stage::Ending || (stage_ == Stage::Title && title_shown_)) return;
    shown_.clear();
    for (int row = 0; row < kRows; ++row) shown_ += Row(row) + "\n";
    switch (stage_) {
      case Stage::Title:
        title_shown_ = title_shown_ || TitleShown();
        break;
      case Stage::Page1:
        if (Shows("Information line 15")) Send(" "), stage_ = Stage::Page2;
        break;
      case Stage::Page2:
        if (Shows("Information line 30")) Send(" "), stage_ = Stage::Page3;
        break;
      case Stage::Page3:
        if (Shows("Information line 40")) Send(" "), stage_ = Stage::Menu;
        break;
      case Stage::Menu:
        if (MenuShown()) SamplePss(), Send("\r"), stage_ = Stage::Form;
        break;
      case Stage::Form:
        if (Shows("First Name") && Shows("Country")) {
          // Sampled before the answers are sent, so it is the figure of the form as it first
          // appears.
          pss_form_kb = Pss(pid_);
          pss_peak_kb = std::max(pss_peak_kb, pss_form_kb);
          // All the answers go at once, with no wait for the screen between them. What the socket
          // doesn't take follows through Writable.
          Send(ApplicationKeys());
          stage_ = Stage::Saved;
        }
        break;
      case Stage::Saved:
        if (Shows("Press ESC to exit")) {
          SamplePss();
          // Read before the ESC that ends the program, as a process that has exited has no memory
          // figures left.
          rss_peak_kb = velmora::e2e::ProcessFigure(pid_, "status", "VmHWM");
          Send("\x1b");
          stage_ = Stage::Ending;
        }
        break;
      default:
        break;
    }
  }

  // The server's bytes: commands answered, the rest to the screen.
  void Take(const char* bytes, std::size_t length) {
    bytes_ += length;
    last_byte_ = Clock::now();
    std::string answers;
    std::string shown = telnet_.Take(bytes, length, answers);
    // Sent before the screen gets its bytes, because those may make the terminal send answers of
    // its own through TerminalAnswers.
    if (!answers.empty()) Send(answers);
    if (!shown.empty()) vterm_input_write(terminal_, shown.data(), shown.size());
  }

  // The terminal's answers to status requests.
  static void TerminalAnswers(const char* bytes, std::size_t length, void* self) {
    // These bytes are data on the line and so pass through Escaped. The telnet answers in Take are
    // commands and go out as they are.
    static_cast<Caller*>(self)->Send(TelnetClient::Escaped(bytes, length));
  }

  VTerm* terminal_;
  // Belongs to terminal_ and goes with it, so the destructor frees only the terminal.
  VTermScreen* screen_ = nullptr;
  pid_t pid_ = -1;
  int socket_ = -1;
  Clock::time_point start_, last_byte_;
  std::size_t bytes_ = 0;
  bool title_shown_ = false;
  Stage stage_ = Stage::Title;
  std::string outbox_;
  std::string shown_;  // the screen's rows, each ended by a newline
  TelnetClient telnet_{kColumns, kRows, "ANSI"};
};

// Starts `count` callers by `start_one` on a thread of their own, so they
// start close together, while this thread reads the output of those already
// running: no caller's first frame waits for the others to start. Runs them
// until each has ended or the time limit is past; returns the time the
// starts took, in ms.
double RunWave(std::vector<std::unique_ptr<Caller>>& callers, int count,
               const std::function<std::unique_ptr<Caller>()>& start_one) {
  Clock::time_point start = Clock::now();
  // Guards started, all_started and starting_ms while both threads run. The callers list belongs
  // to this thread alone.
  std::mutex mutex;
  std::vector<std::unique_ptr<Caller>> started;
  std::exception_ptr failure;
  bool all_started = false;
  double starting_ms = 0;
  std::thread starter([&] {
    try {
      for (int n = 0; n < count; ++n) {
        // Built outside the lock, so that the reading thread doesn't wait while a process is being
        // started.
        std::unique_ptr<Caller> caller = start_one();
        std::lock_guard lock(mutex);
        started.push_back(std::move(caller));
      }
    } catch (...) {
      // An exception that left the thread would end the program. It is kept for finish to throw,
      // and the callers already started still run to their end.
      failure = std::current_exception();
    }
    // Reached after a failure too. Without all_started set, the loop below would go on waiting for
    // more callers.
    std::lock_guard lock(mutex);
    starting_ms = MillisecondsBetween(start, Clock::now());
    all_started = true;
  });
  auto join = [&] {
    // Once the thread has ended, started and failure can be read without the lock. It must be
    // joined before finish may throw, as destroying a running std::thread ends the program.
    starter.join();
    for (auto& caller : started) callers.push_back(std::move(caller));
    started.clear();
  };
  auto finish = [&] {
    if (failure) std::rethrow_exception(failure);
    return starting_ms;
  };
  for (;;) {
    bool starting;
    {
      std::lock_guard lock(mutex);
      for (auto& caller : started) callers.push_back(std::move(caller));
      started.clear();
      // Read under the same lock that empties started, so false means that each caller started is
      // already in callers.
      starting = !all_started;
    }
    std::vector<pollfd> polls;
    std::vector<Caller*> polled;
    bool ticking = false, reaping = false;
    for (auto& caller : callers) {
      if (caller->finished() && !caller->reaped()) reaping = true;
      if (caller->socket() < 0) continue;
      ticking = ticking || caller->stage() == Stage::Title;
      // Room to write is asked for only when something waits. A socket can nearly always be
      // written, and poll would return at once each time.
      polls.push_back({caller->socket(), short(POLLIN | (caller->wants_to_write() ? POLLOUT : 0)), 0});
      polled.push_back(caller.get());
    }
    if (polls.empty() && !reaping && !starting) {
      join();
      return finish();
    }
    if (MillisecondsBetween(start, Clock::now()) > kLimitMs) {
      // Joined first, so that callers started at the last moment are abandoned as well. All are
      // killed before the first is waited for.
      join();
      for (auto& caller : callers)
        if (!caller->finished()) caller->Abandon();
      for (auto& caller : callers)
        if (!caller->reaped()) caller->Reap(true);
      return finish();
    }
    // No polled socket tells of a new caller, of a title gone quiet or of a process that has
    // ended, so these need a short wait. Otherwise 100 ms is enough to notice the time limit.
    poll(polls.data(), polls.size(), starting || ticking || reaping ? 1 : 100);
    for (std::size_t i = 0; i < polls.size(); ++i) {
      // Writing comes first because Readable may close the socket. The same index serves both
      // lists, as they were filled together.
      if (polls[i].revents & POLLOUT) polled[i]->Writable();
      if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) polled[i]->Readable();
    }
    // Taken after the reads, so it is not earlier than the last byte any caller has just received.
    Clock::time_point now = Clock::now();
    for (auto& caller : callers) {
      caller->Tick(now);
      if (caller->finished() && !caller->reaped()) caller->Reap(false);
    }
  }
}

struct Options {
  std::string velmora, fixture, results;
  int callers = 100, wave = 0;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // An option that comes last without its value matches none of these and ends in the throw,
    // like an unknown one.
    if (i + 1 < argc && arg == "--velmora") options.velmora = argv[++i];
    else if (i + 1 < argc && arg == "--fixture") options.fixture = argv[++i];
    else if (i + 1 < argc && arg == "--results") options.results = argv[++i];
    else if (i + 1 < argc && arg == "--callers") options.callers = std::atoi(argv[++i]);
    else if (i + 1 < argc && arg == "--wave") options.wave = std::atoi(argv[++i]);
    else throw std::invalid_argument(arg);
  }
  if (options.velmora.empty() || options.fixture.empty() || options.callers < 1)
    throw std::invalid_argument("--velmora and --fixture are needed");
  options.velmora = fs::absolute(options.velmora).string();  // each caller runs in the scratch directory
  // Brings the wave into 1 to callers, so that the loop in Run moves on. With 100 callers, a wave
  // of 0 or 250 becomes 100.
  if (options.wave <= 0 || options.wave > options.callers) options.wave = options.callers;
  return options;
}

class ScratchDirectory {
 public:
  explicit ScratchDirectory(const char* name) {
    // mkdtemp writes the chosen name over the final XXXXXX, so it needs a string of its own to
    // change, and the name given must end with them.
    std::string pattern = (fs::temp_directory_path() / name).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    path_ = pattern;
  }
  ~ScratchDirectory() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Every session folder holds the fixture's file and no draft.
int CheckSavedFiles(const fs::path& directory, const std::string& fixture, Report& report) {
  std::string expected = ReadFile(fixture);
  int folders = 0, same = 0, drafts = 0;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (!entry.path().filename().string().starts_with("SESSION.")) continue;
    ++folders;
    // A folder without the file reads as empty and isn't counted. Of the three counts, only this
    // one is returned for the verdict.
    if (ReadFile(entry.path() / "Smith.APP") == expected) ++same;
    if (fs::exists(entry.path() / "DRAFT.TXT")) ++drafts;
  }
  report.Value("sessions", "SESSION.* folders", folders, "");
  report.Value("same_app", "of them with Smith.APP the same as the fixture", same, "");
  report.Value("drafts", "of them with a DRAFT.TXT", drafts, "");
  return same;
}

void Figures(Report& report, const std::string& name, const std::string& label, std::vector<double> values,
             const char* unit) {
  // Drops the -1 of callers that never reached the measurement: 12, -1 and 20 give the median of
  // 12 and 20. The list is a copy, so the caller's stays whole.
  std::erase_if(values, [](double value) { return value < 0; });
  if (values.empty()) return report.Note(label + ": none measured");
  report.Value(name + ".median", label + ", median", Median(values), unit);
  report.Value(name + ".worst", label + ", worst", Worst(values), unit);
}

int Run(const Options& options) {
  ScratchDirectory directory("velmora-callers-XXXXXX"), errors("velmora-callers-err-XXXXXX");
  {
    // The block closes the file, and so writes it out, before the first caller starts.
    std::ofstream info(directory.path() / "NETWORK.INF", std::ios::binary);
    info << "Welcome to the Velmora benchmark network\r\n";
    for (int k = 2; k <= 40; ++k) info << "Information line " << k << " of the network's text\r\n";
  }
  Report report(options.results);
  report.Title("velmora --telnetd, " + std::to_string(options.callers) + " callers" +
               (options.wave < options.callers ? " in waves of " + std::to_string(options.wave) : " at once") +
               " (socket pairs, 80x25, ANSI, NETWORK.INF of 40 lines, the whole application each)");
  std::vector<std::unique_ptr<Caller>> all;
  Clock::time_point start = Clock::now();
  std::vector<double> starting_ms;
  for (int first = 0; first < options.callers; first += options.wave) {
    std::vector<std::unique_ptr<Caller>> wave;
    // Numbers go on from wave to wave: 250 callers in waves of 100 start at 0, 100 and 200. They
    // match the places in `all`, by which the error files are found below.
    int next = first;
    auto start_one = [&] { return std::make_unique<Caller>(next++, options.velmora, directory.path(), errors.path()); };
    starting_ms.push_back(RunWave(wave, std::min(options.callers - first, options.wave), start_one));
    // Kept until the report is done, because a failed caller's screen is printed from its object.
    for (auto& caller : wave) all.push_back(std::move(caller));
  }
  double wall_ms = MillisecondsBetween(start, Clock::now());

  std::vector<double> frame_ms, frame_bytes, pss_form, pss_peak, rss_peak, cpu_ms, sched_ms;
  int good_exits = 0;
  for (std::size_t n = 0; n < all.size(); ++n) {
    const Caller& caller = *all[n];
    frame_ms.push_back(caller.frame_ms);
    frame_bytes.push_back(caller.frame_bytes);
    pss_form.push_back(double(caller.pss_form_kb));
    pss_peak.push_back(double(caller.pss_peak_kb));
    rss_peak.push_back(double(caller.rss_peak_kb));
    cpu_ms.push_back(caller.cpu_ms);
    sched_ms.push_back(caller.sched_ms);
    // Both are needed: the line must have ended in the right stage, and the process must have left
    // with 0.
    if (caller.stage() == Stage::Done && caller.status == 0) ++good_exits;
    else {
      report.Note("caller " + std::to_string(n) + ": " + (caller.why.empty() ? "ended" : caller.why) +
                  ", status " + std::to_string(caller.status) + "; its screen:\n" + caller.ScreenText());
      std::string error = ReadFile(errors.path() / ("caller-" + std::to_string(n) + ".err"));
      if (!error.empty()) report.Note("its standard error: " + error);
    }
  }
  report.Value("count", "callers", double(all.size()), "");
  report.Value("wall_ms", "wall time, the first start to the last end", wall_ms, "ms");
  report.Value("start_ms", "time to start a wave's callers, worst", Worst(starting_ms), "ms");
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  // Seconds are first turned into microseconds: 2 s and 500000 us make 2500 ms. RUSAGE_SELF leaves
  // out the callers' processes.
  double client_ms = (double(self.ru_utime.tv_sec + self.ru_stime.tv_sec) * 1e6 + double(self.ru_utime.tv_usec) +
                      double(self.ru_stime.tv_usec)) / 1e3;
  report.Value("client_cpu_ms", "CPU of this client, both its threads", client_ms, "ms");
  Figures(report, "frame_ms", "first frame complete, from the start", frame_ms, "ms");
  Figures(report, "frame_bytes", "first frame, bytes with the negotiation", frame_bytes, "bytes");
  Figures(report, "pss_form_kb", "PSS in the form", pss_form, "kB");
  Figures(report, "pss_peak_kb", "PSS, largest of the screens sampled", pss_peak, "kB");
  Figures(report, "rss_peak_kb", "peak RSS (VmHWM)", rss_peak, "kB");
  Figures(report, "cpu_ms", "CPU (utime+stime) at the end", cpu_ms, "ms");
  Figures(report, "sched_ms", "CPU by the scheduler's count at the end", sched_ms, "ms");
  report.Value("exit_0", "callers ended with status 0", good_exits, "");
  int same = CheckSavedFiles(directory.path(), options.fixture, report);
  bool all_good = good_exits == options.callers && same == options.callers;
  report.Note(all_good ? "every caller saved the fixture's application and ended with status 0"
                       : "NOT every caller saved the fixture's application and ended with status 0");
  return all_good ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Writing to a server that has gone would otherwise kill the whole benchmark. Now write fails
  // and the next read finds the end. The processes started inherit the ignored signal.
  signal(SIGPIPE, SIG_IGN);
  try {
    // The status is 0 when every caller succeeded, 1 when one did not, and 2 when an exception
    // ended the run.
    return Run(ParseOptions(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "door_callers: %s\nusage: door_callers --velmora PATH --fixture FILE [--callers N] "
                         "[--wave N] [--results FILE]\n", error.what());
    return 2;
  }
}

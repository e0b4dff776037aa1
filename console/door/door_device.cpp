#include "console/door/door_device_core.h"

#include <chrono>
#include <utility>

#include "console/ansi/input_queue.h"
#include "console/ansi/output_sink.h"
#include "console/ansi/paced_output.h"
#include "console/door/caller_probe.h"
#include "console/door/caller_screen.h"

namespace velmora::door {

namespace {

using terminal::Charset;

constexpr Milliseconds kBellInterval{200};
// A normal end lets the line take the last page and the terminal answer
// what was asked of it; the closing bytes then wait no longer than this for
// a caller who takes nothing.
constexpr Milliseconds kFinishLimit{2000};
constexpr Milliseconds kClosingStall{1000};
constexpr WindowSize kClassicSize{25, 80};
// How often a line whose system holds bytes for the caller is looked at.
constexpr Milliseconds kQueueWatch{500};

bool device_open = false;

// The caller's terminal answered nothing where the BBS doubts it has ANSI.
struct NoAnswer {};

// The line as the byte level's sink, through the output filter.
class FilteredSink : public terminal::OutputSink {
 public:
  FilteredSink(DoorLine& line, OutputFilter& filter) : line_(line), filter_(filter) {}
  void Write(std::string_view bytes) override {
    filtered_.clear();
    filter_.Filter(bytes, filtered_);
    line_.Write(filtered_);
  }

 private:
  DoorLine& line_;
  OutputFilter& filter_;
  std::string filtered_;
};

struct Probed {
  Charset charset = Charset::Cp437;
  WindowSize size = kClassicSize;
  std::string keys;  // what the caller typed meanwhile
};

class DoorDevice : public Device {
 public:
  DoorDevice(const DoorSettings& settings, std::unique_ptr<DoorLine> line)
      : line_(std::move(line)),
        input_filter_(settings.input_filter != nullptr ? *settings.input_filter : pass_input_),
        output_filter_(settings.output_filter != nullptr ? *settings.output_filter : pass_output_),
        sink_(*line_, output_filter_),
        start_(std::chrono::steady_clock::now()) {
    Probed probed = Probe(settings);
    screen_.emplace(sink_, probed.charset);
    screen_->SetSize(probed.size);
    sink_.Write(CallerScreen::kOpening);
    KeyFamily keys = settings.keys.value_or(probed.charset == Charset::Cp437 ? KeyFamily::PcAnsi : KeyFamily::Xterm);
    queue_.emplace(terminal::InputBytes(probed.charset), CallerKeys(keys));
    queue_->Feed(probed.keys);
    // A socket or a BBS's terminal tells no line speed: the pacer's default
    // rate stands for a caller who answers no request.
    paced_.emplace(sink_, [this] { return line_->QueuedBytes(); }, true, terminal::LinePacer::kDefaultBytesPerSecond,
                   [this](const ScreenBlock& cells, std::optional<PointerCell> pointer,
                          std::optional<PointerCell> focus) { screen_->Present(cells, pointer, focus); },
                   Monotonic());
    screen_->FollowUpdates([this](std::size_t bytes) { return paced_->Follow(bytes, Monotonic()); });
  }

  ~DoorDevice() override {
    if (!hung_up_ && !line_->HangUpSignal(line_->TakeEndingSignal())) {
      FinishOutput();
      if (!line_->HangUpSignal(line_->TakeEndingSignal())) {
        std::string closing;
        output_filter_.Filter(screen_->Release() + CallerScreen::kClosing, closing);
        line_->Write(closing, kClosingStall);
      }
    }
    device_open = false;
  }

  void Present(const TextPage& page, std::optional<PointerCell> pointer) override {
    CheckEnded();
    paced_->Present(page, pointer, Monotonic());
    CheckEnded();
  }

  std::optional<InputEvent> PollEvent() override {
    CheckEnded();
    Read();
    CheckEnded();
    if (screen_->too_small()) {
      queue_->Discard();  // the page is not shown, so nothing may act on it
      return std::nullopt;
    }
    return queue_->Next();
  }

  void WaitForInput(Milliseconds longest) override {
    Milliseconds end = Monotonic() + longest;
    for (;;) {
      CheckEnded();
      Read();
      CheckEnded();
      if (queue_->HasEvents() || !WaitUntil(end)) return;
    }
  }

  void Sleep(Milliseconds duration) override {
    Milliseconds end = Monotonic() + duration;
    do {
      CheckEnded();
      Read();
      CheckEnded();
    } while (WaitUntil(end));
  }

  Milliseconds Monotonic() override {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now() - start_);
  }

  LocalTime Now() override { return line_->Now(); }

  // The caller's terminal has no speaker to set: its bell, not too often.
  void StartTone(int frequency, double ticks) override {
    if (frequency <= 0 || ticks <= 0) return;
    Milliseconds now = Monotonic();
    if (rang_bell_ && now - last_bell_ < kBellInterval) return;
    rang_bell_ = true;
    last_bell_ = now;
    sink_.Write("\a");
  }

  bool EnableMouse() override { return false; }
  void DisableMouse() override {}

 private:
  // Reads once through the input filter, sends its replies and notes a size
  // it brings.
  void ReadFiltered(std::string& bytes, std::optional<WindowSize>& reported) {
    std::string raw;
    line_->Read(raw);
    input_filter_.Filter(raw, bytes);
    if (std::string replies = input_filter_.TakeReplies(); !replies.empty()) line_->Write(replies);
    if (auto size = input_filter_.TakeSize(); size && size->known()) reported = size;
  }

  // Until the input filter has settled the line, or the wait is over; what
  // the caller typed meanwhile is kept.
  void Settle(Milliseconds wait, std::string& keys, std::optional<WindowSize>& reported) {
    if (std::string replies = input_filter_.TakeReplies(); !replies.empty()) line_->Write(replies);
    Milliseconds end = Monotonic() + wait;
    while (input_filter_.Settling() && !line_->ended() && !line_->EndingSignalPending()) {
      Milliseconds left = end - Monotonic();
      if (left.count() <= 0) break;
      line_->Wait(left, true);
      ReadFiltered(keys, reported);
    }
  }

  // Asks the caller's terminal what the settings and the line leave unknown.
  Probed Probe(const DoorSettings& settings) {
    Probed probed;
    std::optional<WindowSize> reported;
    std::string early_keys;
    Settle(settings.settle_wait, early_keys, reported);
    WindowSize known_size = reported.value_or(settings.size);
    if (settings.charset) probed.charset = *settings.charset;
    bool ask_charset = !settings.charset, ask_size = !known_size.known();
    bool need_answer = !settings.no_answer_notice.empty();
    if (need_answer && !ask_charset && !ask_size) ask_size = true;  // something must be asked
    std::size_t expected = std::size_t(ask_charset) + std::size_t(ask_size);
    ProbeReader reader;
    reader.Feed(early_keys);
    if (expected > 0) {
      sink_.Write(ProbeRequest(ask_charset, ask_size));
      Milliseconds end = Monotonic() + settings.probe_wait;
      while (reader.reports().size() < expected && !line_->ended() && !line_->EndingSignalPending()) {
        Milliseconds left = end - Monotonic();
        if (left.count() <= 0) break;
        line_->Wait(left, true);
        std::string bytes;
        ReadFiltered(bytes, reported);
        reader.Feed(bytes);
      }
    }
    reader.Finish();
    const auto& reports = reader.reports();
    if (need_answer && reports.empty() && !line_->ended()) {
      std::string notice;
      output_filter_.Filter("\r\n" + settings.no_answer_notice + "\r\n", notice);
      line_->Write(notice, kClosingStall);
      throw NoAnswer{};
    }
    std::size_t next = 0;
    if (ask_charset && next < reports.size()) probed.charset = CharsetFromReport(reports[next++]);
    WindowSize answered = ask_size && next < reports.size() ? SizeFromReport(reports[next]) : WindowSize{};
    // The size the line reports, the terminal's, the probe's, the drop file's.
    if (reported) probed.size = *reported;
    else if (settings.size.known()) probed.size = settings.size;
    else if (answered.known()) probed.size = answered;
    else if (settings.fallback_size.known()) probed.size = settings.fallback_size;
    else probed.size = kClassicSize;
    probed.keys = reader.TakeOther();
    return probed;
  }

  void CheckEnded() {
    if (int signal_number = line_->TakeEndingSignal(); signal_number != 0) {
      hung_up_ = hung_up_ || line_->HangUpSignal(signal_number);
      throw DeviceEnded{signal_number, line_->SignalReason(signal_number)};
    }
    if (line_->ended()) {
      hung_up_ = true;
      throw DeviceEnded{0, line_->end_reason()};
    }
  }

  // Reads what has come while there is room for it; a size the caller
  // reported shows the page anew.
  void Read() {
    line_->WatchQueue();
    queue_->ExpectPositionAnswers(paced_->PositionAnswersDue(Monotonic()));
    if (queue_->HasRoom()) {
      raw_.clear();
      line_->Read(raw_);
      if (!raw_.empty()) {
        filtered_.clear();
        input_filter_.Filter(raw_, filtered_);
        queue_->Feed(filtered_);
      }
    }
    queue_->FlushIfQuiet();
    if (std::string replies = input_filter_.TakeReplies(); !replies.empty()) line_->Write(replies);
    if (auto size = input_filter_.TakeSize(); size && size->known()) {
      screen_->SetSize(*size);
      screen_->Repaint();
    }
    int status_answers = queue_->TakeStatusAnswers();
    paced_->Answered(status_answers, queue_->TakePositionAnswers(), Monotonic());
  }

  // Waits for input or a signal until `end`, no longer than until the line
  // may have become free while a page waits for it. False once `end` has come.
  bool WaitUntil(Milliseconds end) {
    Milliseconds now = Monotonic();
    if (now >= end) return false;
    Milliseconds wait = queue_->Shorten(paced_->Shorten(end - now, now));
    if (wait > kQueueWatch && line_->QueuedBytes() > 0) wait = kQueueWatch;  // for WatchQueue
    line_->Wait(wait, queue_->HasRoom());
    return true;
  }

  void FinishOutput() {
    Milliseconds end = Monotonic() + kFinishLimit;
    paced_->Finish(Monotonic());
    while (!paced_->Done() && !line_->ended() && !line_->EndingSignalPending()) {
      Read();
      if (paced_->Done() || !WaitUntil(paced_->FinishBy(end))) break;
    }
    paced_->Forget();
  }

  std::unique_ptr<DoorLine> line_;  // made first, so destroyed last
  InputFilter pass_input_;
  OutputFilter pass_output_;
  InputFilter& input_filter_;
  OutputFilter& output_filter_;
  FilteredSink sink_;
  std::chrono::steady_clock::time_point start_;
  std::optional<CallerScreen> screen_;
  std::optional<terminal::InputQueue> queue_;
  std::optional<terminal::PacedOutput> paced_;
  std::string raw_, filtered_;
  bool hung_up_ = false;
  bool rang_bell_ = false;
  Milliseconds last_bell_{0};
};

}  // namespace

bool DoorDeviceOpen() { return device_open; }

std::unique_ptr<Device> MakeDoorDevice(const DoorSettings& settings, std::unique_ptr<DoorLine> line,
                                       std::string& error) {
  try {
    auto device = std::make_unique<DoorDevice>(settings, std::move(line));
    device_open = true;
    return device;
  } catch (const NoAnswer&) {
    error = "the caller's terminal does not answer as an ANSI terminal";
    return nullptr;
  }
}

}  // namespace velmora::door

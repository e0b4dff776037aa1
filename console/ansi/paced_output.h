#pragma once
// Pages for a line that may be slower than the program (line_pacer.h): a
// page presented while the line has not taken the last one waits, replaced
// by any newer one, and is sent once the line is free, as the difference
// from what went out before.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "console/ansi/line_pacer.h"
#include "console/ansi/output_sink.h"
#include "console/device.h"
#include "console/text_page.h"

namespace velmora::terminal {

class PacedOutput {
 public:
  // Sends a page to the terminal: its cells, the pointer's cell and the
  // cell where the cursor is left.
  using SendPage =
      std::function<void(const ScreenBlock& cells, std::optional<PointerCell> pointer, std::optional<PointerCell> focus)>;

  // queued_bytes, ask and bytes_per_second as for LinePacer. Writes the
  // pacer's probe, if any, to `out` at once.
  PacedOutput(OutputSink& out, std::function<int()> queued_bytes, bool ask, int bytes_per_second, SendPage send,
              Milliseconds now);

  // The request to write behind an update of `bytes` sent, or "".
  std::string Follow(std::size_t bytes, Milliseconds now);

  // Keeps the page, and sends it at once if the line is free.
  void Present(const TextPage& page, std::optional<PointerCell> pointer, Milliseconds now);

  // The terminal's answers to status and position requests
  // (KeyDecoder::TakeStatusAnswers, TakePositionAnswers); then the waiting
  // page goes out if the line has become free.
  void Answered(int status_answers, int position_answers, Milliseconds now);

  // For KeyDecoder::ExpectPositionAnswers (LinePacer::PositionAnswersDue).
  int PositionAnswersDue(Milliseconds now) { return line_.PositionAnswersDue(now); }

  // No newer page will come for now (the program ends or stops): a page held
  // back only by the line's estimated rate goes out now, since holding it
  // merges nothing.
  void Finish(Milliseconds now);

  // How long an end may wait, at most until `end`, for the waiting page and
  // the answers still out (LinePacer::AnswersDueBy).
  Milliseconds FinishBy(Milliseconds end) const {
    return page_waiting_ ? end : std::min(end, line_.AnswersDueBy());
  }

  // A wait of `wait` from `now`, no longer than until the line may have
  // become free while a page waits for it.
  Milliseconds Shorten(Milliseconds wait, Milliseconds now) const;

  // The last page is out and every request answered.
  bool Done() const { return !page_waiting_ && !line_.Awaiting(); }

  // The answers still out will not come back (LinePacer::Forget).
  void Forget() { line_.Forget(); }

 private:
  void SendWaitingPage(Milliseconds now, bool pace = true);

  SendPage send_;
  LinePacer line_;
  ScreenBlock waiting_page_{};  // presented, not yet sent: the line was busy
  std::optional<PointerCell> waiting_pointer_, waiting_focus_;
  bool page_waiting_ = false;
};

}  // namespace velmora::terminal

/*
 * One slot holds the page to be shown: Present fills it, and Present, Answered and Finish each try
 * to empty it through the send callback. The pacer decides whether the line is free, from the
 * sizes reported to Follow and the answers passed to Answered.
 */
#include "console/ansi/paced_output.h"

#include <utility>

namespace velmora::terminal {

PacedOutput::PacedOutput(OutputSink& out, std::function<int()> queued_bytes, bool ask, int bytes_per_second,
                         SendPage send, Milliseconds now)
    : send_(std::move(send)), line_(std::move(queued_bytes), ask, bytes_per_second) {
  if (const char* probe = line_.Probe(now)) out.Write(probe);
}

std::string PacedOutput::Follow(std::size_t bytes, Milliseconds now) {
  const char* request = line_.Sent(bytes, now);
  return request != nullptr ? request : "";
}

void PacedOutput::Present(const TextPage& page, std::optional<PointerCell> pointer, Milliseconds now) {
  waiting_page_ = page.cells();
  waiting_pointer_ = pointer;
  waiting_focus_.reset();
  // Row 0 stands for no focus; the reset above keeps the last page's focus from going out with
  // this one.
  if (page.focus_row() != 0) waiting_focus_ = PointerCell{page.focus_row(), page.focus_column()};
  page_waiting_ = true;
  SendWaitingPage(now);
}

void PacedOutput::Answered(int status_answers, int position_answers, Milliseconds now) {
  line_.Answered(status_answers, position_answers);
  SendWaitingPage(now);
}

void PacedOutput::Finish(Milliseconds now) { SendWaitingPage(now, false); }

void PacedOutput::SendWaitingPage(Milliseconds now, bool pace) {
  // Without pace, the estimated rate no longer holds the page, but the pacer's other grounds still
  // can.
  if (!page_waiting_ || line_.Busy(now, pace)) return;
  page_waiting_ = false;
  send_(waiting_page_, waiting_pointer_, waiting_focus_);
}

Milliseconds PacedOutput::Shorten(Milliseconds wait, Milliseconds now) const {
  if (page_waiting_) wait = std::min(wait, line_.RecheckAfter(now));
  return wait;
}

}  // namespace velmora::terminal

#pragma once
// The page on the caller's terminal in fixed PC-ANSI sequences, no terminfo:
// colours by SGR 30-37 and 40-47 with bold for the bright ones, code page
// 437 or UTF-8 glyphs, no alternate screen, and automatic margins off so that
// row 25 column 80 is written like any other cell. The window's size chooses
// the view as on the terminal device (console/page_view.h).
#include <functional>
#include <optional>
#include <string>

#include "console/ansi/cells.h"
#include "console/ansi/charset.h"
#include "console/ansi/output_sink.h"
#include "console/ansi/page_painter.h"
#include "console/device.h"
#include "console/door/line_filters.h"
#include "console/page_view.h"

namespace velmora::door {

class CallerScreen {
 public:
  // The caller's screen as the device takes it over and hands it back:
  // colours reset, margins off, cursor hidden, cleared; and all of that
  // undone, the screen cleared again.
  static constexpr const char* kOpening = "\x1b[0m\x1b[?7l\x1b[?25l\x1b[2J";
  static constexpr const char* kClosing = "\x1b[0m\x1b[2J\x1b[H\x1b[?25h\x1b[?7h";

  CallerScreen(terminal::OutputSink& out, terminal::Charset charset);
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // The window's size: the view is chosen anew and everything drawn again
  // at the next present.
  void SetSize(WindowSize size);
  WindowSize size() const { return size_; }

  void Present(const ScreenBlock& cells, std::optional<PointerCell> pointer, std::optional<PointerCell> focus);

  // As PagePainter::FollowUpdates: what it returns goes out behind each update.
  void FollowUpdates(std::function<std::string(std::size_t bytes)> follow) { painter_.FollowUpdates(std::move(follow)); }

  // Draws the last page again (after the size changed).
  void Repaint() { Render(); }

  // The colours reset and the writer's knowledge of the screen dropped,
  // before others write to it.
  std::string Release() { return painter_.cells().Release(); }

  bool too_small() const { return view_ == PageView::TooSmall; }

 private:
  terminal::CursorCodes Codes() const;
  void Render();
  void DrawNotice();

  terminal::OutputSink& out_;
  terminal::CellInks inks_;
  terminal::PagePainter painter_;
  WindowSize size_{25, 80};
  PageView view_ = PageView::None;
  PageOrigin origin_;
};

}  // namespace velmora::door

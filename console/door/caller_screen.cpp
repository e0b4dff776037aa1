#include "console/door/caller_screen.h"

#include <array>

#include "console/ansi/inks.h"

namespace velmora::door {

namespace {

std::string Csi(int number, char final) { return "\x1b[" + std::to_string(number) + final; }

std::string Position(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

terminal::CellInks PcAnsiInks() {
  terminal::SgrCodes codes{"\x1b[0m", "\x1b[5m", "\x1b[1m", "\x1b[7m",
                           [](int colour) { return Csi(30 + colour, 'm'); },
                           [](int colour) { return Csi(40 + colour, 'm'); }, 8,
                           // PC-ANSI terminals may not take SGR 22, 25 and 27: an
                           // attribute turned off is a reset and the whole look.
                           "", ""};
  return terminal::BuildInks(terminal::ColourMode::Eight, codes);
}

}  // namespace

CallerScreen::CallerScreen(terminal::OutputSink& out, terminal::Charset charset)
    : out_(out), inks_(PcAnsiInks()), painter_(out) {
  // The caller's terminal shows every glyph in one cell: there is no locale
  // to ask, and the glyphs of code page 437 are all narrow.
  painter_.SetGlyphs(terminal::GlyphTable(charset, "", [](char32_t) { return true; }));
  painter_.SetLooks(terminal::ColourMode::Eight, true);
  painter_.Setup(inks_, Codes());
}

terminal::CursorCodes CallerScreen::Codes() const {
  terminal::CursorCodes codes;
  codes.rows = kRows;
  codes.columns = kColumns;
  codes.position = [top = origin_.row, left = origin_.column](int row, int column) {
    return Position(top + row, left + column);
  };
  codes.left = "\b";  // moves back without erasing, on PC-ANSI terminals too
  codes.forward = [](int cells) { return Csi(cells, 'C'); };
  codes.backward = [](int cells) { return Csi(cells, 'D'); };
  codes.release = "\x1b[0m";
  return codes;
}

void CallerScreen::SetSize(WindowSize size) {
  if (!size.known()) return;
  size_ = size;
  view_ = PageView::None;
}

void CallerScreen::Present(const ScreenBlock& cells, std::optional<PointerCell> pointer,
                           std::optional<PointerCell> focus) {
  painter_.SetPage(cells, pointer, focus);
  Render();
}

void CallerScreen::Render() {
  PageView view = ChoosePageView(size_.columns, size_.rows, painter_.page());
  if (view != view_) {
    view_ = view;
    out_.Write(painter_.cells().Release() + "\x1b[2J");
    PageOrigin origin = PageOriginIn(view, size_.columns, size_.rows);
    if (origin.row != origin_.row || origin.column != origin_.column) {
      origin_ = origin;
      painter_.Setup(inks_, Codes());
    }
    // Margins are off: the last cell is written like the others.
    painter_.SetTerminal(size_.rows, size_.columns, false, origin_.row, origin_.column, HiddenRows(view));
    if (view == PageView::TooSmall) {
      DrawNotice();
      return;
    }
  }
  if (view != PageView::TooSmall) painter_.Paint();
}

void CallerScreen::DrawNotice() {
  std::array<std::string, 3> lines = TooSmallNotice(size_.columns, size_.rows, painter_.page());
  int top = size_.rows > 3 ? size_.rows / 2 - 1 : 0;
  std::string text;
  for (int i = 0; i < 3 && top + i < size_.rows; ++i) {
    int length = int(lines[i].size()) < size_.columns ? int(lines[i].size()) : size_.columns;
    text += Position(top + i, (size_.columns - length) / 2) + lines[i].substr(0, std::size_t(length));
  }
  out_.Write(text);
}

}  // namespace velmora::door

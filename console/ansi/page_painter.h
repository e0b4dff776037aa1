#pragma once
// The page on a terminal through the cell writer (cells.h): each present
// writes only the cells that differ from what the terminal shows, the
// pointer's cell in inverted colours, and leaves the cursor on the focus.
// Blocks without a glyph are blanks in the block's colour.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "console/ansi/cells.h"
#include "console/ansi/charset.h"
#include "console/ansi/final_page.h"
#include "console/ansi/inks.h"
#include "console/ansi/output_sink.h"
#include "console/device.h"
#include "console/text_page.h"

namespace velmora::terminal {

class PagePainter {
 public:
  explicit PagePainter(OutputSink& out) : out_(out) {}

  // The looks and moves of the terminal (cells.h); the inks must outlive
  // the painter.
  void Setup(const CellInks& inks, CursorCodes codes);
  void SetGlyphs(GlyphTable glyphs) { glyphs_ = std::move(glyphs); }

  // The colour mode, for the pointer's look, and whether the terminal can
  // hide its cursor; where it cannot, the cursor is left where it covers no
  // text.
  void SetLooks(ColourMode mode, bool cursor_hides) {
    mode_ = mode;
    cursor_hides_ = cursor_hides;
  }
  const GlyphTable& glyphs() const { return glyphs_; }

  // As CellWriter::SetTerminal; hidden_rows: the page's top rows that the
  // view leaves out. What the terminal shows is unknown afterwards.
  void SetTerminal(int lines, int columns, bool wraps_at_margin, int origin_row, int origin_column, int hidden_rows);

  // Called with the size of each update of the cells; what it returns goes
  // out behind them in the same write (a status request).
  void FollowUpdates(std::function<std::string(std::size_t bytes)> follow) { follow_ = std::move(follow); }

  // The page to show, with the pointer's cell and the cell where the
  // cursor is left (1-based page cells).
  void SetPage(const ScreenBlock& cells, std::optional<PointerCell> pointer, std::optional<PointerCell> focus);
  const ScreenBlock& page() const { return page_; }

  // Writes the cells that changed since the last Paint (every one after
  // SetTerminal or Invalidate).
  void Paint() { DrawCells(); }
  void Invalidate() { shadow_valid_ = false; }

  // The rows of the page the view shows, printed as text from the cursor
  // on (final_page.h).
  std::string FinalPageText(const FinalPageCodes& codes) const;

  CellWriter& cells() { return cells_; }

 private:
  int row_offset() const { return hidden_rows_; }
  void DrawCells();
  void RestCursor(int first_row);
  void PutCell(int row, int column, Cell cell);
  bool Changed(int row, int column, bool written) const;
  bool ChangedAt(std::size_t index, bool written) const;
  bool PlainBlank(Cell cell) const;
  int BlankInk(unsigned char attribute);
  int Erase(int row, int line, int column);
  bool Rewrite(int row, int line, int column);
  bool InInk(Cell cell, int ink) const;
  int WriteRun(int row, int line, int column);
  struct Target {
    int line, column;  // the writer's
    bool cell;         // a cell to write, or where the cursor is left
  };
  std::optional<Target> NextTarget(int row, int column);

  OutputSink& out_;
  const CellInks* inks_ = nullptr;
  CellWriter cells_;
  std::function<std::string(std::size_t)> follow_;
  GlyphTable glyphs_;
  ColourMode mode_ = ColourMode::Xterm256;
  bool cursor_hides_ = true;
  ScreenBlock page_{};
  std::optional<PointerCell> pointer_, focus_;
  ScreenBlock shadow_{};  // what the terminal shows, valid when shadow_valid_
  ScreenBlock wanted_{};  // the page with the pointer's cell, as it is to be shown
  std::array<short, kCells> next_changed_{};  // from each cell, during a paint
  bool next_changed_valid_ = false;
  bool shadow_valid_ = false;
  int columns_ = 0;
  bool wraps_at_margin_ = false;
  int hidden_rows_ = 0;
};

}  // namespace velmora::terminal

// The painter's output replayed through libvterm beside a plain rendering
// of the same page (every cell placed and given its whole look): after each
// page and update the two terminals show the same, whichever moves, pen
// changes and erases the painter chose. And the chosen bytes themselves for
// pen changes and moves near the margins.
#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

#include "console/ansi/inks.h"
#include "console/ansi/page_painter.h"
#include "console/pc_colors.h"

namespace velmora::terminal {
namespace {

std::string Csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

// xterm's setaf and setab: 30-37, 90-97, then 38;5;n.
std::string XtermColour(int base, int colour) {
  if (colour < 8) return Csi(base + colour, 'm');
  if (colour < 16) return Csi(base + 60 + colour - 8, 'm');
  return "\x1b[" + std::to_string(base + 8) + ";5;" + std::to_string(colour) + "m";
}

// A terminal as its terminfo entry has it, after curses' set-up.
struct Profile {
  const char* name;
  ColourMode mode;
  SgrCodes sgr;
  CursorCodes cursor;
  bool wraps_at_margin;  // am without xenl
  int lines, columns, origin_row, origin_column;
};

void PrintTo(const Profile& profile, std::ostream* out) { *out << profile.name; }

Profile Xterm(int lines = kRows, int columns = kColumns, int origin_row = 0, int origin_column = 0) {
  Profile p{"xterm-256color", ColourMode::Xterm256, {}, {}, false, lines, columns, origin_row, origin_column};
  p.sgr = {"\x1b(B\x1b[m", "\x1b[5m", "\x1b[1m", "\x1b[7m", [](int c) { return XtermColour(30, c); },
           [](int c) { return XtermColour(40, c); }, 256, "\x1b[27m", "\x1b(B"};
  CursorCodes& c = p.cursor;
  c.position = [=](int row, int column) {
    return "\x1b[" + std::to_string(origin_row + row + 1) + ";" + std::to_string(origin_column + column + 1) + "H";
  };
  c.left = "\b";
  c.right = "\x1b[C";
  c.forward = [](int n) { return Csi(n, 'C'); };
  c.backward = [](int n) { return Csi(n, 'D'); };
  c.release = "\x1b[39;49m\x1b(B\x1b[m";
  c.carriage_return = "\r";
  c.line_feed = c.down = "\n";
  c.up = "\x1b[A";
  c.downward = [](int n) { return Csi(n, 'B'); };
  c.upward = [](int n) { return Csi(n, 'A'); };
  c.automatic_margins = true;
  c.background_erase = true;
  c.erase_line = "\x1b[K";
  c.erase_characters = [](int n) { return Csi(n, 'X'); };
  return p;
}

// A PC-ANSI terminal: eight colours, bright ones by bold, attributes ended
// only by a reset, no bce, and writing the last column moves on at once.
Profile Ansi() {
  Profile p = Xterm();
  p.name = "ansi";
  p.mode = ColourMode::Eight;
  p.sgr = {"\x1b[0;10m", "\x1b[5m", "\x1b[1m", "\x1b[7m", [](int c) { return Csi(30 + c, 'm'); },
           [](int c) { return Csi(40 + c, 'm'); }, 8, "\x1b[m", "\x1b[10m"};
  p.cursor.left = "\x1b[D";
  p.cursor.down = "\x1b[B";  // and ind is LF
  p.cursor.background_erase = false;
  p.cursor.erase_characters = nullptr;
  p.wraps_at_margin = true;
  return p;
}

class Terminal {
 public:
  Terminal(int lines, int columns) : vterm_(vterm_new(lines, columns)) {
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
  }
  ~Terminal() { vterm_free(vterm_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Show(const std::string& bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  VTermScreenCell Cell(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position;
  }

 private:
  VTerm* vterm_;
  VTermScreen* screen_;
};

bool SameColour(VTermColor a, VTermColor b) { return vterm_color_is_equal(&a, &b); }

// As the cells show: a blank only its background (or, reversed, its
// foreground), and blink.
bool SameShow(const VTermScreenCell& a, const VTermScreenCell& b) {
  uint32_t ca = a.chars[0] ? a.chars[0] : ' ', cb = b.chars[0] ? b.chars[0] : ' ';
  if (ca != cb || a.attrs.blink != b.attrs.blink || a.attrs.reverse != b.attrs.reverse) return false;
  if (ca == ' ') return a.attrs.reverse ? a.attrs.bold == b.attrs.bold && SameColour(a.fg, b.fg) : SameColour(a.bg, b.bg);
  return a.attrs.bold == b.attrs.bold && SameColour(a.fg, b.fg) && SameColour(a.bg, b.bg);
}

struct Sink : OutputSink {
  void Write(std::string_view bytes) override { written += bytes; }
  std::string written;
};

class PaintedScreen : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    const Profile& p = GetParam();
    inks = BuildInks(p.mode, p.sgr);
    ASSERT_TRUE(inks.sgr.usable);
    CursorCodes codes = p.cursor;
    codes.rows = kRows;
    codes.columns = kColumns;
    painter.Setup(inks, codes);
    painter.SetGlyphs(glyphs);
    painter.SetLooks(p.mode, true);
    painter.SetTerminal(p.lines, p.columns, p.wraps_at_margin, p.origin_row, p.origin_column, 0);
    page.fill(MakeCell(' ', 0x07));
  }

  // Paints the page and a plain rendering of it (with the pointer's cell),
  // and compares what the two terminals show.
  void PaintAndCompare(const std::string& step, std::optional<PointerCell> pointer = {}) {
    const Profile& p = GetParam();
    painter.SetPage(page, pointer, std::nullopt);
    painter.Paint();
    painted.Show(std::exchange(sink.written, {}));
    Terminal plain(p.lines, p.columns);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        if (p.wraps_at_margin && row == kRows - 1 && column == kColumns - 1) continue;
        Cell cell = page[row * kColumns + column];
        unsigned char attribute = CellAttribute(cell);
        if (pointer && pointer->row == row + 1 && pointer->column == column + 1)
          attribute = PointerAttributeIn(p.mode, attribute);
        plain.Show(p.cursor.position(row, column) + inks.full[attribute] + glyphs[CellCode(cell)].bytes);
      }
    for (int row = 0; row < p.lines; ++row)
      for (int column = 0; column < p.columns; ++column)
        ASSERT_TRUE(SameShow(painted.Cell(row, column), plain.Cell(row, column)))
            << step << ": terminal row " << row << ", column " << column << " shows U+" << std::hex
            << painted.Cell(row, column).chars[0] << ", wanted U+" << plain.Cell(row, column).chars[0]
            << " (or the same in another look)";
  }

  void Text(int row, int column, const std::string& text, unsigned char attribute) {
    for (char c : text)
      if (column <= kColumns) page[(row - 1) * kColumns + column++ - 1] = MakeCell(static_cast<unsigned char>(c), attribute);
  }
  void Fill(int top, int left, int bottom, int right, unsigned char code, unsigned char attribute) {
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column) page[(row - 1) * kColumns + column - 1] = MakeCell(code, attribute);
  }

  CellInks inks;
  GlyphTable glyphs{Charset::Utf8, "", [](char32_t) { return true; }};
  Sink sink;
  PagePainter painter{sink};
  ScreenBlock page{};
  Terminal painted{GetParam().lines, GetParam().columns};
};

// A title-like page, then windows, bars, typing, blinking and bright cells,
// and cells at the margins, changed in random mixes.
TEST_P(PaintedScreen, ShowsEveryPageAndUpdateAsAPlainRenderingDoes) {
  Fill(1, 1, kRows, kColumns, ' ', 0x08);  // dark grey on black: blanks whose foreground is not seen
  Fill(3, 5, 23, 76, ' ', 0x40);
  Fill(3, 5, 3, 76, 196, 0x4C);
  Fill(23, 5, 23, 76, 205, 0x4F);
  Text(9, 12, "Velmora ver.1.1", 0x4F);
  Text(22, 28, "Press Any Key", 0xCE);  // blinking
  Text(25, 1, "01:29:23 AM", 0x0F);
  Text(25, 70, "12-26-2026", 0x0F);
  Fill(12, 70, 14, 80, 219, 0x1E);  // blocks to the right margin
  PaintAndCompare("the first page");

  std::mt19937 random(20261226);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  const unsigned char codes[] = {' ', ' ', 'a', 'Z', 196, 179, 219, 177, 0, 255};
  int typed = 40;  // the column of the field's cursor block
  for (int update = 0; update < 80; ++update) {
    unsigned char attribute = static_cast<unsigned char>(pick(4) == 0 ? pick(256) : 0x07 + pick(8) * 0x10);
    switch (pick(4)) {
      case 0: {  // a window
        int top = 1 + pick(kRows), left = 1 + pick(kColumns);
        Fill(top, left, std::min(kRows, top + pick(8)), std::min(kColumns, left + pick(40)), ' ', attribute);
        break;
      }
      case 1: {  // a bar moving down a menu
        int row = 5 + pick(15);
        Fill(row, 20, row, 60, ' ', 0x70);
        Text(row, 22, "Fill Out Application", 0x70);
        Fill(row - 1, 20, row - 1, 60, ' ', 0x1F);
        break;
      }
      case 2:  // a letter typed before the cursor block, or erased by Backspace
        if (pick(3) == 0 && typed > 40) {
          --typed;
          Text(10, typed, "\xdb", 0x0F);
          Text(10, typed + 1, " ", 0x0A);
        } else if (typed < 79) {
          Text(10, typed++, std::string(1, char('a' + pick(26))), 0x0A);
          Text(10, typed, "\xdb", 0x0F);
        }
        break;
      default:  // cells anywhere, the margins among them
        for (int k = 0; k < 12; ++k) {
          int row = pick(3) == 0 ? kRows : 1 + pick(kRows);
          int column = pick(3) == 0 ? (pick(2) ? kColumns : 1) : 1 + pick(kColumns);
          page[(row - 1) * kColumns + column - 1] =
              MakeCell(codes[pick(int(std::size(codes)))], static_cast<unsigned char>(pick(256)));
        }
    }
    std::optional<PointerCell> pointer;
    if (pick(3) == 0) pointer = PointerCell{1 + pick(kRows), 1 + pick(kColumns)};
    PaintAndCompare("update " + std::to_string(update), pointer);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Terminals, PaintedScreen,
                         ::testing::Values(Xterm(), Ansi(), Xterm(30, 100, 2, 10)),
                         [](const auto& info) {
                           return std::string(info.param.name == std::string("ansi") ? "Ansi" : "Xterm") +
                                  (info.param.columns > kColumns ? "Centred" : "");
                         });

// The cell writer alone, as the painter drives it.
class Writer : public ::testing::Test {
 protected:
  void Use(const Profile& p) {
    inks = BuildInks(p.mode, p.sgr);
    CursorCodes codes = p.cursor;
    codes.rows = kRows;
    codes.columns = kColumns;
    writer.Setup(inks, codes);
    writer.SetTerminal(kRows, kColumns, p.wraps_at_margin);
  }
  CellInks inks;
  CellWriter writer;
};

std::string Sgr(const std::string& parameters) { return "\x1b[" + parameters + "m"; }
std::string X(int pc_colour, bool background = false) {
  return (background ? "48;5;" : "38;5;") + std::to_string(Xterm256ForPcColor(pc_colour));
}
std::string A(int pc_colour, bool background = false) {
  return std::to_string((background ? 40 : 30) + (AnsiForPcColor(pc_colour) & 7));
}

// Each change of look is one sequence: the differences, or a reset and the
// whole look where that is shorter or the terminal cannot end an attribute;
// the first after nothing is known is all of sgr0.
TEST_F(Writer, EachPenChangeIsOneSequenceOfTheDifferencesOrAResetAndTheLook) {
  struct Case {
    const char* name;
    bool ansi;
    int from;  // -1: nothing known
    int to;
    std::string expected;
  };
  const Case cases[] = {
      {"xterm, from nothing: sgr0's charset, then its reset and the look", false, -1, 0x1E,
       "\x1b(B" + Sgr("0;" + X(14) + ";" + X(1, true))},
      {"xterm, the foreground", false, 0x07, 0x0F, Sgr(X(15))},
      {"xterm, the background", false, 0x07, 0x17, Sgr(X(1, true))},
      {"xterm, both colours", false, 0x07, 0x1E, Sgr(X(14) + ";" + X(1, true))},
      {"xterm, blink on", false, 0x07, 0x87, Sgr("5")},
      {"xterm, blink off, by 25", false, 0x87, 0x07, Sgr("25")},
      {"xterm, blink off and a colour", false, 0x87, 0x0F, Sgr("25;" + X(15))},
      {"xterm, into reverse video (a block as a blank)", false, 0x07, BlockInk(0x0C), Sgr("7;" + X(12))},
      {"ansi, from nothing: all of sgr0", true, -1, 0x07, Sgr("0;10;" + A(7) + ";" + A(0, true))},
      {"ansi, the background", true, 0x07, 0x47, Sgr(A(4, true))},
      {"ansi, bright by bold", true, 0x07, 0x0F, Sgr("1")},
      {"ansi, bright to another bright", true, 0x0F, 0x0C, Sgr(A(12))},
      {"ansi, bright to dark: only a reset ends bold, without the font's 10", true, 0x0F, 0x47,
       Sgr("0;" + A(7) + ";" + A(4, true))},
      {"ansi, blink and bright at once", true, 0x07, 0x8E, Sgr("5;1;" + A(14))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.ansi ? Ansi() : Xterm());
    Terminal terminal(kRows, kColumns);
    if (c.from >= 0) writer.Put(5, 10, c.from, "x");
    terminal.Show(writer.Take());
    writer.Put(5, 11, c.to, "y");
    std::string bytes = writer.Take();
    EXPECT_EQ(bytes, (c.from < 0 ? "\x1b[6;12H" : "") + c.expected + "y");
    // Replayed after the same "x", the cell shows as when put from a reset.
    Terminal plain(kRows, kColumns);
    plain.Show("\x1b[6;12H" + inks.full[c.to] + "y");
    terminal.Show(bytes);
    EXPECT_TRUE(SameShow(terminal.Cell(5, 11), plain.Cell(5, 11)));
  }
}

// Moves from the cell after an "x" put at row 5, column 10 (0-based), or at
// a margin; a glyph after the last column goes on to the next line's start
// by itself, anything else there moves afresh.
TEST_F(Writer, MovesAreTheShortestTheTerminalHasAndSafeAtTheMargins) {
  struct Case {
    const char* name;
    bool ansi;
    int from_row, from_column;  // where "x" was put
    int row, column;            // where "y" goes
    std::string expected;
  };
  const Case cases[] = {
      {"the next line's start: CR LF", false, 5, 10, 6, 0, "\r\n"},
      {"the line below, same column: LF", false, 5, 10, 6, 11, "\n"},
      {"three lines down: LFs", false, 5, 10, 8, 11, "\n\n\n"},
      {"six lines down: CUD", false, 5, 10, 11, 11, "\x1b[6B"},
      {"the line above", false, 5, 10, 4, 11, "\x1b[A"},
      {"three cells back: Backspaces", false, 5, 10, 5, 8, "\b\b\b"},
      {"one cell on", false, 5, 10, 5, 12, "\x1b[C"},
      {"far back to a line's start: CR", false, 5, 60, 5, 0, "\r"},
      {"on ansi three cells back: CUB, its cub1 being longer", true, 5, 10, 5, 8, "\x1b[3D"},
      {"on ansi the line below: LF", true, 5, 10, 6, 11, "\n"},
      {"after the last column, the next line's start: nothing", false, 5, 79, 6, 0, ""},
      {"on ansi too", true, 5, 79, 6, 0, ""},
      {"after the last column, anywhere else: absolute", false, 5, 79, 6, 3, "\x1b[7;4H"},
      {"after the last column of the last row: absolute", false, 24, 79, 0, 0, "\x1b[1;1H"},
      {"on the last row back to its start: CR, never a line feed", false, 24, 10, 24, 0, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.ansi ? Ansi() : Xterm());
    Terminal terminal(kRows, kColumns);
    writer.Put(c.from_row, c.from_column, 0x07, "x");
    terminal.Show(writer.Take());
    writer.Put(c.row, c.column, 0x07, "y");
    std::string bytes = writer.Take();
    EXPECT_EQ(bytes, c.expected + "y");
    terminal.Show(bytes);
    EXPECT_EQ(terminal.Cell(c.row, c.column).chars[0], uint32_t('y'));
    EXPECT_EQ(terminal.Cell(c.from_row, c.from_column).chars[0], uint32_t('x'));
  }
  // Where writing the bottom-right cell would scroll, it is left out.
  Use(Ansi());
  writer.Put(kRows - 1, kColumns - 1, 0x07, "x");
  EXPECT_EQ(writer.Take(), "");
}

}  // namespace
}  // namespace velmora::terminal

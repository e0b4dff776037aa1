// The benchmark's floor encoder: the bytes it picks for small screens, and
// that what it writes for velmora's real title, replayed into a terminal,
// shows that very screen.
#include "bench/floor_encoder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <vterm.h>

#include <filesystem>
#include <fstream>

namespace velmora::bench {
namespace {

namespace fs = std::filesystem;
using e2e::PtyTerminal;
using e2e::TerminalOptions;

// Colour indexes, -1 the default.
ScreenCell Look(int foreground, int background, bool bold = false, bool blink = false, bool reverse = false) {
  ScreenCell cell;
  auto colour = [](int index) {
    e2e::Colour c;
    c.is_default = index < 0;
    c.index = index;
    return c;
  };
  cell.foreground = colour(foreground);
  cell.background = colour(background);
  cell.bold = bold;
  cell.blink = blink;
  cell.reverse = reverse;
  return cell;
}

const ScreenCell kPlain = Look(-1, -1);

struct Text {
  int row, column;
  std::string text;  // ASCII
  ScreenCell look = kPlain;
};

// Starts from a blank screen and lays the texts over it in list order, a later one replacing cells
// of an earlier one. Rows and columns count from 0, so in 10 columns row 4, column 6 is cell 46.
// Each text must fit inside the screen.
Screen Draw(int rows, int columns, const std::vector<Text>& texts) {
  Screen screen = BlankScreen(rows, columns);
  for (const Text& text : texts)
    for (std::size_t k = 0; k < text.text.size(); ++k) {
      ScreenCell cell = text.look;
      cell.character = char32_t(text.text[k]);
      screen.cells[std::size_t(text.row * columns + text.column) + k] = cell;
    }
  return screen;
}

struct Case {
  const char* what;
  Screen before, after;
  std::string xterm, ansi;  // the bytes expected on each
};

TEST(FloorEncoder, PicksTheShortestMovesAndColourChangesForEachChangedCell) {
  const ScreenCell red_on_blue = Look(1, 4, true), green_on_blue = Look(2, 4, true);
  Screen lit = Draw(2, 8, {{0, 0, "abcdefgh"}});
  // Moves are weighed by bytes. In the 12-column row the gap of three cells after a is written as
  // blanks, since ESC [ 3 C takes four bytes; the five cells after b take the four-byte ESC [ 5 C.
  // Absolute moves count from 1, so row 4, column 6 becomes 5;7. The two expected strings part
  // where the terminals do: twelve blanks inside a row are the five bytes of ESC [ 12 X for xterm
  // but twelve blanks for ansi, and ansi drops bold with a reset that must name the colours again.
  const Case cases[] = {
      {"a run far from the cursor", Draw(5, 10, {}), Draw(5, 10, {{4, 6, "ab"}}), "\x1b[5;7Hab", "\x1b[5;7Hab"},
      {"a run near it", Draw(3, 8, {}), Draw(3, 8, {{1, 2, "ab"}}), "\n  ab", "\n  ab"},
      {"a short gap written again, a long one moved over", Draw(1, 12, {}),
       Draw(1, 12, {{0, 0, "a"}, {0, 4, "b"}, {0, 10, "c"}}), "a   b\x1b[5Cc", "a   b\x1b[5Cc"},
      {"down a row with CR LF or LF alone", Draw(3, 8, {}), Draw(3, 8, {{0, 0, "abc"}, {1, 0, "d"}, {2, 1, "e"}}),
       "abc\r\nd\ne", "abc\r\nd\ne"},
      {"back a column with Backspace where cub1 is one", Draw(2, 8, {}),
       Draw(2, 8, {{0, 4, "x"}, {1, 4, "y"}}), "\x1b[4Cx\n\by", "\x1b[4Cx\n\x1b[Dy"},
      {"colours and attributes as differences, or a reset where shorter or the only way", Draw(1, 8, {}),
       Draw(1, 8, {{0, 0, "a", red_on_blue}, {0, 1, "b", green_on_blue}, {0, 2, "c", Look(2, 4)}, {0, 3, "d"}}),
       "\x1b[1;31;44ma\x1b[32mb\x1b[22mc\x1b[md", "\x1b[1;31;44ma\x1b[32mb\x1b[0;32;44mc\x1b[md"},
      {"the end of a row erased only with bce", lit, Draw(2, 8, {{0, 0, "ab"}, {0, 2, "      ", Look(-1, 4)}}),
       "ab\x1b[44m\x1b[K", "ab\x1b[44m      "},
      {"past the last column: on into the next row, else an absolute move", Draw(2, 4, {{1, 0, "##", Look(1, -1)}}),
       Draw(2, 4, {{0, 0, "abcd"}, {1, 0, "##", Look(1, -1)}, {1, 2, "x"}}), "abcd\x1b[2;3Hx", "abcd\x1b[2;3Hx"},
      {"the wrap onto the next row's first cell", Draw(2, 4, {}), Draw(2, 4, {{0, 0, "abcd"}, {1, 0, "e"}, {1, 2, "f"}}),
       "abcde f", "abcde f"},
      {"a blank whose hidden foreground alone differs left as it is", Draw(2, 8, {{0, 2, "   ", Look(1, -1, true)}}),
       Draw(2, 8, {}), "", ""},
      {"a reversed blank shows its foreground", Draw(2, 8, {{0, 0, " ", Look(1, -1, false, false, true)}}),
       Draw(2, 8, {{0, 0, " ", Look(2, -1, false, false, true)}}), "\x1b[7;32m ", "\x1b[7;32m "},
      {"a blank written in the pen at hand when its background is the pen's", Draw(2, 8, {}),
       Draw(2, 8, {{0, 0, "a", Look(1, 4)}, {0, 1, " ", Look(-1, 4)}, {0, 2, "b", Look(1, 4)}}), "\x1b[31;44ma b",
       "\x1b[31;44ma b"},
      {"a run of blanks inside a row erased where shorter", Draw(2, 20, {{0, 0, "abcdefghijklmnopqrst"}}),
       Draw(2, 20, {{0, 0, "ab"}, {0, 14, "opqrst"}}), "ab\x1b[12X", "ab            "},
      {"the end of a row erased and its few cells written again", Draw(2, 20, {{0, 0, "abcdefghijklmnopqrst"}}),
       Draw(2, 20, {{0, 10, "x"}}), "\x1b[K\x1b[10Cx", "          x         "},
      {"an erase after the last column comes after a glyph: only a glyph takes the wrap",
       Draw(3, 8, {{1, 0, "stuvwxyz"}}), Draw(3, 8, {{0, 0, "abcdefgh"}}), "abcdefgh \x1b[K",
       "abcdefgh        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen after = c.after;
    // Without a cursor to reach, the encoding ends at its last changed cell; otherwise a closing
    // move could be part of the bytes. The table's entry is const, hence the copy.
    after.cursor.reset();
    EXPECT_EQ(EncodeFloor(c.before, after, XtermTraits(Charset::Utf8)).bytes, c.xterm);
    EXPECT_EQ(EncodeFloor(c.before, after, AnsiTraits()).bytes, c.ansi);
  }
}

// An update starts from the cursor and the pen the terminal has, and ends
// with the cursor where the program left it.
TEST(FloorEncoder, StartsFromTheTerminalsCursorAndPenAndEndsAtTheCursor) {
  Screen before = Draw(2, 8, {{0, 0, "ab", Look(1, -1, true)}});
  before.cursor = std::pair{0, 2};
  before.pen = Look(1, -1, true);
  Screen after = Draw(2, 8, {{0, 0, "abc", Look(1, -1, true)}});
  after.cursor = std::pair{1, 0};
  FloorEncoding floor = EncodeFloor(before, after, XtermTraits(Charset::Utf8));
  EXPECT_EQ(floor.bytes, "c\r\n");
  EXPECT_EQ(floor.sgr_sequences, 0u);
  // From column 3 of row 0 to the start of row 1 is CR plus LF, the only move in the encoding.
  EXPECT_EQ(floor.move_bytes, 2u);
}

TEST(FloorEncoder, WritesGlyphsInTheCharsetAndRefusesCellsTheTerminalCannotShow) {
  EXPECT_EQ(GlyphBytes(U'\u2588', Charset::Utf8), "\xe2\x96\x88");
  EXPECT_EQ(GlyphBytes(U'\u2588', Charset::Cp437), "\xdb");
  EXPECT_EQ(GlyphBytes(U'\u2302', Charset::Cp437), "\x7f");
  // An empty result means the charset has no byte that can be written for the character. Code 1 is
  // still usable, code 9 is not, because it would act as a tab.
  EXPECT_EQ(GlyphBytes(U'\u263a', Charset::Cp437), "\x01");
  EXPECT_EQ(GlyphBytes(U'\u25cb', Charset::Cp437), "") << "code 9 is a tab";
  EXPECT_EQ(GlyphBytes(U'\u20ac', Charset::Cp437), "");

  Screen blank = Draw(2, 4, {});
  Screen bright = Draw(2, 4, {{0, 0, "a", Look(9, 100)}});
  bright.cursor.reset();
  EXPECT_EQ(EncodeFloor(blank, bright, XtermTraits(Charset::Utf8)).bytes, "\x1b[91;48;5;100ma");
  EXPECT_THROW(EncodeFloor(blank, bright, AnsiTraits()), std::invalid_argument);
  // Row 1, column 3 is the last cell of the screen. A terminal that wraps as soon as the last
  // column is filled would scroll here, so the outcome depends on the traits: xterm gets plain
  // bytes, ansi an exception.
  Screen corner = Draw(2, 4, {{1, 3, "z"}});
  corner.cursor.reset();
  EXPECT_EQ(EncodeFloor(blank, corner, XtermTraits(Charset::Cp437)).bytes, "\n   z");
  EXPECT_THROW(EncodeFloor(blank, corner, AnsiTraits()), std::invalid_argument);
  Screen euro = blank;
  euro.cells[0].character = U'\u20ac';
  EXPECT_THROW(EncodeFloor(blank, euro, XtermTraits(Charset::Cp437)), std::invalid_argument);
}

// Owns a fresh directory for one test and deletes it with its contents at the end of the scope.
// The tests declare it before their terminals, so it is destroyed after them.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the path is taken
    // from the pattern only afterwards.
    std::string pattern = (fs::temp_directory_path() / "velmora-floor-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    path = pattern;
  }
  ~ScratchDirectory() { fs::remove_all(path); }
  fs::path path;
};

// A terminal that shows the bytes it is given as they are, through a shell
// in raw mode; a file each time.
class Replay {
 public:
  // Raw mode keeps the terminal line from rewriting newlines in the replayed bytes, and no echo
  // keeps the file names off the screen. The printed ESC [ H is three bytes and comes after stty,
  // so once three bytes have arrived the settings are in force. The loop then reads one path per
  // line and copies that file to the terminal.
  Replay(const TerminalOptions& options, const fs::path& directory)
      : directory_(directory),
        terminal_({"/bin/sh", "-c", "stty raw -echo && printf '\\033[H' && while IFS= read -r f; do cat \"$f\"; done"},
                  options) {
    ready_ = terminal_.WaitFor([&] { return terminal_.bytes_written() >= 3; });
  }
  // True once every byte has arrived unchanged.
  bool Show(const std::string& bytes) {
    fs::path file = directory_ / ("replay" + std::to_string(++files_));
    // The temporary stream is closed at the end of this statement, so the whole file is written
    // out before the shell hears its name.
    std::ofstream(file, std::ios::binary) << bytes;
    std::size_t from = terminal_.bytes_written();
    terminal_.Send(file.string() + "\n");
    // Waiting for the count alone would accept changed bytes, hence the comparison of the
    // transcript from the point before sending; surplus bytes make it fail too. If the shell never
    // got ready, the result is false.
    return ready_ && terminal_.WaitFor([&] { return terminal_.bytes_written() >= from + bytes.size(); }) &&
           terminal_.transcript().substr(from) == bytes;
  }
  const PtyTerminal& terminal() const { return terminal_; }

 private:
  fs::path directory_;
  PtyTerminal terminal_;
  bool ready_ = false;
  int files_ = 0;
};

void ExpectSameScreen(const PtyTerminal& replay, const PtyTerminal& velmora, const Screen& shown) {
  if (shown.cursor) {
    EXPECT_EQ(replay.CursorPosition(), velmora.CursorPosition());
  }
  // Counts every differing cell but reports just the first five, so a shifted screen of 25 by 80
  // does not print up to 2000 failures.
  int differences = 0;
  for (int row = 1; row <= velmora.rows(); ++row)
    for (int column = 1; column <= velmora.columns(); ++column)
      if (!SameShow(replay.Cell(row, column), velmora.Cell(row, column)) && ++differences <= 5)
        ADD_FAILURE() << "row " << row << ", column " << column << " differs";
  EXPECT_EQ(differences, 0);
}

TerminalOptions InScratch(const ScratchDirectory& scratch, const char* term, bool cp437) {
  TerminalOptions options;
  options.environment["TERM"] = term;
  options.cp437 = cp437;
  options.directory = scratch.path.string();
  return options;
}

// The title counts as shown once the prompt is there and the clock on row 25 has its AM or PM;
// either alone could be a screen half drawn.
bool TitleShown(const PtyTerminal& velmora) {
  std::string clock = velmora.RowText(25);
  return velmora.ScreenContains("Press Any Key to Continue") &&
         (clock.find(" AM") != std::string::npos || clock.find(" PM") != std::string::npos);
}

// velmora's title in each terminal of the benchmark; its floor, replayed
// into a fresh terminal of the same kind, shows every cell and the cursor
// as velmora's output did.
TEST(FloorEncoder, ReplayedShowsVelmorasTitleCellForCell) {
  struct Terminal {
    const char* term;
    bool cp437;
    std::vector<std::string> arguments;
    TerminalTraits traits;
  };
  const Terminal terminals[] = {
      {"xterm-256color", false, {}, XtermTraits(Charset::Utf8)},
      {"xterm-256color", true, {"--charset=cp437"}, XtermTraits(Charset::Cp437)},
      {"ansi", true, {}, AnsiTraits()},
  };
  ScratchDirectory scratch;
  for (const Terminal& terminal : terminals) {
    SCOPED_TRACE(std::string(terminal.term) + (terminal.cp437 ? ", CP437" : ", UTF-8"));
    TerminalOptions options = InScratch(scratch, terminal.term, terminal.cp437);
    std::vector<std::string> command{VELMORA_BINARY};
    command.insert(command.end(), terminal.arguments.begin(), terminal.arguments.end());
    PtyTerminal velmora(command, options);
    ASSERT_TRUE(velmora.WaitFor([&] { return TitleShown(velmora); }));
    velmora.WaitForQuiet(e2e::Milliseconds(100));
    Screen shown = ReadScreen(velmora);
    // A fresh terminal is blank, so the floor is computed from a blank screen. Traits and options
    // come from the same table entry, which keeps the bytes and the terminal in one charset.
    FloorEncoding floor = EncodeFloor(BlankScreen(25, 80), shown, terminal.traits);
    // Guards against a trivial pass, since two blank screens would agree as well.
    EXPECT_GT(floor.sgr_sequences, 10u);
    Replay replay(options, scratch.path);
    ASSERT_TRUE(replay.Show(floor.bytes));
    ExpectSameScreen(replay.terminal(), velmora, shown);
  }
}

// An update's floor starts from the replaying terminal's own cursor and pen:
// a menu bar move after the floor of the menu.
TEST(FloorEncoder, ReplayedAfterTheScreenBeforeShowsAnUpdate) {
  ScratchDirectory scratch;
  TerminalOptions options = InScratch(scratch, "xterm-256color", false);
  TerminalTraits traits = XtermTraits(Charset::Utf8);
  PtyTerminal velmora({VELMORA_BINARY}, options);
  ASSERT_TRUE(velmora.WaitFor([&] { return TitleShown(velmora); }));
  // Presses Space until the menu is up, five times at most; the assertion after the loop reports a
  // menu that never came.
  for (int key = 0; key < 5 && !velmora.ScreenContains("Fill Out Application"); ++key) {
    velmora.Send(" ");
    velmora.WaitForQuiet(e2e::Milliseconds(100));
  }
  ASSERT_TRUE(velmora.ScreenContains("Fill Out Application"));
  Screen menu = ReadScreen(velmora);
  Replay replay(options, scratch.path);
  ASSERT_TRUE(replay.Show(EncodeFloor(BlankScreen(25, 80), menu, traits).bytes));

  std::size_t sent = velmora.bytes_written();
  velmora.SendKey(VTERM_KEY_DOWN);
  // Waits for a first byte beyond the count taken before the key; a quiet spell alone could be the
  // one before velmora reacts.
  ASSERT_TRUE(velmora.WaitFor([&] { return velmora.bytes_written() > sent; }));
  velmora.WaitForQuiet(e2e::Milliseconds(100));
  Screen moved = ReadScreen(velmora);
  FloorEncoding update = EncodeFloor(ReadScreen(replay.terminal()), moved, traits);
  EXPECT_GT(update.bytes.size(), 0u);
  EXPECT_LT(update.bytes.size(), 1000u) << "only the bar's cells";
  ASSERT_TRUE(replay.Show(update.bytes));
  ExpectSameScreen(replay.terminal(), velmora, moved);
}

}  // namespace
}  // namespace velmora::bench

// The velmora binary in terminals unlike the 80 x 25 xterm: code-page-437
// terminals, a window of 10000 x 10000 cells, GNU screen; and mouse
// reporting, which the terminal's own text selection needs off.
#include <gtest/gtest.h>
#include <vterm.h>

#include <unistd.h>

#include <fstream>
#include <tuple>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {
namespace {

class VelmoraTerminals : public VelmoraSession {
 protected:
  void StartUnemulated(int rows, int columns) {
    TerminalOptions options = Options(rows, columns);
    options.emulate = false;
    terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
  }
  // Output that has arrived since `from` holds the text.
  bool WrittenSince(std::size_t from, const std::string& text) {
    return terminal->WaitFor([&] { return terminal->transcript().find(text, from) != std::string::npos; });
  }
  static constexpr long kMemoryLimitKb = 64 * 1024;
};

// Every glyph as its one byte, read back as a CP437 terminal shows it. The
// page costs fewer bytes than in UTF-8, where each box character takes three.
TEST_F(VelmoraTerminals, SpeaksCodePage437WhenAskedOrToAPcAnsiTerminal) {
  auto start = [&](std::vector<std::string> command, std::string term, bool cp437 = true) {
    TerminalOptions options = Options();
    options.cp437 = cp437;
    options.environment["TERM"] = term;
    terminal.emplace(command, options);
  };
  auto title_bytes = [&] {
    EXPECT_TRUE(Shows("Press Any Key to Continue"));
    return terminal->bytes_written();
  };
  // Rows 1-24 of the form's first page (row 25 holds the clock).
  auto form_page = [&] {
    EXPECT_TRUE(PassTitleScreen());
    terminal->Send("\r");
    EXPECT_TRUE(Shows("First Name"));
    std::string rows;
    for (int row = 1; row <= 24; ++row) rows += terminal->RowText(row) + "\n";
    return rows;
  };
  start({VELMORA_BINARY, "--charset=utf-8"}, "xterm-256color", false);
  std::size_t utf8_bytes = title_bytes();
  std::string utf8_page = form_page();
  ASSERT_NE(utf8_page.find("█"), std::string::npos) << utf8_page;

  for (const char* term : {"xterm-256color", "pcansi"}) {
    SCOPED_TRACE(term);
    start(term == std::string("pcansi") ? std::vector<std::string>{VELMORA_BINARY}
                                        : std::vector<std::string>{VELMORA_BINARY, "--charset=cp437"},
          term);
    EXPECT_LT(title_bytes(), utf8_bytes);
    EXPECT_EQ(form_page(), utf8_page);
    EXPECT_EQ(terminal->transcript().find("\xe2\x95"), std::string::npos) << "UTF-8 box drawing sent";
  }
}

// Outside UTF-8 the frames come from the terminal's line-drawing set. xterm's
// has no block: a block is a blank in its own colour, so the field bars are
// blanks in the bars' black, which keeps the masks drawn on them readable,
// and the cursor block is bright white, in 256, 16 and 8 colours (bold makes
// it bright there). Without colours the cursor block is reverse video.
TEST_F(VelmoraTerminals, DrawsFramesFromTheLineDrawingSetAndBarsAsBlanksOutsideUtf8) {
  using Rgb = std::tuple<int, int, int>;
  auto shown = [](const ScreenCell& cell) {
    Colour colour = ShownBackground(cell);
    return Rgb{colour.red, colour.green, colour.blue};
  };
  for (const char* term : {"xterm-256color", "xterm-16color", "xterm", "vt100"}) {
    SCOPED_TRACE(term);
    bool coloured = term != std::string("vt100");
    TerminalOptions options = Options();
    options.environment["LANG"] = "C";
    options.environment["TERM"] = term;
    terminal.emplace(std::vector<std::string>{VELMORA_BINARY}, options);
    ASSERT_TRUE(PassTitleScreen());
    terminal->Send("\r");
    ASSERT_TRUE(Shows("First Name"));
    EXPECT_TRUE(terminal->RowText(3).starts_with("    ┌───")) << terminal->ScreenText();
    EXPECT_EQ(terminal->RowText(15), "    │ │                            Birth Date │ ##/##/##                   │");
    for (int column : {57, 60, 73}) {
      ScreenCell bar = terminal->Cell(15, column);
      EXPECT_EQ(bar.character, U' ') << column;
      if (coloured)
        EXPECT_EQ(shown(bar), (Rgb{0, 0, 0})) << column;
      else
        EXPECT_FALSE(bar.reverse) << column;
    }
    ScreenCell cursor_block = terminal->Cell(10, 49);
    EXPECT_EQ(cursor_block.character, U' ');
    if (coloured)
      EXPECT_EQ(shown(cursor_block), (Rgb{255, 255, 255}));
    else
      EXPECT_TRUE(cursor_block.reverse && cursor_block.bold);
  }
}

// In tmux (which says TERM=screen) with LANG=C: frames, bars and the cursor
// block from its line-drawing set, which has the block, read back through
// tmux into a UTF-8 terminal.
TEST_F(VelmoraTerminals, DrawsWithTmuxsLineDrawingSetUnderLangC) {
  TerminalOptions options = Options();
  options.environment["TMUX_TMPDIR"] = directory.string();
  // tmux runs the command through SHELL, else the account's shell, which
  // for a build user may be nologin.
  options.environment["SHELL"] = "/bin/sh";
  std::string inner = std::string("env LANG=C ") + VELMORA_BINARY;
  terminal.emplace(std::vector<std::string>{"tmux", "-f", "/dev/null", "new-session", inner}, options);
  ASSERT_TRUE(PassTitleScreen());
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  EXPECT_TRUE(terminal->RowText(3).starts_with("    ┌───")) << terminal->ScreenText();
  // tmux shows the line-drawing block as ▮.
  EXPECT_EQ(terminal->RowText(15), "    │ │                            Birth Date │ ##/##/##▮▮▮▮▮▮▮▮▮▮▮▮▮▮▮▮▮  │");
  EXPECT_EQ(terminal->Cell(10, 49).character, U'▮');

  terminal->Send("\x1b");
  ASSERT_TRUE(Shows("CAUTION: Each time you enter Fill Out App."));
  terminal->SendKey(VTERM_KEY_UP);  // to Quit Velmora
  terminal->Send("\r");
  ASSERT_TRUE(Shows("Press ESC to exit"));
  terminal->Send("\x1b");
  auto status = terminal->WaitExit();  // the session ends with the program
  ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
  EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
}

// The terminal's cursor, hidden, stands where the user works, for screen
// readers: on the cursor block behind the typed text, on the list's bar.
TEST_F(VelmoraTerminals, TheHiddenCursorFollowsTheCursorBlockAndTheBar) {
  Start();
  ASSERT_TRUE(PassTitleScreen());
  EXPECT_EQ(terminal->CursorPosition(), std::pair(13, 26)) << "the main menu's bar";
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  Field("Jo", false);
  ASSERT_TRUE(Shows("Jo"));
  EXPECT_EQ(terminal->CursorPosition(), std::pair(10, 51));
  EXPECT_FALSE(terminal->Modes().cursor_visible);
  for (int field = 1; field < 20; ++field) terminal->SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(Shows("What Front End Mailer do you use?"));
  terminal->SendKey(VTERM_KEY_DOWN);
  EXPECT_TRUE(terminal->WaitFor([&] { return terminal->CursorPosition() == std::pair(8, 22); }))
      << terminal->CursorPosition().first << "," << terminal->CursorPosition().second;
}

// Memory and work follow the 80 x 25 page, not the window: the title comes
// and the process stays far below 64 MB, from the start and after a resize.
TEST_F(VelmoraTerminals, AHugeWindowCostsNoMoreThanThePage) {
  StartUnemulated(10000, 10000);
  ASSERT_TRUE(WrittenSince(0, "Press Any Key to Continue"));
  long at_start = PeakMemoryKb(terminal->pid());
  EXPECT_GT(at_start, 0);
  EXPECT_LT(at_start, kMemoryLimitKb);

  StartUnemulated(25, 80);
  ASSERT_TRUE(WrittenSince(0, "Press Any Key to Continue"));
  std::size_t before = terminal->bytes_written();
  terminal->Resize(10000, 10000);
  ASSERT_TRUE(WrittenSince(before, "Press Any Key to Continue"));
  before = terminal->bytes_written();
  terminal->Send(" ");
  ASSERT_TRUE(WrittenSince(before, "Welcome to the Velmora test network"));
  long after_resize = PeakMemoryKb(terminal->pid());
  EXPECT_GT(after_resize, 0);
  EXPECT_LT(after_resize, kMemoryLimitKb);
}

// On in the menus, the mailer list and the key-or-click waits after the
// first list; off on the first title pages and in the form's fields.
TEST_F(VelmoraTerminals, ReportsTheMouseOnlyWhileSomethingTakesClicks) {
  Start();
  auto mouse_reported = [&](bool on) {
    return terminal->WaitFor([&] { return (terminal->Modes().mouse != 0) == on; });
  };
  ASSERT_TRUE(Shows("Press Any Key to Continue"));
  EXPECT_EQ(terminal->Modes().mouse, 0);
  ASSERT_TRUE(PassTitleScreen());
  EXPECT_TRUE(mouse_reported(true)) << "main menu";
  terminal->Send("\r");
  ASSERT_TRUE(Shows("First Name"));
  EXPECT_TRUE(mouse_reported(false)) << "field 1";
  for (int field = 1; field < 20; ++field) terminal->SendKey(VTERM_KEY_DOWN);
  ASSERT_TRUE(Shows("What Front End Mailer do you use?"));
  EXPECT_TRUE(mouse_reported(true)) << "mailer list";
  terminal->SendMouse(0, 7, 30, true);  // the first mailer, highlighted: chosen
  terminal->SendMouse(0, 7, 30, false);
  ASSERT_TRUE(terminal->WaitFor([&] { return !terminal->ScreenContains("What Front End Mailer"); }))
      << terminal->ScreenText();
  EXPECT_TRUE(mouse_reported(false)) << "field 20";
  EXPECT_TRUE(terminal->ScreenContains("XA")) << terminal->ScreenText();
}

// Inside GNU screen (Debian's), which with mouse reporting on holds a lone
// Esc until the next key: the mouse stays off there, and one Esc each ends
// the form, the main menu and the quit screen. So too when screen was started
// from a tmux shell, whose TMUX it passes on (the tmux server is then an
// outer ancestor: this test process stands for it).
TEST_F(VelmoraTerminals, OneEscActsInsideGnuScreen) {
  fs::path sockets = directory / "screen-sockets";
  fs::create_directory(sockets);
  fs::permissions(sockets, fs::perms::owner_all, fs::perm_options::replace);
  // Without this, screen outlives a failed run, detached with velmora in it.
  fs::path screenrc = directory / "screenrc";
  std::ofstream(screenrc) << "autodetach off\n";
  std::string outer_tmux = "/tmp/tmux-0/default," + std::to_string(getpid()) + ",0";
  for (std::string tmux : {std::string(), outer_tmux}) {
    SCOPED_TRACE("TMUX=" + tmux);
    TerminalOptions options = Options();
    options.environment["SCREENDIR"] = sockets.string();
    if (!tmux.empty()) options.environment["TMUX"] = tmux;
    terminal.emplace(std::vector<std::string>{"screen", "-c", screenrc.string(), "-T", "screen", VELMORA_BINARY},
                     options);
    ASSERT_TRUE(PassTitleScreen());
    EXPECT_EQ(terminal->Modes().mouse, 0);
    // The bar to Quit Velmora; one Esc, with no key after it, cancels the
    // menu, which opens again on its first item.
    auto bar_on = [&](int row) {
      return ShownBackground(terminal->Cell(row, 30)).index != ShownBackground(terminal->Cell(14, 30)).index;
    };
    terminal->SendKey(VTERM_KEY_UP);
    ASSERT_TRUE(terminal->WaitFor([&] { return bar_on(15); })) << terminal->ScreenText();
    terminal->Send("\x1b");
    ASSERT_TRUE(terminal->WaitFor([&] { return bar_on(13); })) << terminal->ScreenText();
    terminal->Send("\r");
    ASSERT_TRUE(Shows("First Name"));
    Field("John", false);
    ASSERT_TRUE(Shows("John"));
    terminal->Send("\x1b");
    ASSERT_TRUE(Shows("CAUTION: Each time you enter Fill Out App."));
    EXPECT_FALSE(terminal->ScreenContains("First Name"));
    EXPECT_EQ(terminal->Modes().mouse, 0);

    terminal->SendKey(VTERM_KEY_UP);
    terminal->Send("\r");
    ASSERT_TRUE(Shows("Press ESC to exit"));
    terminal->Send("\x1b");
    // screen ends with the program, clearing its window: "Bye!" may be gone
    // before it is seen, but not from what the terminal was sent.
    auto status = terminal->WaitExit();
    ASSERT_TRUE(status.has_value()) << terminal->ScreenText();
    EXPECT_TRUE(status->exited && status->code == 0) << Describe(*status);
    EXPECT_NE(terminal->transcript().find("Bye!"), std::string::npos);
  }
}

}  // namespace
}  // namespace velmora::e2e

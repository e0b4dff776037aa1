/*
 * Paints a framed red panel, shows the credits in it, then pages through the network information
 * text in the same inner box, waiting for a key or click between steps. DrawPanel fixes the
 * geometry that the other functions rely on through the interior constants. The text is read only
 * after the credits are dismissed, and a missing file is created on the way. The screen is left
 * cleared.
 */
#include "velmora/title_screen.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "toolkit/merrik.h"
#include "velmora/failure_handling.h"
#include "velmora/network_info.h"

namespace velmora {

namespace {

// Code page 437 box characters.
const std::string kTopLeft = "\xDA", kTopRight = "\xBF", kBottomLeft = "\xC0",
                  kBottomRight = "\xD9", kSide = "\xB3";

// The length must not be negative: the cast to size_t would turn it into a huge one.
std::string Edge(int length) { return std::string(size_t(length), '\xC4'); }
std::string Blanks(int length) { return std::string(size_t(length), ' '); }

constexpr int kLit = 12, kShaded = 0, kPanel = 4;  // light red, black, on red
constexpr int kInteriorTop = 6, kInteriorBottom = 20, kInteriorLeft = 12;
constexpr int kPageLines = kInteriorBottom - kInteriorTop + 1;
// Each packs background * 16 + foreground: 79 is 4 * 16 + 15, and 68 is red on red.
constexpr int kFirstLineAttribute = 79, kLineAttribute = 71, kBlankAttribute = 68;

const char* const kCreditLines[] = {
    "Velmora ver.1.1",
    "The application to join a mail network of BBSes",
    "Written by the Velmora developers",
    "Made by the Velmora project",
    "Velmora is free software under the MIT License",
};
constexpr int kFirstCreditRow = 9;

// The raised red panel with its sunken inner box: lit top and right edges,
// shaded left and bottom edges.
void DrawPanel() {
  // Every row starts at column 5 and is 72 columns wide, so a change to one part must be balanced
  // in the same row. Row 22, for example, is 1 + 22 + 25 + 23 + 1. The inner side falls on column
  // 11, which puts the interior at 12 to 67.
  auto row_start = [](int row, int foreground) {
    MoveCursor(row, 5);
    SetColor(foreground, kPanel);
  };
  row_start(3, kLit);
  PrintLine(kTopLeft + Edge(70) + kTopRight);

  row_start(4, kShaded);
  PrintText(kSide + Blanks(70));
  SetColor(kLit, kPanel);
  PrintLine(kSide);

  row_start(5, kShaded);
  PrintText(kSide);
  SetColor(kLit, kPanel);
  PrintLine(Blanks(5) + kTopLeft + Edge(56) + kTopRight + Blanks(7) + kSide);

  for (int row = kInteriorTop; row <= kInteriorBottom; ++row) {
    row_start(row, kShaded);
    PrintText(kSide + Blanks(5) + kSide + Blanks(56));
    SetColor(kLit, kPanel);
    PrintLine(kSide + Blanks(7) + kSide);
  }

  row_start(21, kShaded);
  PrintText(kSide + Blanks(5) + kBottomLeft + Edge(56) + kBottomRight + Blanks(7));
  SetColor(kLit, kPanel);
  PrintLine(kSide);

  row_start(22, kShaded);
  PrintText(kSide + Blanks(22));
  SetColor(kLit, kPanel);
  PrintLine("Press Any Key to Continue" + Blanks(23) + kSide);

  row_start(23, kShaded);
  PrintLine(kBottomLeft + Edge(70) + kBottomRight);
}

void BlankInterior() {
  int status = 0;
  for (int row = kInteriorTop; row <= kInteriorBottom; ++row)
    PrintAt(Blanks(56), row, kInteriorLeft, kBlankAttribute, status);
}

// Reads the text; a missing file is created with the notice line and read
// again, unless the program is already recovering from a failure.
std::vector<std::string> ReadWithRepair() {
  // Armed before the first read, so that CatchFailure can take the failure up.
  ArmFailureHandler(FailureHandler::MissingFileRepair);
  for (;;) {
    try {
      return ReadNetworkInfo();
    } catch (const RuntimeFailure& failure) {
      if (failure.number() != kFileNotFound || !CatchFailure(FailureHandler::MissingFileRepair))
        throw;
    }
    // Runs outside the try, so a failure to create the file goes to the caller instead of starting
    // another round.
    CreateNetworkInfo();
    // Reached only once the file is created; the loop then reads it again.
    EndRecovery();
  }
}

// Pages of 15 lines, forward only, each ended by a key (or a click).
void ShowPages(const std::vector<std::string>& lines) {
  // With no lines the credits are still cleared and a key awaited.
  if (lines.empty()) {
    BlankInterior();
    WaitKeyOrClick();
    return;
  }
  int row = kInteriorTop, on_page = 0, status = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    PrintAt(lines[k], row, kInteriorLeft, k == 0 ? kFirstLineAttribute : kLineAttribute, status);
    ++row;
    if (++on_page == kPageLines) {
      WaitKeyOrClick();
      // Without this a shorter next page would keep old lines below it: of 20 lines, the last 5
      // fill only rows 6 to 10.
      BlankInterior();
      row = kInteriorTop;
      on_page = 0;
    }
    if (k + 1 == lines.size()) WaitKeyOrClick();
  }
}

}  // namespace

void TitleScreen() {
  std::string title = "Velmora ver.1.1";
  int foreground = 12, background = 0, where = 0;
  ShowMessageLine(title, foreground, background, where);
  DrawPanel();
  int status = 0, row = kFirstCreditRow;
  for (const char* line : kCreditLines)
    PrintAt(line, row++, kInteriorLeft, kFirstLineAttribute, status);
  WaitKeyOrClick();

  ShowPages(ReadWithRepair());

  // DrawPanel sets black on red last, so the colour is put back before the clear.
  SetColor(7, 0);
  ClearScreen();
}

}  // namespace velmora

// A pop-up list on the terminal device, for the end-to-end test: five items
// at "5:10". The choice is shown on row 20 and becomes the exit status (100
// after a cancel); 'q' then ends the program.
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/e2e/terminal_demo.h"
#include "toolkit/poplist.h"

namespace {

int RunList() {
  std::string title = "Protocols", position = "5:10";
  std::vector<std::string> items = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", ""};
  int visible = 5, count = 5, foreground = 15, background = 1, title_foreground = 14;
  int title_background = 1, shadow = 1, selection = 1, cancelled = 0;
  velmora::POPLIST(title, visible, count, items, foreground, background, title_foreground,
                   title_background, position, shadow, selection, cancelled);
  std::string shown = cancelled != 0 ? "cancelled" : "chosen " + std::to_string(selection) + " " +
                                                          items[selection - 1];
  int status = 0;
  velmora::PrintAt(shown, 20, 10, 0x07, status);
  while (velmora::ReadKey() != "q") {
  }
  return cancelled != 0 ? 100 : selection;
}

}  // namespace

int main() { return velmora::e2e::RunOnTerminal("poplist_demo", RunList); }

// A small ncurses program the harness's own tests run: it shows known glyphs,
// colours and attributes, its size, its working directory and every key or
// mouse event it reads. 'q' ends it properly; anything that kills it leaves
// the terminal as ncurses set it up.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

namespace {

void ShowSize() {
  mvprintw(0, 0, "probe %d x %d", LINES, COLS);
  clrtoeol();
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  keypad(stdscr, TRUE);
  curs_set(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED, nullptr);
  mouseinterval(0);
  start_color();
  init_pair(1, 130, 19);

  ShowSize();
  attron(COLOR_PAIR(1));
  mvaddwstr(1, 0, L"┌▲▼☺");
  attroff(COLOR_PAIR(1));
  attron(A_BOLD);
  addstr("B");
  attroff(A_BOLD);
  attron(A_BLINK);
  addstr("K");
  attroff(A_BLINK);
  attron(A_REVERSE);
  addstr("R");
  attroff(A_REVERSE);
  char directory[256] = "?";
  if (getcwd(directory, sizeof directory) == nullptr) directory[0] = '?';
  const char* term = std::getenv("TERM");
  // The directory may fill four rows; TERM comes below them.
  mvprintw(4, 0, "cwd %s", directory);
  mvprintw(8, 0, "TERM %s", term != nullptr ? term : "-");
  refresh();

  while (true) {
    int key = getch();
    if (key == 'q') break;
    if (key == KEY_RESIZE) {
      ShowSize();
    } else if (key == KEY_MOUSE) {
      MEVENT event;
      if (getmouse(&event) == OK) mvprintw(3, 0, "mouse %d %d", event.y + 1, event.x + 1);
      clrtoeol();
    } else {
      mvprintw(2, 0, "key %s", keyname(key));
      clrtoeol();
    }
    refresh();
  }
  endwin();
  return 0;
}

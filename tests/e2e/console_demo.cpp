// The console layer on the terminal device, for the end-to-end test and the
// benchmark: a few glyphs and colours at known places, then each key result
// shown as its character codes. 'q' ends it normally. With --fill, rows
// 11-24 also hold a framed form-like panel, so the benchmark sees a full page.
#include <string>

#include "console/console.h"
#include "tests/e2e/terminal_demo.h"

namespace {

void ShowPage() {
  using velmora::PrintAt;
  int status = 0;
  // Row 1 stays blank, so a terminal of 24 rows shows page rows 2-25.
  PrintAt("row 2", 2, 1, 0x07, status);
  PrintAt("\xDA\x1E\x1F\x01", 3, 5, 0x07, status);  // corner, up and down triangles, smiley
  PrintAt("brown on blue", 5, 5, 0x16, status);
  PrintAt("white on red", 6, 5, 0x4F, status);
  PrintAt("Press keys; q ends.", 8, 5, 0x07, status);
  PrintAt("row 25", 25, 1, 0x07, status);
}

void ShowPanel() {
  using velmora::PrintAt;
  int status = 0;
  std::string top = "\xC9" + std::string(70, '\xCD') + "\xBB";
  std::string bottom = "\xC8" + std::string(70, '\xCD') + "\xBC";
  PrintAt(std::string(80, ' '), 11, 1, 0x17, status);
  PrintAt(top, 11, 5, 0x1F, status);
  for (int row = 12; row <= 23; ++row) {
    PrintAt(std::string(80, ' '), row, 1, 0x17, status);
    PrintAt("\xBA", row, 5, 0x1F, status);
    PrintAt("\xBA", row, 76, 0x1F, status);
    PrintAt("Answer " + std::to_string(row - 11) + ":", row, 8, 0x1E, status);
    PrintAt(std::string(40, '\xB0'), row, 22, 0x0F, status);
  }
  PrintAt(bottom, 24, 5, 0x1F, status);
}

void ShowKey(const std::string& key, int count) {
  std::string text = "key " + std::to_string(count) + ":";
#ifndef __clang__  // g++ 12 -O2: a false -Wrestrict in std::string's inlined copy
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  for (unsigned char c : key) text += " " + std::to_string(c);
#ifndef __clang__
#pragma GCC diagnostic pop
#endif
  text.resize(30, ' ');
  int status = 0;
  velmora::PrintAt(text, 10, 5, 0x07, status);
}

}  // namespace

int main(int argc, char** argv) {
  bool fill = argc > 1 && std::string(argv[1]) == "--fill";
  return velmora::e2e::RunOnTerminal("console_demo", [&] {
    ShowPage();
    if (fill) ShowPanel();
    for (int count = 1;;) {
      std::string key = velmora::ReadKey();
      if (key.empty()) continue;
      if (key == "q") return 0;
      ShowKey(key, count++);
    }
  });
}

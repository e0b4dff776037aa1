// The console layer on the terminal device, for the end-to-end test and the
// benchmark: a few glyphs and colours at known places, then each key result
// shown as its character codes. 'q' ends it normally.
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/terminal_device.h"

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

void ShowKey(const std::string& key, int count) {
  std::string text = "key " + std::to_string(count) + ":";
  for (unsigned char c : key) text += " " + std::to_string(c);
  text.resize(30, ' ');
  int status = 0;
  velmora::PrintAt(text, 10, 5, 0x07, status);
}

}  // namespace

int main() {
  std::string error;
  auto device = velmora::OpenTerminalDevice(error);
  if (!device) {
    std::fprintf(stderr, "console_demo: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  try {
    velmora::InstallConsole(*device);
    ShowPage();
    for (int count = 1;;) {
      std::string key = velmora::ReadKey();
      if (key.empty()) continue;
      if (key == "q") break;
      ShowKey(key, count++);
    }
  } catch (const velmora::DeviceEnded& ended) {
    status = ended.signal != 0 ? 128 + ended.signal : 1;
  }
  velmora::UninstallConsole();
  device.reset();  // restores the terminal
  return status;
}

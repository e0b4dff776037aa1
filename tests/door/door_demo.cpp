// The console layer on the door device, for the door's end-to-end tests:
// a page with glyphs and colours at known places (row 1 and the last cell
// of row 25 among them), then each key result shown as its character codes;
// 'q' ends it normally, 'a' aborts. With --title, the program's title screen.
//
//   door_demo --tty | --stdio | --socket N [--charset cp437|utf-8]
//             [--size ROWSxCOLUMNS] [--keys pcansi|xterm] [--title]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/door/door_device.h"
#include "velmora/title_screen.h"

namespace {

using velmora::PrintAt;

void ShowPage() {
  int status = 0;
  PrintAt("row 1", 1, 1, 0x07, status);
  PrintAt("row 2", 2, 1, 0x07, status);
  PrintAt("\xDA\x1E\x1F\x01", 3, 5, 0x07, status);  // corner, up and down triangles, smiley
  PrintAt("brown on blue", 5, 5, 0x16, status);
  PrintAt("white on red", 6, 5, 0x4F, status);
  PrintAt("Press keys; q ends.", 8, 5, 0x07, status);
  PrintAt("row 25", 25, 1, 0x07, status);
  PrintAt("\xDB", 25, 80, 0x0E, status);  // a yellow block in the last cell
}

void ShowKey(const std::string& key, int count) {
  std::string text = "key " + std::to_string(count) + ":";
  for (unsigned char c : key) text += ' ' + std::to_string(c);
  text.resize(30, ' ');
  int status = 0;
  PrintAt(text, 10, 5, 0x07, status);
}

int RunDemo() {
  ShowPage();
  for (int count = 1;;) {
    std::string key = velmora::ReadKey();
    if (key.empty()) continue;
    if (key == "q") return 0;
    if (key == "a") std::abort();
    ShowKey(key, count++);
  }
}

bool ParseArguments(int argc, char** argv, velmora::door::DoorSettings& settings, bool& title) {
  using namespace velmora::door;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (argument == "--tty") {
      settings.transport = Transport::Tty;
    } else if (argument == "--stdio") {
      settings.transport = Transport::Stdio;
    } else if (argument == "--socket" && value != nullptr) {
      settings.transport = Transport::Socket;
      settings.socket_fd = std::atoi(argv[++i]);
    } else if (argument == "--charset" && value != nullptr) {
      settings.charset = velmora::terminal::ParseCharset(argv[++i]);
      if (!settings.charset) return false;
    } else if (argument == "--size" && value != nullptr) {
      if (std::sscanf(argv[++i], "%dx%d", &settings.size.rows, &settings.size.columns) != 2) return false;
    } else if (argument == "--keys" && value != nullptr) {
      std::string keys = argv[++i];
      settings.keys = keys == "pcansi" ? KeyFamily::PcAnsi : KeyFamily::Xterm;
    } else if (argument == "--title") {
      title = true;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::door::DoorSettings settings;
  bool title = false;
  if (!ParseArguments(argc, argv, settings, title)) {
    std::fputs("door_demo: --tty | --stdio | --socket N [--charset C] [--size RxC] [--keys K] [--title]\n", stderr);
    return 2;
  }
  std::string error;
  auto device = velmora::door::OpenDoorDevice(settings, error);
  if (!device) {
    std::fprintf(stderr, "door_demo: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  try {
    velmora::InstallConsole(*device);
    if (title)
      velmora::TitleScreen();
    else
      status = RunDemo();
  } catch (const velmora::DeviceEnded& ended) {
    status = ended.signal != 0 ? 128 + ended.signal : 1;
  }
  velmora::UninstallConsole();
  device.reset();
  return status;
}

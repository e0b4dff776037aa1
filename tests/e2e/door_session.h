#pragma once
// velmora as a door with this test as the BBS: a DOOR32.SYS for the caller
// "Johnny" (real name John Smith) and the PC-ANSI terminal that calls.
#include <string>
#include <vector>

#include "tests/e2e/velmora_session.h"

namespace velmora::e2e {

using Command = std::vector<std::string>;

class DoorSession : public VelmoraSession {
 protected:
  std::string WriteDoor32(const std::string& comm_type, const std::string& handle, const std::string& emulation = "1") {
    fs::path path = directory / "DOOR32.SYS";
    std::ofstream file(path, std::ios::binary);
    for (const std::string& line : {comm_type, handle, std::string("38400"), std::string("Test BBS 1.0"),
                                    std::string("7"), std::string("John Smith"), std::string("Johnny"),
                                    std::string("100"), std::string("60"), emulation, std::string("1")})
      file << line << "\r\n";
    return path.string();
  }

  TerminalOptions Caller(int rows = 25) const {
    TerminalOptions options = Options(rows);
    options.environment = {{"TERM", "pc3"}};
    options.cp437 = true;
    return options;
  }

  // From the menu after the form: Save, then Esc on the closing screen.
  bool SaveFromMenuAndLeave() {
    terminal->SendKey(VTERM_KEY_DOWN);
    terminal->Send("\r");
    if (!Shows("Press ESC to exit")) return false;
    terminal->Send("\x1B");
    return true;
  }

  std::string Log() const { return (directory / "line.log").string(); }
};

}  // namespace velmora::e2e

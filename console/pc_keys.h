#pragma once
// The PC keyboard's key results: a key with a character code is that one
// character; an extended key is character 0 followed by its scan code.
#include <string>

namespace velmora {

namespace scan {
constexpr int kBackTab = 15, kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75,
              kRight = 77, kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83,
              kF11 = 133, kF12 = 134;
}

inline std::string ExtendedKey(int scan_code) { return std::string(1, '\0') + char(scan_code); }

}  // namespace velmora

#pragma once
// The drop file a BBS writes for a door: which link the caller is on, who
// the caller is, the time left and the terminal's kind. Reading only; what
// the door does with it is decided elsewhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class DropFileType { kDoor32Sys, kDoorSys, kDorInfo, kChainTxt };

// Where the caller's bytes come and go.
enum class DoorLink {
  kStdio,         // standard input and output (a pty or a local session)
  kSocket,        // the inherited socket in handle
  kSerialHandle,  // the inherited serial (comm) handle in handle
  kSerialPort,    // serial port COM<handle>, to be opened by the door
};

enum class Emulation { kUnknown, kAscii, kAnsi };

// Time left of this many seconds or more is a BBS's way of writing
// "unlimited" (546 minutes is the most that fits 16-bit seconds).
constexpr std::int64_t kUnlimitedSeconds = 546 * 60;

// A drop file larger than this is refused unread.
constexpr std::size_t kMostDropFileBytes = 16384;

struct DropFile {
  DropFileType type = DropFileType::kDoor32Sys;
  DoorLink link = DoorLink::kStdio;
  std::int64_t handle = -1;  // for a socket or serial link; -1 otherwise
  std::string real_name;     // never empty
  std::string alias;         // the real name where the file gives no alias
  int seconds_left = 0;      // 0: no limit (none given, 0, negative, or unlimited)
  Emulation emulation = Emulation::kUnknown;
  int rows = 0;     // 0: not given
  int columns = 0;  // 0: not given
  int node = 0;     // 0: not given
};

// A drop file, or why there is none: a message naming the file and, where a
// line is at fault, the line and what it should hold.
struct DropFileResult {
  std::optional<DropFile> file;
  std::string error;
};

// The type from the name's last part, in any case: DOOR32.SYS, DOOR.SYS,
// DORINFO.DEF or DORINFO<x>.DEF with one letter or digit x, CHAIN.TXT.
std::optional<DropFileType> DropFileTypeFromName(std::string_view path);

// Reads the bytes of the drop file at path: the type from the name, else
// from the content.
DropFileResult ParseDropFile(std::string_view path, std::string_view bytes);

// Opens path read-only, as given, and reads at most kMostDropFileBytes.
DropFileResult ReadDropFile(const std::string& path);

}  // namespace velmora

// The lines each drop file format gives door mode; docs/velmora.1 (DOOR
// MODE) lists them for sysops.
#include <algorithm>
#include <utility>

#include "velmora/drop_file_lines.h"

namespace velmora::drop_file {

namespace {

bool SameLetters(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i] >= 'a' && text[i] <= 'z' ? char(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// "COM<n>" with an optional ':' (or a bare <n>), then, for COM0 where
// suffixes are taken, STDIO, SOCKET<handle> or HANDLE<handle>. False for
// anything else.
bool ReadPort(std::string_view text, bool suffixes, DropFile& file) {
  if (SameLetters(text.substr(0, 3), "COM")) text.remove_prefix(3);
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  std::int64_t port = 0;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    port = port * 10 + (text.front() - '0');
    if (port > 255) return false;
    text.remove_prefix(1);
  }
  if (!text.empty() && text.front() == ':') text.remove_prefix(1);
  file.link = DoorLink::kStdio;
  file.handle = -1;
  if (port > 0) {
    file.link = DoorLink::kSerialPort;
    file.handle = port;
    return text.empty();
  }
  if (text.empty() || (suffixes && SameLetters(text, "STDIO"))) return true;
  if (!suffixes) return false;
  for (auto [word, link] : {std::pair{"SOCKET", DoorLink::kSocket}, std::pair{"HANDLE", DoorLink::kSerialHandle}}) {
    std::string_view rest = text.substr(std::min(text.size(), size_t(6)));
    if (SameLetters(text.substr(0, 6), word) && WholeInteger(rest) && rest.front() != '-') {
      file.link = link;
      file.handle = *LeadingInteger(rest);
      return true;
    }
  }
  return false;
}

// The real name from one line and the alias from another, each standing
// in for the other where it is empty; one of them must be there.
void ReadNames(const DropLines& lines, int real_line, int alias_line, std::string_view holds, DropFile& file) {
  file.real_name = lines.Text(real_line);
  file.alias = alias_line > 0 ? lines.Text(alias_line) : std::string_view();
  if (file.real_name.empty() && file.alias.empty()) lines.Required(real_line, holds);
  if (file.real_name.empty()) file.real_name = file.alias;
  if (file.alias.empty()) file.alias = file.real_name;
}

// 0 no ANSI, 1 and more ANSI (DOOR32.SYS's Avatar, RIP and the like fall
// back to it), anything else unknown.
Emulation EmulationNumber(std::optional<std::int64_t> number) {
  if (!number || *number < 0) return Emulation::kUnknown;
  return *number == 0 ? Emulation::kAscii : Emulation::kAnsi;
}

constexpr int kMostRows = 999;
constexpr int kMostNode = 65535;

}  // namespace

DropFile ReadDoor32Sys(const DropLines& lines) {
  DropFile file;
  file.type = DropFileType::kDoor32Sys;
  const char kCommType[] = "the comm type (0 local, 1 serial, 2 telnet)";
  std::int64_t comm = lines.RequiredNumber(1, kCommType);
  if (comm < 0 || comm > 2) throw lines.Wrong(1, kCommType);
  std::int64_t handle = lines.RequiredNumber(2, "the comm handle (a number; -1 for none)");
  if (comm == 1 && handle < 0) throw lines.Wrong(2, "the serial handle (0 or more) for comm type 1");
  // Type 0 is standard input and output whatever the handle; so is type 2
  // without a socket, as some BBSes write for their stdio doors.
  if (comm == 1) file.link = DoorLink::kSerialHandle;
  if (comm == 2 && handle >= 0) file.link = DoorLink::kSocket;
  if (file.link != DoorLink::kStdio) file.handle = handle;
  ReadNames(lines, 6, 7, "the user's real name (or line 7 the alias)", file);
  file.seconds_left = MinutesLeft(lines.Number(9));
  file.emulation = EmulationNumber(lines.Number(10));
  file.node = InRange(lines.Number(11), kMostNode);
  return file;
}

DropFile ReadDoorSys(const DropLines& lines) {
  DropFile file;
  file.type = DropFileType::kDoorSys;
  const char kPort[] = "the port (COM0: local, COM1: and up serial, COM0:SOCKET<n> a socket)";
  if (!ReadPort(lines.Required(1, kPort), true, file)) throw lines.Wrong(1, kPort);
  // The alias is on line 36 of the 52-line files only.
  ReadNames(lines, 10, 36, "the user's full name", file);
  file.node = InRange(lines.Number(4), kMostNode);
  std::optional<std::int64_t> seconds = lines.Number(18);
  file.seconds_left = seconds && *seconds > 0 ? SecondsLeft(seconds) : MinutesLeft(lines.Number(19));
  std::string_view graphics = lines.Text(20);
  if (SameLetters(graphics, "GR")) file.emulation = Emulation::kAnsi;
  if (SameLetters(graphics, "NG") || SameLetters(graphics, "7E")) file.emulation = Emulation::kAscii;
  file.rows = InRange(lines.Number(21), kMostRows);
  return file;
}

DropFile ReadDorInfo(const DropLines& lines, int node) {
  DropFile file;
  file.type = DropFileType::kDorInfo;
  const char kPort[] = "the port (COM0 or 0 local, COM1 and up serial)";
  if (!ReadPort(lines.Required(4, kPort), false, file)) throw lines.Wrong(4, kPort);
  std::string first(lines.Required(7, "the caller's first name"));
  std::string_view last = lines.Text(8);
  // A one-word name leaves the last name empty or repeats the word.
  file.real_name = last.empty() || last == first ? first : first + " " + std::string(last);
  file.alias = file.real_name;
  file.emulation = EmulationNumber(lines.Number(10));
  file.seconds_left = MinutesLeft(lines.Number(12));
  file.node = node;
  return file;
}

DropFile ReadChainTxt(const DropLines& lines) {
  DropFile file;
  file.type = DropFileType::kChainTxt;
  ReadNames(lines, 3, 2, "the user's real name (or line 2 the alias)", file);
  file.columns = InRange(lines.Number(9), kMostRows);
  file.rows = InRange(lines.Number(10), kMostRows);
  file.emulation = EmulationNumber(lines.Number(14));
  file.seconds_left = SecondsLeft(lines.Number(16));
  return file;
}

}  // namespace velmora::drop_file

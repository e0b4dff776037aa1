/*
 * Turns a caller into a folder path under a base folder and makes that folder when needed. A named
 * caller gets a name computed from the user name alone, so later calls lead back to the same
 * folder; a session without identity tries numbered names until one can be newly made. Failures
 * come back as an empty result with the reason in why.
 */
#include "velmora/caller_folder.h"

#include <cstdio>

#include "velmora/folders.h"

namespace velmora {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool Kept(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Takes an unsigned char because a negative char would index kHex out of bounds. Byte 0x27 is
// written as "-27".
void Escape(std::string& out, unsigned char c) { out += {'-', kHex[c >> 4], kHex[c & 15]}; }

bool WindowsDevice(std::string_view name) {
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (name == device) return true;
  // The length test comes first so that name[3] exists; it also lets "COM10" through as an
  // ordinary name.
  return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '1' &&
         name[3] <= '9';
}

std::string_view TrimBlanks(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

}  // namespace

std::optional<std::string> CallerFolderName(std::string_view user_name) {
  std::string_view name = TrimBlanks(user_name);
  if (name.empty()) return std::nullopt;
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  std::string folder;
  for (char c : upper) {
    if (Kept(c)) folder += c;
    else if (c == ' ') folder += '_';
    else Escape(folder, static_cast<unsigned char>(c));
  }
  // Only kept letters and digits can spell a device name.
  if (WindowsDevice(folder)) {
    // The last character has to be read before it is removed. "LPT1" loses its "1" (0x31) and
    // becomes "LPT-31".
    unsigned char last = static_cast<unsigned char>(folder.back());
    folder.pop_back();
    Escape(folder, last);
  }
  // The limit applies after escaping, where one byte can take three characters: 40 escaped bytes
  // just fit in 120, 41 do not.
  if (folder.size() > kMostFolderName) return std::nullopt;
  return folder;
}

std::string SessionFolderName(const LocalTime& started, int number) {
  char name[64];
  std::snprintf(name, sizeof name, "SESSION.%04d%02d%02d-%02d%02d%02d.%d", started.year, started.month,
                started.day, started.hour, started.minute, started.second, number);
  return name;
}

std::optional<std::string> OpenCallerFolder(const std::string& base, const DoorCaller& caller,
                                            const LocalTime& now, std::string& why) {
  if (caller.no_identity) {
    // The number separates sessions that start in the same second. A failure ends the search at
    // once, since only a name already taken is worth another try.
    for (int number = 1; number <= 1000; ++number) {
      std::string path = PathIn(base, SessionFolderName(now, number));
      FolderMade made = MakeFolder(path);
      if (made == FolderMade::kMade) return path;
      if (made == FolderMade::kFailed) {
        why = "cannot make the session folder " + path;
        return std::nullopt;
      }
    }
    why = "no free session folder name in " + base;
    return std::nullopt;
  }
  std::optional<std::string> name = CallerFolderName(caller.user_name);
  if (!name) {
    why = "the drop file's user name is empty or too long for a folder";
    return std::nullopt;
  }
  std::string path = PathIn(base, *name);
  // A folder left from an earlier call is accepted, but something else under that name is not.
  if (MakeFolder(path) == FolderMade::kMade || KindOfPath(path) == PathKind::kFolder) return path;
  why = "cannot use the caller's folder " + path;
  return std::nullopt;
}

}  // namespace velmora

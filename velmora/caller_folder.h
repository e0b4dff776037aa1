#pragma once
// The folder each door caller's files go to, under the door's working
// folder: one per user name, or a new one per session when the line gives
// no identity.
//
// A user name becomes a folder name this way: blanks at both ends are
// dropped and a-z become A-Z (a BBS's names ignore case, and some drop
// files upper-case them); A-Z and 0-9 stay, a blank becomes "_", and every
// other byte becomes "-" and its two hexadecimal digits ("O'Neil" is
// "O-27NEIL", "." is "-2E", "-" is "-2D", "_" is "-5F"). A name that would
// be a Windows device (CON, PRN, AUX, NUL, COM1-9, LPT1-9) has its last
// letter written as "-" and digits too ("CON" is "CO-4E"). Each folder name
// reads back as exactly one user name, so two users share a folder only
// when their names are the same in this sense. An empty name, or one whose
// folder name would pass kMostFolderName characters, has no folder.
//
// Sessions without identity get "SESSION.<yyyymmdd-hhmmss>.<n>", made
// exclusively with the first n that is free; user folders never hold ".",
// so the two kinds never meet.
#include <optional>
#include <string>
#include <string_view>

#include "console/device.h"

namespace velmora {

constexpr size_t kMostFolderName = 120;

// What the drop file says about the caller.
struct DoorCaller {
  std::string user_name;     // code page 437 bytes, as the drop file gave them
  bool no_identity = false;  // a telnet session of its own: nobody to name
};

std::optional<std::string> CallerFolderName(std::string_view user_name);

std::string SessionFolderName(const LocalTime& started, int number);

// The caller's folder under base (made when missing), or a new session
// folder: its path, or nothing with why set.
std::optional<std::string> OpenCallerFolder(const std::string& base, const DoorCaller& caller,
                                            const LocalTime& now, std::string& why);

}  // namespace velmora

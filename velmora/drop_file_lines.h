#pragma once
// The lines of a drop file as the format readers see them, and the messages
// for a line at fault. Used by drop_file.cpp and drop_file_formats.cpp only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/drop_file.h"

namespace velmora::drop_file {

// A line at fault, thrown by the format readers with the whole message.
struct BadLine {
  std::string message;
};

// The text split at LF, each line without its blanks at either end and a
// CR before the LF.
std::vector<std::string_view> SplitLines(std::string_view text);

// The integer at the start of text after blanks, with its sign, clamped to
// 64 bits: "3600.00" is 3600. None without a digit there.
std::optional<std::int64_t> LeadingInteger(std::string_view text);

// The whole text is an integer, with a '-' before it or none.
bool WholeInteger(std::string_view text);

// text for a message: control bytes and bytes past ASCII as '?', cut after
// most characters.
std::string Shown(std::string_view text, size_t most);

std::string TypeName(DropFileType type);

// The start of every message about the file at path.
std::string FileTitle(std::string_view path);

class DropLines {
 public:
  DropLines(std::string_view path, DropFileType type, std::vector<std::string_view> lines)
      : path_(path), type_(type), lines_(std::move(lines)) {}

  // Line n (from 1); empty where the file ends before it.
  std::string_view Text(int n) const { return n <= int(lines_.size()) ? lines_[n - 1] : std::string_view(); }
  std::optional<std::int64_t> Number(int n) const { return LeadingInteger(Text(n)); }

  // Line n, which must not be empty: else a BadLine saying what it holds.
  std::string_view Required(int n, std::string_view holds) const;
  // A number at the start of line n, or a BadLine.
  std::int64_t RequiredNumber(int n, std::string_view holds) const;
  // A BadLine for line n, which is there but wrong.
  BadLine Wrong(int n, std::string_view holds) const;

 private:
  std::string Place(int n) const;

  std::string_view path_;
  DropFileType type_;
  std::vector<std::string_view> lines_;
};

// Seconds left from what the file gives: 0 where the time is unlimited or
// none (0, negative, kUnlimitedSeconds or more).
int SecondsLeft(std::optional<std::int64_t> seconds);
int MinutesLeft(std::optional<std::int64_t> minutes);

// A count such as rows or a node number in 1..most, else 0.
int InRange(std::optional<std::int64_t> value, int most);

// The reader of each format.
DropFile ReadDoor32Sys(const DropLines& lines);
DropFile ReadDoorSys(const DropLines& lines);
DropFile ReadDorInfo(const DropLines& lines, int node);
DropFile ReadChainTxt(const DropLines& lines);

}  // namespace velmora::drop_file

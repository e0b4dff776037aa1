/*
 * Works out which format a drop file has and turns its lines into a DropFile or a message.
 * ReadDropFile checks the path and bounds the bytes; ParseDropFile splits them into lines, refuses
 * binary data and picks the format. The reader of that format then pulls its lines through
 * DropLines, whose complaints travel as BadLine and become the result's error text. The lines are
 * views into the bytes passed in, so those must stay alive until the reader has copied what it
 * needs.
 */
#include "velmora/drop_file.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "console/runtime_failure.h"
#include "velmora/drop_file_lines.h"
#include "velmora/file_reading.h"
#include "velmora/file_replace.h"

namespace velmora {

namespace drop_file {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The views point into text itself, which BinaryByte relies on for its offsets. An LF at the very
// end adds no empty line, but empty lines between others are kept so that line numbers hold:
// "a\r\n\r\nb" gives "a", "" and "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(Trimmed(text.substr(0, end)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::int64_t> LeadingInteger(std::string_view text) {
  text = Trimmed(text);
  bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty() || !Digit(text.front())) return std::nullopt;
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (size_t i = 0; i < text.size() && Digit(text[i]); ++i) {
    int digit = text[i] - '0';
    // Compares before multiplying, so nothing overflows. At 922337203685477580 a next digit 7
    // still fits exactly, while 8 clamps to kMost; once there, further digits leave it there.
    value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
  }
  return negative ? -value : value;
}

// Stricter than LeadingInteger: no blanks, no '+', and nothing after the digits, so "3600.00"
// fails here though it reads as 3600 there.
bool WholeInteger(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)
    if (!Digit(c)) return false;
  return true;
}

std::string Shown(std::string_view text, size_t most) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < most; ++i) {
    // Unsigned, so that bytes from 0x80 compare as above 0x7e whether or not char is signed.
    unsigned char c = text[i];
    shown += c < 0x20 || c > 0x7e ? '?' : char(c);
  }
  if (text.size() > most) shown += "...";
  return shown;
}

std::string TypeName(DropFileType type) {
  switch (type) {
    case DropFileType::kDoor32Sys:
      return "DOOR32.SYS";
    case DropFileType::kDoorSys:
      return "DOOR.SYS";
    case DropFileType::kDorInfo:
      return "DORINFOx.DEF";
    case DropFileType::kChainTxt:
      return "CHAIN.TXT";
  }
  return "";
}

std::string FileTitle(std::string_view path) {
  // The largest size_t as the bound means the path is never cut.
  return "drop file '" + Shown(path, std::numeric_limits<size_t>::max()) + "'";
}

std::string DropLines::Place(int n) const {
  return FileTitle(path_) + " (" + TypeName(type_) + "), line " + std::to_string(n);
}

std::string_view DropLines::Required(int n, std::string_view holds) const {
  std::string_view text = Text(n);
  if (!text.empty()) return text;
  std::string why = n > int(lines_.size())
                        ? " is missing (the file ends after line " + std::to_string(lines_.size()) + ")"
                        : " is empty";
  throw BadLine{Place(n) + why + "; it should hold " + std::string(holds)};
}

std::int64_t DropLines::RequiredNumber(int n, std::string_view holds) const {
  // Called for its throw alone: a missing or empty line gets its own message before Wrong would
  // quote an empty text.
  Required(n, holds);
  std::optional<std::int64_t> number = Number(n);
  if (!number) throw Wrong(n, holds);
  return *number;
}

BadLine DropLines::Wrong(int n, std::string_view holds) const {
  return BadLine{Place(n) + " should hold " + std::string(holds) + ", not '" + Shown(Text(n), 40) + "'"};
}

int SecondsLeft(std::optional<std::int64_t> seconds) {
  // The upper bound also keeps the cast within int: 32759 passes, 32760 counts as unlimited.
  if (!seconds || *seconds <= 0 || *seconds >= kUnlimitedSeconds) return 0;
  return int(*seconds);
}

int MinutesLeft(std::optional<std::int64_t> minutes) {
  // The bound is tested in minutes, before the multiplication, so a value clamped to 64 bits
  // cannot overflow. 545 gives 32700 seconds; 546 gives 0.
  if (!minutes || *minutes <= 0 || *minutes >= kUnlimitedSeconds / 60) return 0;
  return int(*minutes * 60);
}

int InRange(std::optional<std::int64_t> value, int most) {
  return value && *value >= 1 && *value <= most ? int(*value) : 0;
}

}  // namespace drop_file

namespace {

using drop_file::BadLine;
using drop_file::FileTitle;

bool Digit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string upper;
  for (char c : text) upper += Upper(c);
  return upper;
}

std::string_view LastPart(std::string_view path) {
  // Both separators count on every platform, so a path written in the Windows way also gives its
  // last part elsewhere.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The node a DORINFO<x>.DEF name gives: x from 1 to 9; the rules for node
// 10 and up differ between BBSes, so other names give none.
int NodeFromDorInfoName(std::string_view path) {
  std::string name = UpperCase(LastPart(path));
  // DORINFO3.DEF has 12 characters with the digit at index 7, giving 3. DORINFO.DEF has 11 and
  // gives 0, as does a letter in that place.
  return name.size() == 12 && Digit(name[7]) ? name[7] - '0' : 0;
}

bool PortLine(std::string_view line) {
  return line.size() > 3 && UpperCase(line.substr(0, 3)) == "COM" && Digit(line[3]);
}

// Which format the lines are, by what their first lines hold.
std::optional<DropFileType> TypeFromContent(const std::vector<std::string_view>& lines) {
  // Counts lines from 1, as the formats do, and gives an empty view past the end, so the tests
  // below need no bounds checks.
  auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string_view(); };
  if (PortLine(line(1))) return DropFileType::kDoorSys;
  // Two whole numbers at the top mean DOOR32.SYS; a number followed by other text means CHAIN.TXT,
  // tested next.
  if (drop_file::WholeInteger(line(1)) && drop_file::WholeInteger(line(2)) && lines.size() <= 12)
    return DropFileType::kDoor32Sys;
  if (drop_file::WholeInteger(line(1)) && !line(2).empty() && !drop_file::WholeInteger(line(2)))
    return DropFileType::kChainTxt;
  if ((PortLine(line(4)) || line(4) == "0") && lines.size() >= 7 && lines.size() <= 13)
    return DropFileType::kDorInfo;
  return std::nullopt;
}

// Bytes that no text drop file holds: controls but for tab, LF, and CR at
// a line's end.
std::optional<size_t> BinaryByte(std::string_view text, const std::vector<std::string_view>& lines) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = text[i];
    // Only low controls count: bytes from 0x80 up pass, so names with accented letters are not
    // taken for binary data.
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n') return i;
  }
  // SplitLines has already trimmed a CR at either end of a line, so one found here stands inside
  // it. The pointer difference turns its place into an offset in text.
  for (std::string_view line : lines)
    if (size_t cr = line.find('\r'); cr != std::string_view::npos) return size_t(line.data() - text.data()) + cr;
  return std::nullopt;
}

DropFileResult Refused(std::string_view path, const std::string& why) {
  return {std::nullopt, FileTitle(path) + " " + why};
}

}  // namespace

std::optional<DropFileType> DropFileTypeFromName(std::string_view path) {
  std::string name = UpperCase(LastPart(path));
  if (name == "DOOR32.SYS") return DropFileType::kDoor32Sys;
  if (name == "DOOR.SYS") return DropFileType::kDoorSys;
  if (name == "CHAIN.TXT") return DropFileType::kChainTxt;
  // The length test comes first and guards name[7].
  bool one_more = name.size() == 12 && (Digit(name[7]) || (name[7] >= 'A' && name[7] <= 'Z'));
  if (name == "DORINFO.DEF" || (one_more && name.starts_with("DORINFO") && name.ends_with(".DEF")))
    return DropFileType::kDorInfo;
  return std::nullopt;
}

DropFileResult ParseDropFile(std::string_view path, std::string_view bytes) {
  if (bytes.size() > kMostDropFileBytes)
    return Refused(path, "is larger than " + std::to_string(kMostDropFileBytes) + " bytes: not a drop file");
  // 0x1A is the DOS end-of-file mark: it and what follows are dropped, and without one the whole
  // text is kept. The size test above still counts the dropped bytes.
  std::string_view text = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string_view> lines = drop_file::SplitLines(text);
  if (std::optional<size_t> at = BinaryByte(text, lines)) {
    static const char kHex[] = "0123456789ABCDEF";
    unsigned char c = text[*at];
    return Refused(path, std::string("holds binary data (byte 0x") + kHex[c >> 4] + kHex[c & 15] +
                             " at offset " + std::to_string(*at) + "): not a drop file");
  }
  // Also true for no lines at all, so a file of zero bytes is refused here too.
  if (std::all_of(lines.begin(), lines.end(), [](std::string_view line) { return line.empty(); }))
    return Refused(path, "is empty");
  // The name wins over the content: a file called DOOR.SYS is read as one even if its lines look
  // like another format.
  std::optional<DropFileType> type = DropFileTypeFromName(path);
  if (!type) type = TypeFromContent(lines);
  if (!type)
    return Refused(path, "is no drop file known here (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF or CHAIN.TXT); "
                         "give it the name of its kind");
  const drop_file::DropLines drop_lines(path, *type, lines);
  try {
    switch (*type) {
      case DropFileType::kDoor32Sys:
        return {drop_file::ReadDoor32Sys(drop_lines), ""};
      case DropFileType::kDoorSys:
        return {drop_file::ReadDoorSys(drop_lines), ""};
      case DropFileType::kDorInfo:
        return {drop_file::ReadDorInfo(drop_lines, NodeFromDorInfoName(path)), ""};
      case DropFileType::kChainTxt:
        return {drop_file::ReadChainTxt(drop_lines), ""};
    }
  } catch (const BadLine& bad) {
    return {std::nullopt, bad.message};
  }
  return {std::nullopt, ""};
}

DropFileResult ReadDropFile(const std::string& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return Refused(path, "does not exist");
  // Where the status call itself failed, the kind is unknown and the read below is still tried, so
  // that its failure supplies the reason.
  if (!error && status.type() != std::filesystem::file_type::regular) return Refused(path, "is not a regular file");
  std::string bytes;
  try {
    // One byte past the bound is enough to refuse the file.
    auto take = [&](std::string_view piece) {
      // With 16000 bytes held, a piece of 4096 adds only 385, making 16385; the read stops and
      // ParseDropFile refuses by size. The count never falls below 1, as a longer text would have
      // ended the read.
      bytes.append(piece.substr(0, kMostDropFileBytes + 1 - bytes.size()));
      return bytes.size() > kMostDropFileBytes ? NextPiece::kNone : NextPiece::kAny;
    };
    if (!ReadInPieces(path, FilePlace("reading", path), take)) return Refused(path, "is not a regular file");
  } catch (const RuntimeFailure& failure) {
    return Refused(path, "cannot be read: " + failure.text());
  }
  return ParseDropFile(path, bytes);
}

}  // namespace velmora

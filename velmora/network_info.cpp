/*
 * Turns the bytes of NETWORK.INF into a bounded list of fixed-width lines, and finds, reads or
 * creates that file. NetworkInfoText is a small state machine fed piece by piece; its state
 * carries over between pieces, so a line or a CR LF pair may be split anywhere. ReadNetworkInfo
 * feeds it from the file and uses its state to tell the reader what to deliver next.
 */
#include "velmora/network_info.h"

#include "console/runtime_failure.h"
#include "velmora/file_reading.h"
#include "velmora/file_replace.h"

namespace velmora {

const char kNetworkInfoName[] = "NETWORK.INF";
const char kNetworkInfoNotice[] = "No NETWORK.INF file supplied!";

namespace {

constexpr char kEndOfText = 26;
constexpr char kNotRegular[] = "not a regular file";

std::string FixedWidth(std::string line) {
  line.resize(kInfoLineWidth, ' ');
  return line;
}

RuntimeFailure Refused(const std::string& where, const char* why) {
  return RuntimeFailure(kPathFileAccessError, "Path/File access error", where + ": " + why);
}

}  // namespace

// Characters past the width are dropped, yet the line still counts as started.
void NetworkInfoText::Keep(char c) {
  if (line_.size() < kInfoLineWidth) line_ += c;
  line_started_ = true;
}

// An empty line is stored as 56 blanks. Reaching kMostInfoLines ends the text just as character 26
// does.
void NetworkInfoText::EndLine() {
  lines_.push_back(FixedWidth(line_));
  line_.clear();
  line_started_ = carriage_return_ = false;
  ended_ = lines_.size() == kMostInfoLines;
}

bool NetworkInfoText::Take(std::string_view bytes) {
  size_t i = 0;
  while (!ended_ && i < bytes.size()) {
    if (PastLineWidth()) {
      // Nothing more of the line shows: only its end or the text's matters.
      carriage_return_ = false;
      size_t line_end = bytes.find('\n', i);
      // Searches only up to the line's end, so a character 26 in a later line is not taken early.
      // The result is relative to i.
      size_t text_end = bytes.substr(i, line_end - i).find(kEndOfText);
      if (text_end == std::string_view::npos && line_end == std::string_view::npos) break;
      i = text_end != std::string_view::npos ? i + text_end : line_end;
    }
    char c = bytes[i++];
    if (c == '\n') {
      EndLine();
      continue;
    }
    // The held CR was not followed by LF, so it is kept as a character: "A", CR, CR, LF gives "A"
    // and one CR.
    if (carriage_return_) {
      carriage_return_ = false;
      Keep('\r');
    }
    if (c == kEndOfText) {
      // Character 26 straight after a line end adds no empty line.
      if (line_started_) EndLine();
      ended_ = true;
    } else if (c == '\r') {
      carriage_return_ = line_started_ = true;
    } else {
      Keep(c);
    }
  }
  return !ended_;
}

// Works on copies, so more bytes can be taken afterwards.
std::vector<std::string> NetworkInfoText::Lines() const {
  std::vector<std::string> lines = lines_;
  if (!ended_ && line_started_) {
    std::string last = line_;
    if (carriage_return_ && last.size() < kInfoLineWidth) last += '\r';
    lines.push_back(FixedWidth(std::move(last)));
  }
  return lines;
}

std::vector<std::string> NetworkInfoLines(std::string_view bytes) {
  NetworkInfoText text;
  text.Take(bytes);
  return text.Lines();
}

// Past the 56th character of a line the holes of a sparse file may be
// skipped: they hold NULs, which end neither the line nor the text.
std::vector<std::string> ReadNetworkInfo() {
  const FoundFile found = FindFileInAnyCase(kNetworkInfoName);
  const std::string where = FilePlace("reading", found.name);
  switch (found.kind) {
    case FoundKind::kRegularFile:
      break;
    case FoundKind::kMissing:
      throw RuntimeFailure(kFileNotFound, "File not found", where);
    case FoundKind::kNotRegularFile:
      throw Refused(where, kNotRegular);
    case FoundKind::kDanglingLink:
      throw Refused(where, "a symbolic link to a missing file");
    case FoundKind::kDirectoryRemoved:
      throw Refused(where, "the current directory no longer exists");
  }
  NetworkInfoText text;
  // Tells the reader whether to stop, skip holes or deliver everything.
  auto take = [&text](std::string_view piece) {
    if (!text.Take(piece)) return NextPiece::kNone;
    return text.PastLineWidth() ? NextPiece::kDataOnly : NextPiece::kAny;
  };
  if (!ReadInPieces(found.name, where, take)) throw Refused(where, kNotRegular);
  return text.Lines();
}

void CreateNetworkInfo() {
  // False when another instance made it first: that one is read instead.
  CreateNewFile(kNetworkInfoName, std::string(kNetworkInfoNotice) + "\r\n");
}

}  // namespace velmora

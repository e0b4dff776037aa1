/*
 * Turns the answers into lines of text and back, and keeps that text in one file per folder.
 * DraftText and ParseDraft mirror each other: a heading, then one line per answer in field order.
 * WriteDraft hands the whole text to ReplaceFile at once, while ReadDraft checks the path, bounds
 * the size and gives nothing for text that ParseDraft refuses.
 */
#include "velmora/draft.h"

#include <vector>

#include "velmora/file_reading.h"
#include "velmora/file_replace.h"
#include "velmora/folders.h"

namespace velmora {

const char kDraftName[] = "DRAFT.TXT";
const char kDraftHeading[] = "Velmora draft 1";

namespace {

// Far more than 35 answers of any length the form takes.
constexpr size_t kMostDraftBytes = 64 * 1024;

}  // namespace

std::string DraftText(const ApplicationRecord& record) {
  std::string text = std::string(kDraftHeading) + "\r\n";
  // An answer must hold no LF: it would add a line, and ParseDraft would refuse the whole draft
  // over the count.
  for (int field = 1; field <= kAnswerFields; ++field) text += record[field] + "\r\n";
  return text;
}

std::optional<ApplicationRecord> ParseDraft(std::string_view text) {
  std::vector<std::string_view> lines;
  // CR LF as written, or LF after an editor's change.
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // an unfinished line: a cut file
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(end + 1);
  }
  // The heading takes index 0, so field n is lines[n] without a shift.
  if (lines.size() != 1 + size_t(kAnswerFields) || lines[0] != kDraftHeading) return std::nullopt;
  ApplicationRecord record;
  for (int field = 1; field <= kAnswerFields; ++field) record[field] = std::string(lines[field]);
  return record;
}

bool HasAnswers(const ApplicationRecord& record) {
  for (int field = 1; field <= kAnswerFields; ++field)
    if (!record[field].empty()) return true;
  return false;
}

void WriteDraft(const std::string& folder, const ApplicationRecord& record) {
  ReplaceFile(PathIn(folder, kDraftName), DraftText(record));
}

std::optional<ApplicationRecord> ReadDraft(const std::string& folder) {
  const std::string path = PathIn(folder, kDraftName);
  if (KindOfPath(path) != PathKind::kFile) return std::nullopt;
  std::string text;
  bool too_long = false;
  try {
    ReadInPieces(path, FilePlace("reading", path), [&](std::string_view piece) {
      // Checked before the append, so text never passes 65536 bytes. The flag tells a stopped read
      // from a finished one, as text cut just after an LF would look whole.
      if (text.size() + piece.size() > kMostDraftBytes) {
        too_long = true;
        return NextPiece::kNone;
      }
      text += piece;
      return NextPiece::kAny;
    });
  } catch (const RuntimeFailure&) {
    return std::nullopt;  // an unreadable draft is left for the sysop, not resumed
  }
  if (too_long) return std::nullopt;
  return ParseDraft(text);
}

bool RemoveDraft(const std::string& folder) { return RemoveFileAt(PathIn(folder, kDraftName)); }

}  // namespace velmora

#pragma once
// The draft: the answers of a door caller whose session ended before the
// application was saved (a hang-up, the time or the idle limit running out,
// a failure), kept in DRAFT.TXT in the caller's folder so that the next
// session's form starts with them. Its name is never an application file's
// (those end in ".APP"). The text is a first line kDraftHeading, then the
// 35 answers, one per line as stored, each ended by CR LF.
#include <optional>
#include <string>
#include <string_view>

#include "velmora/application.h"

namespace velmora {

extern const char kDraftName[];
extern const char kDraftHeading[];

std::string DraftText(const ApplicationRecord& record);

// The answers of a draft's text, its lines ended by CR LF or LF; nothing
// when it is not one (no heading, a line missing or cut). Field 36 stays
// empty.
std::optional<ApplicationRecord> ParseDraft(std::string_view text);

// True when any of the 35 answers is not empty.
bool HasAnswers(const ApplicationRecord& record);

// Writes the draft into folder, complete or not at all (RuntimeFailure).
void WriteDraft(const std::string& folder, const ApplicationRecord& record);

// The draft in folder, if there is a readable one.
std::optional<ApplicationRecord> ReadDraft(const std::string& folder);

// True when folder has no draft afterwards.
bool RemoveDraft(const std::string& folder);

}  // namespace velmora

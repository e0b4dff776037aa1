// The draft's text: what is written reads back, and what is not a whole
// draft is not taken for one.
#include <gtest/gtest.h>

#include "velmora/draft.h"

namespace velmora {
namespace {

TEST(Draft, ReadsBackWhatIsWrittenWithEitherLineEnd) {
  ApplicationRecord record;
  record[1] = "John";
  record[3] = " blanks kept ";
  record[35] = "last";
  record[36] = ",999,never,kept";
  const std::string text = DraftText(record);
  record[36].clear();
  EXPECT_EQ(ParseDraft(text)->fields, record.fields);
  std::string lf_only;
  for (char c : text)
    if (c != '\r') lf_only += c;
  EXPECT_EQ(ParseDraft(lf_only)->fields, record.fields);
}

TEST(Draft, WhatIsNoWholeDraftIsNone) {
  ApplicationRecord record;
  record[1] = "John";
  const std::string text = DraftText(record);
  const std::string not_drafts[] = {
      "",
      text.substr(0, text.size() - 2),                  // the last line ended by nothing
      text.substr(0, text.size() - 2 - 2),              // a line missing
      text + "\r\n",                                    // a line too many
      "Velmora draft 2" + text.substr(15),              // another heading
      ",999,,_,,,,,\r\n" + text.substr(17),             // an application file's first line
  };
  for (const std::string& bytes : not_drafts) EXPECT_EQ(ParseDraft(bytes), std::nullopt) << bytes;
}

}  // namespace
}  // namespace velmora

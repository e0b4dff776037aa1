/*
 * Checks how an application record turns into its nodelist line, into the text of the saved file
 * and into that file's name. The nodelist cases start from one example record, change a few fields
 * and call BuildNodelistLine, which writes its result into field 36 of the same record and may
 * also lower the speed in field 22. ApplicationFileText then writes out what the record holds, so
 * the line has to be built first. The file name comes from the last name alone, and an unusable
 * one is reported by a RuntimeFailure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "console/runtime_failure.h"
#include "velmora/application.h"
#include "velmora/save_application.h"

namespace velmora {
namespace {

// The record of the nodelist example: The_Board in Springfield, IL, John Smith.
ApplicationRecord ExampleRecord() {
  // Fields not set here stay empty, among them the flag fields 23 to 32, so a test adds just the
  // flags it wants in the line.
  ApplicationRecord record;
  record[1] = "John";
  record[2] = "Smith";
  record[3] = "Johnny_B";
#ifndef __clang__  // g++ 12 -O2: a false -Wrestrict in std::string's inlined copy
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  record[4] = "R";
#ifndef __clang__
#pragma GCC diagnostic pop
#endif
  record[9] = "Springfield";
  record[10] = "IL";
  record[13] = "The_Board";
  record[15] = "1-217-555-1234";
  record[20] = "XA";
  record[21] = "CM";
  // Above the limit of 9600, so a line built with this speed shows 9600.
  record[22] = "14400";
  return record;
}

TEST(NodelistLine, ExampleWithFourFlagsAndTheMailer) {
  ApplicationRecord record = ExampleRecord();
  for (int field : {23, 24, 26, 27}) record[field] = Field(field).flag_text;
  BuildNodelistLine(record);
  EXPECT_EQ(record[36],
            ",999,The_Board,Springfield_IL,John_Smith,1-217-555-1234,9600,V32,V32b,V42,V42b,XA,CM");
}

TEST(NodelistLine, ExampleWithoutFlagsMailerOrHoursEndsInTwoCommas) {
  ApplicationRecord record = ExampleRecord();
  // Empty fields 20 and 21 still keep the comma before each of them, while an empty flag field
  // takes no position at all.
  record[20] = "";
  record[21] = "";
  BuildNodelistLine(record);
  EXPECT_EQ(record[36], ",999,The_Board,Springfield_IL,John_Smith,1-217-555-1234,9600,,");
}

TEST(NodelistLine, NameChoiceROrLowerRGivesTheRealNameElseTheHandle) {
  // The choice is compared as a whole, so "RR" and "R " fall back to the handle.
  const std::pair<const char*, const char*> cases[] = {
      {"R", "John Paul_van Dyke"}, {"r", "John Paul_van Dyke"}, {"H", "Johnny_B"},
      {"", "Johnny_B"},            {"RR", "Johnny_B"},          {"R ", "Johnny_B"},
  };
  for (auto [choice, sysop] : cases) {
    ApplicationRecord record = ExampleRecord();
    record[1] = "John Paul";
    record[2] = "van Dyke";
    record[4] = choice;
    BuildNodelistLine(record);
    EXPECT_EQ(record[36], std::string(",999,The_Board,Springfield_IL,") + sysop +
                              ",1-217-555-1234,9600,XA,CM")
        << '"' << choice << '"';
  }
}

TEST(NodelistLine, SpeedAbove9600IsWrittenBackAs9600) {
  // The number is read from the front of the text: "19200bps" counts as 19200 and is lowered,
  // "28.8k" as 28.8 and is kept. "1e5" is not taken as 100000.
  const std::pair<const char*, const char*> cases[] = {
      {"14400", "9600"},    {"9600", "9600"},   {"2400", "2400"},  {"", ""},
      {"19200bps", "9600"}, {" 14400", "9600"}, {"9601", "9600"},  {"9600.7", "9600"},
      {"28.8k", "28.8k"},   {"-14400", "-14400"}, {"1e5", "1e5"},  {"fast", "fast"},
  };
  for (auto [typed, kept] : cases) {
    ApplicationRecord record = ExampleRecord();
    record[22] = typed;
    BuildNodelistLine(record);
    // The limit changes the record itself, so the saved answer and the line agree.
    EXPECT_EQ(record[22], kept) << '"' << typed << '"';
    EXPECT_EQ(record[36], std::string(",999,The_Board,Springfield_IL,John_Smith,1-217-555-1234,") +
                              kept + ",XA,CM")
        << '"' << typed << '"';
  }
}

TEST(NodelistLine, EachFlagFieldThatIsNotEmptyTakesOnePositionInFieldOrder) {
  const std::string before = ",999,The_Board,Springfield_IL,John_Smith,1-217-555-1234,9600,";
  std::string all;
  for (int field = 23; field <= 32; ++field) {
    ApplicationRecord record = ExampleRecord();
    record[field] = Field(field).flag_text;
    BuildNodelistLine(record);
    EXPECT_EQ(record[36], before + Field(field).flag_text + ",XA,CM") << "field " << field;
    all += std::string(Field(field).flag_text) + ",";
  }
  // The loop takes both input and expected flag from Field(), so a changed flag text would pass
  // there; this literal pins spelling and order.
  EXPECT_EQ(all, "V32,V32b,HST,V42,V42b,MNP,vFast,ZyXEL,PEP,ISDN,");

  ApplicationRecord record = ExampleRecord();
  for (int field = 23; field <= 32; ++field) record[field] = Field(field).flag_text;
  record[25] = "x";  // not a flag text: used unchanged
  record[29] = "";
  BuildNodelistLine(record);
  EXPECT_EQ(record[36], before + "V32,V32b,x,V42,V42b,MNP,ZyXEL,PEP,ISDN,XA,CM");
}

TEST(ApplicationFile, CompleteRecordGivesTheFixtureBytes) {
  ApplicationRecord record;
  const char* answers[] = {
      "John Paul", "Smith", "Johnny_B", "R", "M", "05/29/65", "1-217-555-0000",
      "12 Main Street   ", "Springfield", "IL", "62701", "USA", "The_Board", "Boardkit 2.0",
      "1-217-555-1234", "24", "Y", "", "386DX-33", "XA", "cm  ", "14400",
      "V32", "V32b", "", "V42", "x", "MNP", "", "", "", "ISDN",
      "Echomail and files  ", "Yes, two years as a hub.", "No"};
  static_assert(std::size(answers) == kAnswerFields);
  for (int field = 1; field <= kAnswerFields; ++field) record[field] = answers[field - 1];
  // The build must replace this text, not append to it.
  record[36] = "left from an earlier save";

  BuildNodelistLine(record);
  EXPECT_EQ(record[22], "9600");
  // The record keeps the hours' trailing blanks; only the file line drops them.
  EXPECT_EQ(record[36],
            ",999,The_Board,Springfield_IL,John Paul_Smith,1-217-555-1234,9600,"
            "V32,V32b,V42,x,MNP,ISDN,XA,cm  ");

  // Binary mode keeps each CR LF as it stands on platforms that translate line ends.
  std::ifstream fixture(FIXTURE_DIR "/Smith.APP", std::ios::binary);
  ASSERT_TRUE(fixture) << FIXTURE_DIR "/Smith.APP";
  std::string expected((std::istreambuf_iterator<char>(fixture)), {});
  EXPECT_EQ(ApplicationFileText(record), expected);
}

TEST(ApplicationFile, EmptyRecordGivesThirtySixEmptyLines) {
  ApplicationRecord record;
  std::string expected;
  for (int line = 1; line <= 36; ++line) expected += "\r\n";
  EXPECT_EQ(ApplicationFileText(record), expected);
}

TEST(ApplicationFile, NameIsTheFirstEightCharactersUnchanged) {
  // The cut to eight characters comes before the check, so "abcdefgh/x" passes while "abcdefg/" is
  // refused in the next test.
  const std::pair<std::string, std::string> cases[] = {
      {"Christensen", "Christen.APP"},  // 11 letters
      {"Li", "Li.APP"},
      {"Van Dyke", "Van Dyke.APP"},
      {"de la Cruz", "de la Cr.APP"},
      {"O'Brien", "O'Brien.APP"},
      {"abcdefgh/x", "abcdefgh.APP"},  // the "/" lies past the eighth character
      {"M\x81ller", "M\x81ller.APP"},  // code page 437 byte kept
      {"smith", "smith.APP"},
  };
  for (const auto& [last_name, file_name] : cases)
    EXPECT_EQ(ApplicationFileName(last_name), file_name) << last_name;
}

TEST(ApplicationFile, NameThatWouldChooseAPathOrIsEmptyIsRefused) {
  // The explicit lengths keep the NUL bytes; a plain literal would end at the first one and give
  // the acceptable name "ab".
  const std::string cases[] = {"", "a/b", "../evil", "/etc", "abcdefg/", std::string("ab\0cd", 5),
                               std::string("\0", 1)};
  for (const std::string& last_name : cases) {
    try {
      ApplicationFileName(last_name);
      ADD_FAILURE() << "accepted " << last_name;
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.number(), kBadFileName);
      EXPECT_EQ(failure.text(), "Bad file name");
      EXPECT_EQ(failure.where().find('\0'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace velmora

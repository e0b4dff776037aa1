/*
 * Checks by example two functions on file names: one tells whether Windows would refuse a name,
 * the other turns code page 437 bytes into UTF-16. The tests share no state and may run in any
 * order. Bytes above ASCII are written as hex escapes, so the inputs do not depend on the source
 * file's encoding.
 */
#include <gtest/gtest.h>

#include "velmora/file_names.h"

namespace velmora {
namespace {

TEST(WindowsFileNames, RefusedAndReservedNames) {
  // The device rows show that the part before the first dot decides, with trailing blanks ignored:
  // "NUL .APP" and CON.X.APP are refused, COM10.APP is not. The row with a zero byte gives its
  // length, 9, because a plain literal would end after ab.
  const std::pair<std::string, bool> cases[] = {
      {"Smith.APP", false},
      {"M\x81ller.APP", false},
      {"Van Der .APP", false},  // a blank before the extension is kept
      {"J.R..APP", false},
      {"O'Brien.APP", false},
      {"CONSTANT.APP", false},
      {"CONCORD.APP", false},
      {"COM0.APP", false},
      {"COM10.APP", false},
      {"LPT.APP", false},
      {"\xB3\xDB\x7F.APP", false},  // box, block and house characters
      {"NETWORK.INF", false},
      {"", true},
      {"CON.APP", true},
      {"con.APP", true},
      {"Con.APP", true},
      {"PRN.APP", true},
      {"aux.APP", true},
      {"NUL.APP", true},
      {"NUL", true},
      {"NUL .APP", true},
      {"CON   .APP", true},
      {"CON.X.APP", true},
      {"CON..APP", true},
      {"COM1.APP", true},
      {"com9.APP", true},
      {"LPT1.APP", true},
      {"Lpt9.APP", true},
      {"COM\xFD.APP", true},  // superscript two: Windows takes it as a digit of the device
      {"lpt\xFD.APP", true},
      {"COM\xFC.APP", false},  // superscript n is no digit
      {"a<b.APP", true},
      {"a>b.APP", true},
      {"C:evil.APP", true},
      {"say\"hi.APP", true},
      {"a/b.APP", true},
      {"..\\evil.APP", true},
      {"a|b.APP", true},
      {"what?.APP", true},
      {"*.APP", true},
      {"tab\t.APP", true},
      {"\x1F.APP", true},
      {std::string("ab\0cd.APP", 9), true},
      {"Smith.", true},
      {"Smith ", true},
  };
  for (const auto& [name, refused] : cases)
    EXPECT_EQ(WindowsRefusesFileName(name), refused) << testing::PrintToString(name);
}

TEST(WindowsFileNames, Cp437BytesBecomeTheirCharactersInUtf16) {
  EXPECT_EQ(Cp437FileNameToUtf16("M\x81ller.APP"), u"M\u00FCller.APP");
  EXPECT_EQ(Cp437FileNameToUtf16("\x8E\x99\x9A\xE1\xA5"), u"\u00C4\u00D6\u00DC\u00DF\u00D1");
  // Byte 7F is the house character here, not a control code, while the tab below stays a tab.
  EXPECT_EQ(Cp437FileNameToUtf16("\xB3\xDB\x7F"), u"\u2502\u2588\u2302");
  EXPECT_EQ(Cp437FileNameToUtf16("a\tb"), u"a\tb");
  EXPECT_EQ(Cp437FileNameToUtf16(".velmora-1-2.tmp"), u".velmora-1-2.tmp");
}

}  // namespace
}  // namespace velmora

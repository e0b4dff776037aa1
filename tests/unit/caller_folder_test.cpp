// The folder names of door callers and of sessions without identity.
#include <gtest/gtest.h>

#include <map>

#include "tests/unit/program_harness.h"
#include "velmora/caller_folder.h"

namespace velmora {
namespace {

// Blanks at the ends go, a-z become capitals, and a blank inside becomes "_". Letters and digits
// stay; another byte becomes "-" and its two hex digits. As "_" and "-" have meanings of their own
// in a folder name, they are escaped too: "A_B" gives "A-5FB", "A B" gives "A_B". A name that is
// exactly a Windows device name gets its last character escaped: "con" ends in N, 4E, and gives
// "CO-4E".
TEST(CallerFolderName, HostileAndOrdinaryNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"John Smithson", "JOHN_SMITHSON"},
      {"  john smithson  ", "JOHN_SMITHSON"},
      {"..", "-2E-2E"},
      {"../../etc/passwd", "-2E-2E-2F-2E-2E-2FETC-2FPASSWD"},
      {"C:\\Windows", "C-3A-5CWINDOWS"},
      {"a<b>c\"d|e?f*g", "A-3CB-3EC-22D-7CE-3FF-2AG"},
      {"bell\x07tab\tdel\x7F", "BELL-07TAB-09DEL-7F"},
      {std::string("nul\0byte", 8), "NUL-00BYTE"},
      {"M\x81ller", "M-81LLER"},
      {"A_B", "A-5FB"},
      {"A B", "A_B"},
      {"A-B", "A-2DB"},
      {"name.", "NAME-2E"},
      {"CON", "CO-4E"},
      {"con", "CO-4E"},
      {"Aux", "AU-58"},
      {"COM1", "COM-31"},
      {"lpt9", "LPT-39"},
      {"COM0", "COM0"},
      {"CONSOLE", "CONSOLE"},
      {"NUL.TXT", "NUL-2ETXT"},
  };
  for (const auto& [name, folder] : cases) EXPECT_EQ(CallerFolderName(name), folder) << name;
  // Nothing left after trimming, or one character too many: no folder name at all.
  for (const std::string& name : {std::string(), std::string("   "), std::string(121, 'x')})
    EXPECT_EQ(CallerFolderName(name), std::nullopt) << "'" << name << "'";
  // The longest run of plain letters that is still taken.
  EXPECT_EQ(CallerFolderName(std::string(120, 'x')), std::string(120, 'X'));
  EXPECT_EQ(CallerFolderName(std::string(40, '\xFF'))->size(), 120u) << "three characters a byte";
}

// Case of a-z and blanks at the ends aside, names and folders pair one to
// one: every name of one or two bytes, and three-byte names around the
// device names and escapes.
TEST(CallerFolderName, DifferentNamesNeverShareAFolder) {
  std::vector<std::string> names;
  for (int a = 0; a < 256; ++a) {
    names.push_back(std::string(1, char(a)));
    for (int b = 0; b < 256; ++b) names.push_back({char(a), char(b)});
  }
  // "CO" and "COM" run into CON and COM1. "-2" and "_5" imitate escapes: the name "-2E" must not
  // land in the folder of ".", which is "-2E", and becomes "-2D2E" instead.
  for (const char* stem : {"CO", "NU", "AU", "PR", "COM", "LPT", "-2", "_5", "A ", "A_", "A-"})
    for (int c = 0; c < 256; ++c) names.push_back(stem + std::string(1, char(c)));
  std::map<std::string, std::string> owner;  // folder -> the name in its usual form
  for (const std::string& name : names) {
    std::optional<std::string> folder = CallerFolderName(name);
    std::string usual(name);
    while (!usual.empty() && usual.front() == ' ') usual.erase(0, 1);
    while (!usual.empty() && usual.back() == ' ') usual.pop_back();
    // Only a-z, as bytes above 127 must stay distinct.
    for (char& c : usual)
      if (c >= 'a' && c <= 'z') c -= 32;
    // Only a name with nothing but blanks may be refused.
    if (!folder) {
      EXPECT_TRUE(usual.empty()) << name;
      continue;
    }
    // emplace keeps the first owner. "A" comes before "a", which then finds the entry with the
    // same usual form and passes; a different form is a collision.
    auto [entry, added] = owner.emplace(*folder, usual);
    EXPECT_TRUE(added || entry->second == usual) << "'" << name << "' and '" << entry->second << "' share " << *folder;
    EXPECT_EQ(folder->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-"), std::string::npos) << name;
  }
}

class SessionFolders : public ::testing::Test {
 protected:
  ScratchDirectory directory;
  // Fixed, so that sessions opened in one test share the same second and only the number at the
  // end can tell their folders apart.
  LocalTime started{2026, 12, 26, 1, 2, 3, 0};
  std::string why;
};

TEST_F(SessionFolders, EachSessionWithoutIdentityGetsANewFolder) {
  // A plain file counts as taken too, so the numbering goes on at 2 and then 3.
  WriteFile("SESSION.20261226-010203.1", "something else took the first name");
  DoorCaller nobody{"", true};
  std::optional<std::string> first = OpenCallerFolder(".", nobody, started, why);
  std::optional<std::string> second = OpenCallerFolder(".", nobody, started, why);
  ASSERT_TRUE(first && second) << why;
  EXPECT_EQ(fs::path(*first).filename(), "SESSION.20261226-010203.2");
  EXPECT_EQ(fs::path(*second).filename(), "SESSION.20261226-010203.3");
  EXPECT_TRUE(fs::is_directory(*first) && fs::is_directory(*second));
}

TEST_F(SessionFolders, ACallerComesBackToTheSameFolder) {
  DoorCaller caller{"Mary Smithson", false};
  std::optional<std::string> first = OpenCallerFolder(".", caller, started, why);
  ASSERT_TRUE(first) << why;
  // The file shows later that the folder was reused as it stood, not emptied or made anew.
  WriteFile(fs::path(*first) / "kept", "x");
  caller.user_name = "MARY SMITHSON";  // as a drop file that upper-cases names gives it
  EXPECT_EQ(OpenCallerFolder(".", caller, started, why), first);
  EXPECT_TRUE(fs::exists(fs::path(*first) / "kept"));
}

// A file in the way is neither replaced nor avoided by another name; the reason has to name it.
TEST_F(SessionFolders, ACallersNameThatIsNoFolderCannotBeUsed) {
  WriteFile("JOHN_SMITHSON", "a file, not a folder");
  DoorCaller caller{"John Smithson", false};
  EXPECT_EQ(OpenCallerFolder(".", caller, started, why), std::nullopt);
  EXPECT_NE(why.find("JOHN_SMITHSON"), std::string::npos) << why;
  // A blank name gives no folder name, and this caller does not fall back to a SESSION folder.
  caller.user_name = " ";
  EXPECT_EQ(OpenCallerFolder(".", caller, started, why), std::nullopt);
}

}  // namespace
}  // namespace velmora

// The whole program on the headless device, in a scratch directory.
#include <gtest/gtest.h>

#include "tests/unit/program_harness.h"
#include "velmora/application.h"
#include "velmora/main_program.h"

namespace velmora {
namespace {

// The main menu: frame top on row 10, items on rows 13-15 from column 26,
// white on red, the bar red on light grey.
constexpr int kMenuTop = 13, kMenuBottom = 15, kMenuLeft = 26, kMenuWidth = 21, kMenuBar = 0x74;
// Padded with blanks to kMenuWidth, 21 characters, because Bar returns the whole width of the bar
// and the tests compare it for equality.
const std::string kFillOutItem = "Fill Out Application ", kSaveItem = "Save Application     ",
                  kQuitItem = "Quit Velmora         ";
const std::string kCaution = "CAUTION: Each time you enter Fill Out App. Previous Data is Cleared!";

// The application file of a record holding only a first and a last name.
std::string NamesOnlyFile(const std::string& first, const std::string& last) {
  // The first line is the one the program keeps in Application[36]; the answers follow, one to a
  // line, and an unanswered field is still written as an empty line.
  std::string text = ",999,,_,,,,,\r\n" + first + "\r\n" + last + "\r\n";
  for (int field = 3; field <= kAnswerFields; ++field) text += "\r\n";
  return text;
}

// Runs the program against a script of keys. The keys must all be queued before Run, since the
// program takes them while it runs; the snapshots can be read only afterwards, through the indexes
// that Keys returned.
class WholeProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallConsole(device);
    device.SetIdleLimit(5000);
    WriteFile("NETWORK.INF", "Welcome to the network\r\n");
  }
  void TearDown() override { UninstallConsole(); }

  // Keys, each handed over when the program polls again; returns the index
  // of the first, whose snapshot shows the screen that key answered.
  int Keys(const std::vector<std::string>& keys) {
    // The count of keys queued so far equals the index of the next snapshot, because the device
    // stores one page per event. After the two title keys, 0 and 1, the next call returns 2. A key
    // queued past this method would shift the later indexes.
    int first = next_key_;
    for (const std::string& key : keys) Press(device, key);
    next_key_ += int(keys.size());
    return first;
  }
  // The first key answers the page with "Press Any Key to Continue", the second the page that
  // shows the text of NETWORK.INF.
  int TitleScreenKeys() { return Keys({" ", " "}); }
  // Fill Out from the menu: first and last name, then Esc leaves the form.
  void FormWithNames(const std::string& first, const std::string& last) {
    // Enter takes the item under the bar, so the menu must be standing on Fill Out when this part
    // of the script is reached.
    Keys({kEnterKey});
    for (char c : first + "\r" + last + "\r") Keys({std::string(1, c)});
    Keys({kEscKey});
  }
  // An index the run never reached throws here and fails the test. The result is "" when no row of
  // the menu carries the bar colours.
  std::string Bar(int key) { return BarText(device.pages.at(key), kMenuTop, kMenuBottom, kMenuLeft, kMenuWidth, kMenuBar); }

  int Run() {
    int status = RunMainProgram(message);
    // Keys left over mean that the program ended earlier than the script expects, which the status
    // alone would not tell.
    EXPECT_TRUE(device.ScriptDone()) << device.EventsLeft() << " keys left";
    return status;
  }

  ScratchDirectory directory;
  SnapshotDevice device;
  std::string message;
  int next_key_ = 0;
};

TEST_F(WholeProgram, QuitEndsThroughQuitAndExitScreensWithStatus0) {
  // With the file gone, the title screen has to supply it, which the checks on the page and on the
  // file's contents confirm.
  fs::remove("NETWORK.INF");
  int title = TitleScreenKeys();
  // Up on item 1 wraps round to the last item, so a single key reaches Quit.
  int menu = Keys({kUpKey});
  int chosen = Keys({kEnterKey});
  int quit = Keys({"x"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(message, "");
  EXPECT_EQ(RowText(device.pages[title + 1], 6, 12, 29), "No NETWORK.INF file supplied!");
  EXPECT_EQ(ReadFile("NETWORK.INF"), "No NETWORK.INF file supplied!\r\n");
  const ScreenBlock& open = device.pages[menu];
  EXPECT_EQ(Bar(menu), kFillOutItem);
  EXPECT_EQ(RowText(open, 11, 26, 21), "   Network Velmora   ");
  EXPECT_EQ(RowText(open, 13, 26, 21) + RowText(open, 14, 26, 21) + RowText(open, 15, 26, 21),
            kFillOutItem + kSaveItem + kQuitItem);
  EXPECT_EQ(RowText(open, 24, 6, int(kCaution.size())), kCaution);
  EXPECT_EQ(AttributeOf(open, 24, 6), 12);
  EXPECT_TRUE(BlankRun(open, 5, 1, 80, 7)) << "a cleared screen behind the menu";
  EXPECT_EQ(Bar(chosen), kQuitItem);
  EXPECT_EQ(RowText(device.pages[quit], 24, 32, 17), "Press ESC to exit");
  // The exit screen over a cleared light grey screen.
  const ScreenBlock& last = Page().cells();
  // No key follows the exit screen, so no snapshot holds it and the live page is read instead.
  EXPECT_EQ(RowText(last, 13, 38, 4), "Bye!");
  EXPECT_EQ(AttributeOf(last, 13, 38), 31);
  EXPECT_TRUE(BlankRun(last, 6, 1, 80, 7));
  EXPECT_TRUE(BlankRun(last, 24, 1, 80, 7));
  // The one entry is NETWORK.INF: quitting writes no application file.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(WholeProgram, CancelledMenuComesBackOnItem1) {
  TitleScreenKeys();
  // Down moves the bar to Save before Esc, so finding it on Fill Out afterwards shows that a
  // cancelled menu forgets its position.
  Keys({kDownKey, kEscKey});
  int reopened = Keys({kDownKey});
  // The snapshot of this Down still shows the bar on Save, where the previous Down put it; the key
  // itself then moves on to Quit.
  int after_down = Keys({kDownKey, kEnterKey, "x"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Bar(reopened), kFillOutItem);
  EXPECT_TRUE(BlankRun(device.pages[reopened], 24, 1, 2, 7));
  EXPECT_EQ(Bar(after_down), kSaveItem);
}

TEST_F(WholeProgram, SaveWithoutAFirstNameRunsTheFormAndTheMenuComesBackOnSave) {
  TitleScreenKeys();
  Keys({kDownKey});
  int form = Keys({kEnterKey});  // Save, with no first name yet
  Keys({"J", "o", "h", "n", "\r", "S", "m", "i", "t", "h", "\r"});
  int left_form = Keys({kEscKey});
  // The menu is already on Save, so Enter alone repeats the save.
  int menu_again = Keys({kEnterKey});  // Save, now with a first name
  Keys({"x"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Bar(form), kSaveItem);
  // A snapshot is taken before its key is handled, so the effect of the Enter at form appears one
  // index later, at the "J".
  EXPECT_EQ(RowText(device.pages[form + 1], 2, 32, 15), "Velmora ver.1.1") << "form page 1";
  EXPECT_EQ(AttributeOf(device.pages[form + 1], 2, 32), 9);
  EXPECT_EQ(RowText(device.pages[left_form], 11, 49, 5), "Smith");
  EXPECT_EQ(Bar(menu_again), kSaveItem);
  EXPECT_TRUE(BlankRun(device.pages[menu_again], 11, 49, 5, 7)) << "the form is gone";
  EXPECT_EQ(ReadFile("Smith.APP"), NamesOnlyFile("John", "Smith"));
}

TEST_F(WholeProgram, FillOutThenSaveWritesTheFileAndEnds) {
  TitleScreenKeys();
  FormWithNames("Ann", "Lee");
  int menu = Keys({kDownKey});
  // Enter saves, and Esc answers the screen that follows before the program ends.
  Keys({kEnterKey, kEscKey});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Bar(menu), kFillOutItem) << "after the form the menu opens on Fill Out";
  EXPECT_EQ(ReadFile("Lee.APP"), NamesOnlyFile("Ann", "Lee"));
  EXPECT_EQ(RowText(Page().cells(), 13, 38, 4), "Bye!");
}

TEST_F(WholeProgram, EveryFailedSaveReturnsToTheTitleAndMenuWithTheAnswersKept) {
  fs::create_directory("Smith.APP");  // in the way of the file
  TitleScreenKeys();
  FormWithNames("John", "Smith");
  Keys({kDownKey, kEnterKey});
  // A failed save leads back to the title screen, so the script needs its two keys again before
  // the menu.
  int second_title = TitleScreenKeys();
  int second_menu = Keys({kEnterKey});
  int third_title = TitleScreenKeys();
  int third_menu = Keys({kEnterKey});
  Keys({"x"});
  // Called just before the third menu gets its key, so two saves have failed on the directory and
  // the third finds the name free. Its file proves that the names typed at the start survived both
  // failures.
  device.before_event = [&](int key) {
    if (key == third_menu) fs::remove("Smith.APP");
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(message, "");
  for (int title : {second_title, third_title}) {
    EXPECT_EQ(RowText(device.pages[title], 22, 28, 25), "Press Any Key to Continue");
    EXPECT_EQ(RowText(device.pages[title + 1], 6, 12, 22), "Welcome to the network");
  }
  EXPECT_EQ(Bar(second_menu), kSaveItem);
  EXPECT_EQ(Bar(third_menu), kSaveItem);
  EXPECT_EQ(ReadFile("Smith.APP"), NamesOnlyFile("John", "Smith"));
}

TEST_F(WholeProgram, ABadFileNameFailsEachTimeAndQuitStillEndsWell) {
  TitleScreenKeys();
  // The last name becomes the file name, and with this slash the save fails at each try.
  FormWithNames("John", "/x");
  Keys({kDownKey, kEnterKey});
  TitleScreenKeys();
  int second_menu = Keys({kEnterKey});
  TitleScreenKeys();
  int third_menu = Keys({kDownKey});
  Keys({kEnterKey, "x"});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Bar(second_menu), kSaveItem);
  EXPECT_EQ(Bar(third_menu), kSaveItem);
  // Application outlives the run, so the answers can be checked after the program has ended.
  EXPECT_EQ(Application[1], "John");
  EXPECT_EQ(Application[2], "/x");
  EXPECT_EQ(Application[36], ",999,,_,,,,,") << "a failed save keeps the line it built";
  // Only NETWORK.INF is there, so the failed saves left nothing behind in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(WholeProgram, FailureWhileTheTitleScreenRecoversEndsTheProgram) {
  fs::create_directory("Smith.APP");
  TitleScreenKeys();
  FormWithNames("John", "Smith");
  Keys({kDownKey, kEnterKey});
  int second_title = Keys({" "});
  // The file disappears while the second title screen waits for its first key, before its text is
  // needed. On a first title screen a missing file is replaced; here it ends the program with
  // status 1.
  device.before_event = [&](int key) {
    if (key == second_title) fs::remove("NETWORK.INF");
  };
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(message, "velmora: File not found (53) reading NETWORK.INF");
  EXPECT_FALSE(fs::exists("NETWORK.INF")) << "no repair while recovering";
}

TEST_F(WholeProgram, FailureOnTheFirstTitleScreenEndsTheProgramWithItsMessage) {
  fs::remove("NETWORK.INF");
  // A directory under that name exists but cannot be read as a file, so the replacement for a
  // missing file does not apply. The failure comes after the first title key, hence the script of
  // one key.
  fs::create_directory("NETWORK.INF");
  Keys({" "});
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(message, "velmora: Path/File access error (75) reading NETWORK.INF: not a regular file");
  EXPECT_TRUE(fs::is_directory("NETWORK.INF"));
}

}  // namespace
}  // namespace velmora

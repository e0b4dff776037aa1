// Door sessions on the headless device: callers' folders, drafts, the time
// left and the idle limit, and the exit statuses the BBS sees.
#include <gtest/gtest.h>

#include "tests/unit/program_harness.h"
#include "velmora/door_session.h"
#include "velmora/draft.h"
#include "velmora/session_watch.h"

namespace velmora {
namespace {

const std::string kHangUp = "hang-up";  // a scripted "key" at which the line goes

// What the caller's line was shown between the clock and the date.
struct NoteShown {
  // On the device's monotonic clock, the moment the text first appeared.
  Milliseconds at;
  std::string text;
  // Taken from the note's first visible character; 0 when the note is blank.
  int attribute;
};

// Plays the caller's end of the line: it can hang up at a scripted key, and it logs the note in
// row 25, columns 16 to 66, as each present shows it.
class CallerLine : public SnapshotDevice {
 public:
  std::optional<InputEvent> PollEvent() override {
    std::optional<InputEvent> event = SnapshotDevice::PollEvent();
    // The base has already taken the event off the script, so a hang-up leaves no keys over and
    // the ScriptDone check in Run still holds.
    if (event && event->key == kHangUp) throw DeviceEnded{0, "hang-up"};
    return event;
  }
  void Present(const TextPage& page, std::optional<PointerCell> pointer) override {
    std::string text = RowText(page.cells(), 25, 16, 51);
    size_t first = text.find_first_not_of(' ');
    // A row of blanks has no first character, and substr from npos would throw, so that case
    // becomes an empty text.
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
    int attribute = first == std::string::npos ? 0 : CellAttribute(page.cell(25, 16 + int(first)));
    // Only a change of text is logged, so a note that stays through many presents is one entry,
    // timed at its first showing.
    if (notes.empty() || notes.back().text != text) notes.push_back({Monotonic(), text, attribute});
    SnapshotDevice::Present(page, pointer);
  }
  // The note shown at a moment.
  std::string NoteAt(Milliseconds moment) const {
    // The entries are in time order, so the last one not later than the moment is the one on show;
    // before the first entry the answer is empty.
    std::string text;
    for (const NoteShown& note : notes)
      if (note.at <= moment) text = note.text;
    return text;
  }
  std::vector<NoteShown> notes;
};

class DoorSession : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile("NETWORK.INF", "Welcome to the network\r\n"); }

  // One session of a caller; keys scripted on line before.
  int Run(CallerLine& line, const std::string& user, SessionLimits limits = {0, 0}) {
    line.SetIdleLimit(5000);
    DoorSessionSetup setup{{user, false}, limits, "."};
    int status = RunDoorSession(setup, line, message);
    // Keys left over mean the session ended before the script expected, which the status alone
    // might not show.
    EXPECT_TRUE(line.ScriptDone()) << line.EventsLeft() << " keys left";
    return status;
  }
  static void Keys(CallerLine& line, const std::vector<std::string>& keys) { Script(line, keys); }
  // One key event for each character; a '\r' in the text serves as Enter and moves on to the next
  // field.
  static void Typed(CallerLine& line, const std::string& text) {
    for (char c : text) Keys(line, {std::string(1, c)});
  }
  // Title screen, then Fill Out.
  static void IntoForm(CallerLine& line) { Keys(line, {" ", " ", kEnterKey}); }
  // From the menu after the form: Save, then the quit screen's key.
  static void SaveFromMenu(CallerLine& line) { Keys(line, {kDownKey, kEnterKey, kEscKey}); }

  ScratchDirectory directory;
  std::string message;
};

std::string FieldLine(const std::string& app, int line) {
  size_t at = 0;
  for (int k = 1; k < line; ++k) at = app.find("\r\n", at) + 2;
  return app.substr(at, app.find("\r\n", at) - at);
}

// Both callers produce a Smithson.APP, and only the folder made from the full name keeps the
// second from replacing the first.
TEST_F(DoorSession, TwoSmithsonsKeepTheirOwnApplications) {
  for (std::string first : {"John", "Mary"}) {
    CallerLine line;
    IntoForm(line);
    Typed(line, first + "\rSmithson\r");
    Keys(line, {kEscKey});
    SaveFromMenu(line);
    EXPECT_EQ(Run(line, first + " Smithson"), 0) << message;
    EXPECT_EQ(RowText(line.pages.at(1), 6, 12, 22), "Welcome to the network") << "read from the door's folder";
  }
  EXPECT_EQ(FieldLine(ReadFile("JOHN_SMITHSON/Smithson.APP"), 2), "John");
  EXPECT_EQ(FieldLine(ReadFile("MARY_SMITHSON/Smithson.APP"), 2), "Mary");
  // The exact listings also show that no draft or other file is left behind.
  EXPECT_EQ(Entries("."), (std::set<std::string>{"JOHN_SMITHSON", "MARY_SMITHSON", "NETWORK.INF"}));
  EXPECT_EQ(Entries("JOHN_SMITHSON"), std::set<std::string>{"Smithson.APP"});
}

TEST_F(DoorSession, AHangUpKeepsADraftThatTheNextSessionContinues) {
  CallerLine first;
  IntoForm(first);
  // There is no Enter after the handle, so the draft must take in the field being edited too. The
  // blank typed in it is kept as an underscore.
  Typed(first, "John\rSmithson\rmy handle");  // the handle still being typed
  Keys(first, {kHangUp});
  EXPECT_EQ(Run(first, "John Smithson"), 4);
  const std::string draft = ReadFile("JOHN_SMITHSON/DRAFT.TXT");
  EXPECT_EQ(draft.substr(0, 46), "Velmora draft 1\r\nJohn\r\nSmithson\r\nmy_handle\r\n\r\n");
  // One line end for the heading and one for each of the 35 answers, empty ones included.
  EXPECT_EQ(std::count(draft.begin(), draft.end(), '\n'), 36);
  EXPECT_EQ(Entries("JOHN_SMITHSON"), std::set<std::string>{"DRAFT.TXT"});

  CallerLine second;
  IntoForm(second);
  int form = 3;  // the first key the form answers
  // Two Enters pass over the first and last name, and the '!' lands behind the kept handle, giving
  // my_handle! in the application.
  Typed(second, "\r\r!\r");
  Keys(second, {kEscKey});
  SaveFromMenu(second);
  // The name is in capitals this time and must lead to the same folder.
  EXPECT_EQ(Run(second, "JOHN SMITHSON"), 0) << message;
  const ScreenBlock& resumed = second.pages.at(form);
  // The block behind the name marks the field being edited; the fields after it show none.
  EXPECT_EQ(RowText(resumed, 10, 49, 5), "John" + std::string(1, '\xDB'));
  EXPECT_EQ(RowText(resumed, 11, 49, 9), "Smithson ");
  EXPECT_EQ(AttributeOf(resumed, 11, 49), 31) << "shown as a left field";
  EXPECT_EQ(RowText(resumed, 12, 49, 10), "my_handle ");
  const std::string app = ReadFile("JOHN_SMITHSON/Smithson.APP");
  EXPECT_EQ(FieldLine(app, 2), "John");
  EXPECT_EQ(FieldLine(app, 4), "my_handle!");
  EXPECT_EQ(Entries("JOHN_SMITHSON"), std::set<std::string>{"Smithson.APP"}) << "the draft is gone";
}

TEST_F(DoorSession, QuitLeavesTheDraftAndAnUnknownTimeShowsNothing) {
  fs::create_directory("ANN_LEE");
  ApplicationRecord answers;
  answers[1] = "Ann";
  WriteFile("ANN_LEE/DRAFT.TXT", DraftText(answers));
  CallerLine line;
  Keys(line, {" ", " ", kUpKey, kEnterKey, "x"});
  EXPECT_EQ(Run(line, "Ann Lee", {0, 300}), 3);
  // Quitting returns 3 and leaves the earlier draft byte for byte as it was.
  EXPECT_EQ(ReadFile("ANN_LEE/DRAFT.TXT"), DraftText(answers));
  for (const NoteShown& note : line.notes) EXPECT_EQ(note.text, "");
}

TEST_F(DoorSession, ACallerWithoutAUsableFolderIsASetUpError) {
  // A plain file already has the folder's name, so the folder cannot be made. The session has to
  // end with 7 before anything is presented, which is why no keys are scripted.
  WriteFile("ANN_LEE", "");
  CallerLine line;
  EXPECT_EQ(Run(line, "Ann Lee"), 7);
  EXPECT_NE(message.find("ANN_LEE"), std::string::npos) << message;
  EXPECT_EQ(line.presents(), 0);
}

// Minutes left are rounded up: after 1 s, 399 s remain and read as 7 min; after 99 s, 301 s read
// as 6. The warnings fall where 300, 180, 120 and 60 s remain, that is at 100, 220, 280 and 340 s,
// each with one tone. By 111 s the warning has given way to the plain note again.
TEST_F(DoorSession, TimeLeftWarnsAt5321MinutesAndEndsWithTheAnswersKept) {
  CallerLine line;
  IntoForm(line);
  Typed(line, "Ann");
  EXPECT_EQ(Run(line, "Ann Lee", {400, 0}), 5);
  using std::chrono::seconds;
  EXPECT_EQ(line.NoteAt(seconds(1)), "Time left: 7 min");
  EXPECT_EQ(line.NoteAt(seconds(99)), "Time left: 6 min");
  EXPECT_EQ(line.NoteAt(seconds(100)), "Only 5 minutes left!");
  EXPECT_EQ(line.NoteAt(seconds(111)), "Time left: 5 min");
  EXPECT_EQ(line.NoteAt(seconds(220)), "Only 3 minutes left!");
  EXPECT_EQ(line.NoteAt(seconds(340)), "Only 1 minute left!");
  EXPECT_EQ(line.NoteAt(seconds(399)), "Time left: 1 min");
  std::vector<long long> warned;
  for (const ToneRecord& tone : line.tones()) warned.push_back(tone.start.count());
  EXPECT_EQ(warned, (std::vector<long long>{100000, 220000, 280000, 340000}));
  // The session ends on the limit itself, without a key being pressed.
  EXPECT_EQ(line.Monotonic(), seconds(400));
  EXPECT_EQ(FieldLine(ReadFile("ANN_LEE/DRAFT.TXT"), 2), "Ann");
  // The note is laid over the page on its way to the device, so the program's drawing is not
  // disturbed by it.
  EXPECT_TRUE(BlankRun(Page().cells(), 25, 16, 51, 7)) << "the program's own page has no note";
}

// With a limit of 60 s the warning comes after 30 s without a key. The key at 40 s clears the note
// and restarts the count, so the second warning comes at 70 s and the end at 100 s.
TEST_F(DoorSession, IdleWarnsThirtySecondsBeforeAndAKeyStartsAgain) {
  CallerLine line;
  IntoForm(line);
  line.Key("A", std::chrono::seconds(40));  // 40 s after the menu's Enter
  EXPECT_EQ(Run(line, "Ann Lee", {0, 60}), 6);
  using std::chrono::seconds;
  // Each scripted key comes a step after the one before it, so the count starts from the menu's
  // Enter.
  const Milliseconds entered = seconds(0) + 3 * kStep;  // the third key's moment
  EXPECT_EQ(line.NoteAt(entered + seconds(29)), "");
  EXPECT_EQ(line.NoteAt(entered + seconds(30)), "No key for a while: press one within 30 s");
  EXPECT_EQ(line.NoteAt(entered + seconds(39)), "No key for a while: press one within 21 s");
  EXPECT_EQ(line.NoteAt(entered + seconds(41)), "");
  std::vector<Milliseconds> warned;
  for (const ToneRecord& tone : line.tones()) warned.push_back(tone.start);
  EXPECT_EQ(warned, (std::vector<Milliseconds>{entered + seconds(30), entered + seconds(70)}));
  EXPECT_EQ(line.Monotonic(), entered + seconds(100));
  EXPECT_EQ(FieldLine(ReadFile("ANN_LEE/DRAFT.TXT"), 2), "A");
}

// The limits as the BBS gives them: unknown times never end the session, a
// session that starts with little time warns at once, and once only.
TEST(SessionWatch, TimesGivenAndUnknown) {
  using std::chrono::seconds;
  // Zero, negative values and a day or more all count as unknown. The watch is asked at 100000 s,
  // later than the 86400 s of a day, so a day taken as a real limit would have ended by then.
  for (long long unknown : {0LL, -5LL, 24LL * 60 * 60, 1LL << 40}) {
    SessionWatch watch({unknown, 0}, seconds(0));
    SessionWatch::Step step = watch.At(seconds(100000));
    EXPECT_FALSE(step.ended || step.warn) << unknown;
    EXPECT_EQ(step.note.text, "") << unknown;
  }
  // 130 s round up to 3 minutes, so the 5 and 3 minute marks are already behind and give a single
  // warning between them. The next comes at 10 s, when 120 s remain, and the end at 130 s.
  SessionWatch short_session({130, 0}, seconds(0));
  SessionWatch::Step first = short_session.At(seconds(0));
  EXPECT_TRUE(first.warn);
  EXPECT_EQ(first.note.text, "Only 3 minutes left!");
  EXPECT_FALSE(short_session.At(seconds(1)).warn);
  EXPECT_TRUE(short_session.At(seconds(10)).warn) << "two minutes left";
  EXPECT_EQ(short_session.At(seconds(130)).ended, DoorExit::kTimeOut);
}

}  // namespace
}  // namespace velmora

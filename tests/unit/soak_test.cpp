// The whole program in a scratch directory, driven by seeded random streams
// of keys and mouse events (soak_driver.h). After every event the bottom row
// and the record are checked; at the end of a run, how it ended and the
// files it left. SOAK_FIRST_SEED and SOAK_RUNS replay a seed or make longer
// runs by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "console/text_rules.h"
#include "tests/unit/program_harness.h"
#include "tests/unit/soak_driver.h"
#include "velmora/main_program.h"

namespace velmora {
namespace {

// The coverage checks at the end of the test apply to this seed and run count together; changing
// either constant changes which runs must reach every screen.
constexpr unsigned kFirstSeed = 1;
constexpr int kRuns = 24;
// Both character and attribute count: a blank written in another colour is no longer untouched.
constexpr Cell kUntouched = MakeCell(' ', 7);
constexpr int kClockColumn = 5, kClockEnd = 16, kDateColumn = 67, kDateEnd = 76;

// Whether text matches pattern, where '9' stands for a digit, '5' for 0-5,
// '1' for 0-1, '3' for 0-3, '?' for a digit or a blank; other characters
// stand for themselves.
bool Matches(const std::string& text, const std::string& pattern) {
  // Equal lengths make pattern[i] valid below. The pattern "19-39-9999" accepts "03-05-1996" but
  // also "19-39-0000": it checks the shape of a date, not whether the day exists.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i], p = pattern[i];
    bool digit = c >= '0' && c <= '9';
    bool ok = p == '9'   ? digit
              : p == '5' ? c >= '0' && c <= '5'
              : p == '1' ? c == '0' || c == '1'
              : p == '3' ? c >= '0' && c <= '3'
              : p == '?' ? digit || c == ' '
                         : c == p;
    if (!ok) return false;
  }
  return true;
}

bool AllAttribute(const ScreenBlock& page, int row, int first, int last, int attribute) {
  for (int c = first; c <= last; ++c)
    if (AttributeOf(page, row, c) != attribute) return false;
  return true;
}

bool Untouched(const ScreenBlock& page, int row, int first, int last) {
  // Rows and columns count from 1 and the cells of the page from 0, hence both subtractions; last
  // is included.
  for (int c = first; c <= last; ++c)
    if (page[(row - 1) * kColumns + c - 1] != kUntouched) return false;
  return true;
}

// Row 25 holds nothing but the clock (11 or 12 cells from column 5; a
// shorter text leaves the twelfth cell as it was) and the date.
std::string BottomRowFault(const ScreenBlock& page) {
  for (int c = 1; c <= kColumns; ++c) {
    bool clock = c >= kClockColumn && c <= kClockEnd, date = c >= kDateColumn && c <= kDateEnd;
    if (!clock && !date && page[(kRows - 1) * kColumns + c - 1] != kUntouched)
      return "row 25, column " + std::to_string(c) + " was written";
  }
  // A clock that has not been drawn yet is no fault; its text is checked once one of its cells has
  // changed.
  if (!Untouched(page, kRows, kClockColumn, kClockEnd)) {
    std::string clock = RowText(page, kRows, kClockColumn, 12);
    Cell twelfth = page[(kRows - 1) * kColumns + kClockEnd - 1];
    bool long_text = Matches(clock, " 19:59:59 PM") && AllAttribute(page, kRows, 5, 16, 15);
    // An eleven-cell text such as "09:15:41 AM" ends in column 15. Column 16 is then still
    // untouched or holds the M of a longer text, as when " 12:59:59 PM" is followed by " 1:00:00
    // PM".
    bool short_text = (Matches(clock.substr(0, 11), "99:59:59 AM") ||
                       Matches(clock.substr(0, 11), " 9:59:59 PM")) &&
                      AllAttribute(page, kRows, 5, 15, 15) &&
                      (twelfth == kUntouched || twelfth == MakeCell('M', 15));
    if (!long_text && !short_text) return "row 25 shows the clock as '" + clock + "'";
  }
  if (!Untouched(page, kRows, kDateColumn, kDateEnd)) {
    std::string date = RowText(page, kRows, kDateColumn, 10);
    if (!Matches(date, "19-39-9999") || !AllAttribute(page, kRows, kDateColumn, kDateEnd, 15))
      return "row 25 shows the date as '" + date + "'";
  }
  return "";
}

// What every stored answer satisfies once the form has left its field, and
// the nodelist line once a save has built it.
std::string RecordFault(const ApplicationRecord& record) {
  for (int n = 1; n <= kAnswerFields; ++n) {
    const FieldSpec& field = Field(n);
    const std::string& text = record[n];
    std::string where = "field " + std::to_string(n) + " '" + text + "'";
    // As unsigned char, byte 0x81 is reported as 129 and not as a negative number. Byte 127 is
    // allowed, since the driver types it too.
    for (unsigned char c : text)
      if (c < 32 || c > 127) return where + " holds byte " + std::to_string(c);
    if (int(text.size()) > field.width) return where + " is wider than its bar";
    switch (field.conversion) {
      case Conversion::AsTyped:
        break;
      case Conversion::UpperCase:
        if (text != UpperCase(text)) return where + " holds lower-case letters";
        break;
      case Conversion::BlanksToUnderscore:
        if (text.find(' ') != std::string::npos) return where + " holds a blank";
        break;
      // The first two characters decide: a stored "240" counts as 24 and is reported, while "0"
      // lies outside the rule and may stay as typed. "CM" meets the condition as well, and passes
      // because it is already a result of the rule.
      case Conversion::HoursRule: {
        double hours = ReadNumber(text.substr(0, 2));
        bool rule_applies = hours == 24 || text.substr(0, 2) == "CM" || (hours > 0 && hours < 24);
        if (rule_applies && text != "CM" && text != "MO") return where + " escaped the hours rule";
        break;
      }
      case Conversion::YesNoFlag:
        if (text == "y" || text == "Y" || text == "n" || text == "N")
          return where + " escaped the Y/N rule";
        break;
    }
  }
  const std::string& line = record[kNodelistLineField];
  // Empty until a save has built it. From then on its end must agree with fields 20 and 21, and
  // the speed with the limit the build applies.
  if (!line.empty()) {
    if (!line.starts_with(",999,")) return "the nodelist line '" + line + "' does not start with ,999,";
    if (!line.ends_with("," + record[20] + "," + record[21]))
      return "the nodelist line '" + line + "' does not end with the mailer flag and hours";
    if (ReadNumber(record[22]) > 9600) return "the saved speed '" + record[22] + "' is above 9600";
  }
  return "";
}

// The file holds exactly 36 lines, each ended by CR LF: the nodelist line,
// then the 35 answers, each without its trailing blanks.
std::string ApplicationFileFault(const std::string& bytes, const ApplicationRecord& record) {
  std::vector<std::string> lines;
  // Each turn moves start past one CR LF, so a well-formed file ends the loop with start equal to
  // the size. A lone CR or LF stays inside its line and fails the byte check below; an empty file
  // fails the line count.
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return "the file does not end with CR LF";
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  if (lines.size() != 36) return "the file holds " + std::to_string(lines.size()) + " lines";
  for (size_t k = 0; k < lines.size(); ++k) {
    for (unsigned char c : lines[k])
      if (c < 32 || c > 127) return "line " + std::to_string(k + 1) + " holds byte " + std::to_string(c);
    const std::string& field = record[k == 0 ? kNodelistLineField : int(k)];
    if (lines[k] != TrimTrailingBlanks(field))
      return "line " + std::to_string(k + 1) + " '" + lines[k] + "' is not its field '" + field + "'";
  }
  return "";
}

SoakPlan PlanFor(std::mt19937& random) {
  // Each pick advances the caller's generator, so the order of the draws is part of what a seed
  // means: adding or moving one changes the plan, network text and start time of existing seeds.
  auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
  SoakPlan plan;
  // Casts 0 to 2 to None, Quit and Save in the order of their declaration; another ending would
  // need a larger count.
  plan.ending = SoakPlan::Ending(pick(3));
  plan.budget = 1200 + pick(1200);
  plan.form_escape = std::vector<double>{0.003, 0.01, 0.03}[size_t(pick(3))];
  plan.menu_leave = std::vector<double>{0.01, 0.03, 0.1}[size_t(pick(3))];
  plan.mouse = pick(7) != 0;
  return plan;
}

// Lines of text and other bytes, of any length, as several pages or none.
std::string NetworkInfoFor(std::mt19937& random) {
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // The last count is drawn while the array is filled, whether or not it is then chosen.
  const int counts[] = {0, 1, 15, 16, 30, between(2, 60)};
  int lines = counts[between(0, 5)];
  bool bare_line_feeds = between(0, 3) == 0;
  std::string text;
  for (int k = 0; k < lines; ++k) {
    for (int n = between(0, 70); n > 0; --n)
      text += between(0, 9) == 0 ? char(between(128, 255)) : char(between(32, 126));
    text += bare_line_feeds ? "\n" : "\r\n";
  }
  return text;
}

// Plain hours, and the last seconds before noon, midnight and a year's end.
LocalTime StartTimeFor(std::mt19937& random) {
  // At 21:59:58 the clock text is two seconds from growing to twelve cells, and at 23:59:45
  // fifteen seconds from shrinking to eleven, which exercises both cases of BottomRowFault.
  const LocalTime times[] = {
      {1996, 3, 5, 9, 15, 41, 0},      {1996, 3, 5, 11, 59, 50, 0},
      {1999, 12, 31, 23, 59, 45, 0},   {2024, 2, 28, 21, 59, 58, 0},
  };
  LocalTime time = times[std::uniform_int_distribution<int>(0, 3)(random)];
  time.hundredths = std::uniform_int_distribution<int>(0, 99)(random);
  return time;
}

// A run adds to one of exits, failure_ends and exhausted, or to none of them if it ends in a
// fault.
struct Totals {
  long events = 0;
  int exits = 0, failure_ends = 0, exhausted = 0, files = 0;
  std::set<Screen> screens;
  std::set<int> form_pages;
};

void SoakRun(unsigned seed, Totals& totals) {
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 setup(seed);
  SoakPlan plan = PlanFor(setup);
  ScratchDirectory directory;
  const std::string network_info = NetworkInfoFor(setup);
  WriteFile("NETWORK.INF", network_info);
  // The device has a generator of its own, so further draws from setup do not shift its key
  // stream. Unsigned arithmetic wraps, so any seed will do; seed 1 gives 7920.
  SoakDevice device(seed * 7919u + 1u, plan);
  device.SetTime(StartTimeFor(setup));
  device.SetIdleLimit(100);
  // PollEvent calls this before it returns the event, so the check sees what the earlier events
  // did. The effect of the last event on the record is checked after the run.
  device.after_event = [] {
    std::string fault = BottomRowFault(Page().cells());
    if (fault.empty()) fault = RecordFault(Application);
    if (!fault.empty()) throw SoakFault{fault};
  };
  // Printed first, so that a crash still names its seed.
  std::printf("soak seed %u: ", seed);
  // Buffered output would be lost in a crash, and the seed with it.
  std::fflush(stdout);

  InstallConsole(device);
  // Starts as Fault, so the last two handlers need to set only the text.
  enum class End { Status, Exhausted, Fault } end = End::Fault;
  int status = -1;
  std::string message, fault;
  try {
    status = RunMainProgram(message);
    end = End::Status;
  } catch (const ScriptExhausted&) {
    // The normal end for a plan without an ending, as the driver adds no keys after its budget;
    // for other plans it is rejected below.
    end = End::Exhausted;
  } catch (const SoakFault& found) {
    fault = found.what;
  } catch (const std::exception& escaped) {
    fault = std::string("an exception escaped the program: ") + escaped.what();
  }
  // Copied while the console is still installed, because the exit screen is looked for in it
  // afterwards.
  const ScreenBlock last_page = Page().cells();
  UninstallConsole();
  std::printf("%ld events, %s\n", device.events(),
              end == End::Status      ? ("status " + std::to_string(status)).c_str()
              : end == End::Exhausted ? "input used up"
                                      : "fault");
  // Added before the fault check, so a faulty run still counts towards events and coverage.
  totals.events += device.events();
  totals.screens.insert(device.screens_seen().begin(), device.screens_seen().end());
  totals.form_pages.insert(device.form_pages_seen().begin(), device.form_pages_seen().end());
  if (end == End::Fault) {
    ADD_FAILURE() << "seed " << seed << ", after event " << device.events() << ": " << fault;
    return;
  }

  // Attribute 31 is 1 * 16 + 15, bright white on blue; the same letters in other colours do not
  // count as the exit screen.
  bool bye = RowText(last_page, 13, 38, 4) == "Bye!" && AttributeOf(last_page, 13, 38) == 31;
  if (end == End::Status && status == 0) {
    ++totals.exits;
    EXPECT_TRUE(bye) << "status 0 without the exit screen";
    EXPECT_EQ(message, "");
    EXPECT_TRUE(device.screens_seen().contains(Screen::Quit)) << "status 0 without the quit screen";
  } else if (end == End::Status) {
    // A second failed save, while still recovering from the first.
    ++totals.failure_ends;
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(bye);
    EXPECT_TRUE(message.starts_with("velmora: ") && message.find(" writing ") != std::string::npos)
        << message;
  } else {
    ++totals.exhausted;
    EXPECT_EQ(plan.ending, SoakPlan::Ending::None) << "the closing keys did not end the program";
  }
  EXPECT_EQ(RecordFault(Application), "");

  for (const fs::directory_entry& entry : fs::directory_iterator(directory.path())) {
    std::string name = entry.path().filename().string();
    if (name == "NETWORK.INF") {
      EXPECT_EQ(ReadFile(entry.path()), network_info) << "NETWORK.INF changed";
      continue;
    }
    ++totals.files;
    // The name is built from the last name now in the record, so a file left under an earlier name
    // fails here.
    EXPECT_EQ(name, Application[2].substr(0, 8) + ".APP") << "a file the program should not leave";
    EXPECT_TRUE(entry.is_regular_file()) << name;
    // A run that ended with a failed save must leave no application file behind.
    EXPECT_TRUE(end == End::Exhausted || status == 0) << name << " saved, yet the run failed";
    EXPECT_EQ(ApplicationFileFault(ReadFile(entry.path()), Application), "") << name;
  }
}

unsigned EnvironmentNumber(const char* name, unsigned fallback) {
  // An unset or empty variable gives the fallback; text that does not begin with a number reads as
  // 0.
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? unsigned(std::strtoul(value, nullptr, 10)) : fallback;
}

TEST(Soak, SeededRandomKeysAndClicksKeepTheProgramAndItsFilesSound) {
  unsigned first = EnvironmentNumber("SOAK_FIRST_SEED", kFirstSeed);
  unsigned runs = EnvironmentNumber("SOAK_RUNS", kRuns);
  Totals totals;
  for (unsigned seed = first; seed < first + runs; ++seed) SoakRun(seed, totals);
  std::printf("soak: %ld events in %u runs; %d exits, %d ended by a failed save, %d used up; %d files\n",
              totals.events, runs, totals.exits, totals.failure_ends, totals.exhausted, totals.files);
  // Other seeds or fewer runs need not reach every screen; the checks inside SoakRun have been
  // applied to them all the same.
  if (first != kFirstSeed || runs != kRuns) return;
  // The fixed seeds must keep reaching every part of the program.
  EXPECT_GE(totals.events, 20000);
  for (Screen screen : {Screen::Title, Screen::Menu, Screen::Form, Screen::MailerList, Screen::Quit})
    EXPECT_TRUE(totals.screens.contains(screen)) << "screen " << int(screen) << " never reached";
  for (int page : {1, 2, 3, 4})
    EXPECT_TRUE(totals.form_pages.contains(page)) << "form page " << page << " never reached";
  EXPECT_GE(totals.exits, 1);
  // With no file saved in any run, the checks of file names and contents would pass without ever
  // having run.
  EXPECT_GE(totals.files, 1);
}

}  // namespace
}  // namespace velmora

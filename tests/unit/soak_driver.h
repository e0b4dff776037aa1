#pragma once
// A headless device that feeds the whole program a seeded random stream of
// keys and mouse events. The stream is made whenever the program waits for
// input with none left, a few events at a time, weighted by the screen the program shows then, so
// that a run travels through the title pages, the menu, the form with its
// mailer list, saves and the quit screen. The program is deterministic on
// this device, so a seed always replays the same run.
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/unit/list_harness.h"
#include "velmora/application.h"

namespace velmora {

enum class Screen { Title, Menu, Form, MailerList, Quit, Other };

// A fault the soak found. Not a std::exception, so no handler of the program
// catches it on its way out.
struct SoakFault {
  std::string what;
};

inline bool RowHolds(const ScreenBlock& page, int row, int column, const std::string& text) {
  return RowText(page, row, column, int(text.size())) == text;
}

inline Screen ScreenOf(const ScreenBlock& page) {
  if (RowHolds(page, 24, 32, "Press ESC to exit")) return Screen::Quit;
  if (RowHolds(page, 5, 22, kMailerTitle)) return Screen::MailerList;
  if (RowHolds(page, 11, 26, "   Network Velmora   ")) return Screen::Menu;
  if (RowHolds(page, 22, 28, "Press Any Key to Continue")) return Screen::Title;
  if (RowHolds(page, 2, 32, "Velmora ver.1.1")) return Screen::Form;
  return Screen::Other;
}

// The form page (1-4) by the prompt of its first field, 0 for none.
inline int FormPageOf(const ScreenBlock& page) {
  for (int number : {1, 13, 22, 33}) {
    const FieldSpec& field = Field(number);
    std::string prompt = field.prompt;
    for (int row = 3; row <= 23; ++row)
      if (RowText(page, row, 1, kColumns).find(prompt) != std::string::npos) return field.page;
  }
  return 0;
}

// How one run is driven, drawn from its seed.
struct SoakPlan {
  enum class Ending { None, Quit, Save } ending = Ending::None;
  long budget = 2000;           // random events before the ending
  double form_escape = 0.01;    // chance that a form step is Esc
  double menu_leave = 0.05;     // chance that Enter is given on Save or Quit
  bool mouse = true;
};

class SoakDevice : public HeadlessDevice {
 public:
  SoakDevice(unsigned seed, SoakPlan plan) : random_(seed), plan_(plan) {
    SetMousePresent(plan.mouse);
  }

  // Called after each event has been handed to the program.
  std::function<void()> after_event;

  std::optional<InputEvent> PollEvent() override {
    Screen screen = ScreenOf(Page().cells());
    screens_seen_.insert(screen);
    std::optional<InputEvent> event = HeadlessDevice::PollEvent();
    if (event) {
      ++events_;
      last_event_ = Monotonic();
      if (after_event) after_event();
    }
    return event;
  }

  void Present(const TextPage& page, std::optional<PointerCell> pointer) override {
    if (pointer && (pointer->row < 1 || pointer->row > kRows || pointer->column < 1 ||
                    pointer->column > kColumns))
      throw SoakFault{"the mouse pointer is shown off the page"};
    HeadlessDevice::Present(page, pointer);
  }
  // The program found no input and waits: it has handled every event, so
  // the next ones can answer the screen it shows now.
  void WaitForInput(Milliseconds longest) override {
    Watchdog();
    if (ScriptDone()) {
      PasteWorkedThrough();
      NextPhrase(ScreenOf(Page().cells()));
    }
    HeadlessDevice::WaitForInput(longest);
  }
  // An animation that looks for keys only now and then (the quit screen)
  // never waits for input: the next ones come while it pauses.
  void Sleep(Milliseconds duration) override {
    Watchdog();
    if (ScriptDone()) NextPhrase(ScreenOf(Page().cells()));
    HeadlessDevice::Sleep(duration);
  }

  long events() const { return events_; }
  const std::set<Screen>& screens_seen() const { return screens_seen_; }
  const std::set<int>& form_pages_seen() const { return form_pages_seen_; }

 private:
  // A paste is worked through within 5 s of the program's waits.
  void PasteWorkedThrough() {
    if (paste_keys_ == 0) return;
    Milliseconds took = Monotonic() - paste_start_;
    if (took > Milliseconds(5000))
      throw SoakFault{"a paste of " + std::to_string(paste_keys_) + " keys took " +
                      std::to_string(took.count()) + " ms"};
    paste_keys_ = 0;
  }

  // Waiting a minute of virtual time with input on hand means the program
  // no longer takes input.
  void Watchdog() {
    if (!ScriptDone() && Monotonic() - last_event_ > Milliseconds(60000))
      throw SoakFault{"the program stopped taking input"};
  }

  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  template <typename T>
  T Pick(const std::vector<T>& choices) {
    return choices[size_t(Int(0, int(choices.size()) - 1))];
  }

  // Mostly quick events, now and then a pause long enough to move the clock.
  Milliseconds Delay() {
    if (Chance(0.9)) return Milliseconds(Int(1, 40));
    if (Chance(0.8)) return Milliseconds(Int(41, 400));
    return Milliseconds(Int(500, 3000));
  }
  void Press(const std::string& key) { Key(key, Delay()); }
  void Mouse(int row, int column) {
    if (Chance(0.3)) MouseMove(row, column, Delay());
    else Click(row, column, Chance(0.8) ? 0 : 1, Delay());
  }
  void MouseAnywhere() { Mouse(Int(1, kRows), Int(1, kColumns)); }

  std::string Printable() {
    if (Chance(0.4)) return std::string(1, char(Chance(0.5) ? Int('a', 'z') : Int('A', 'Z')));
    return std::string(1, char(Int(32, 127)));
  }

  // Any key the terminal can deliver.
  std::string AnyKey() {
    switch (Int(0, 9)) {
      case 0: return Printable();
      case 1: return Pick<std::string>({kEnterKey, kEscKey, "\b", "\t"});
      case 2: return std::string(1, char(Int(1, 26)));  // Ctrl letters
      case 3: return std::string(1, char(Int(128, 255)));
      case 4: return Pick<std::string>({kUpKey, kDownKey, ExtendedKey(75), ExtendedKey(77)});
      case 5: return Pick<std::string>({kPgUpKey, kPgDnKey, kHomeKey, kEndKey});
      case 6: return ExtendedKey(Int(59, 68));  // F1-F10
      case 7: return ExtendedKey(Pick<int>({133, 134, 82, 83, 15, 84, 94, 104, 113}));
      case 8: return ExtendedKey(Int(0, 255));
      default: return std::string(1, char(Int(28, 31)));
    }
  }
  void Chaos() {
    if (Chance(0.8)) Press(AnyKey());
    else MouseAnywhere();
  }

  // Text arriving all at once, as from the clipboard.
  void Paste() {
    paste_start_ = Monotonic();
    paste_keys_ = Int(50, 500);
    for (int n = paste_keys_; n > 0; --n) Key(Printable());
  }

  void NextPhrase(Screen screen) {
    if (screen == Screen::Form) form_pages_seen_.insert(FormPageOf(Page().cells()));
    if (events_ >= plan_.budget) return Ending(screen);
    if (Chance(0.08)) return Chaos();
    if (Chance(0.01)) return Paste();
    switch (screen) {
      case Screen::Menu: return MenuPhrase();
      case Screen::Form: return FormPhrase();
      case Screen::MailerList: return MailerPhrase();
      case Screen::Title:
      case Screen::Quit:
        if (Chance(0.6)) return Press(AnyKey());
        return MouseAnywhere();
      case Screen::Other: return Chaos();
    }
  }

  // Enter goes mostly to Fill Out, so that a run stays in the program.
  void MenuPhrase() {
    constexpr int kFillOutRow = 13;
    int r = Int(0, 99);
    if (r < 8) return Press(kEscKey);
    if (r < 35) return Press(Pick<std::string>({kUpKey, kDownKey, kPgUpKey, kPgDnKey, kHomeKey, kEndKey}));
    if (r < 45) return Press(Pick<std::string>({"f", "F", "s", "S", "q", "Q", "x", "1"}));
    if (r < 60) {
      if (Chance(0.6)) return Mouse(kFillOutRow, Int(26, 46));
      if (Chance(0.5)) return Mouse(Int(10, 17), Int(24, 48));
      return MouseAnywhere();
    }
    std::string bar = BarText(Page().cells(), 13, 15, 26, 21, 0x74);
    if (bar == "Fill Out Application " || Chance(plan_.menu_leave)) return Press(kEnterKey);
    return Press(kHomeKey);
  }

  void FormPhrase() {
    if (Chance(plan_.form_escape)) return Press(kEscKey);
    int r = Int(0, 99);
    if (r < 40) {
      for (int n = Int(1, 30); n > 0; --n) Press(Printable());
      if (Chance(0.6)) Press(kEnterKey);
    } else if (r < 52) {
      // Answers the form converts: Y/N flags, hours, name choice, speeds.
      for (char c : Pick<std::string>({"y", "Y", "n", "N", "x", "24", "12", "0", "cm", "CM", "240",
                                       "8 pm", "R", "r", "H", " a b  ", "14400", "9600", "09601"}))
        Press(std::string(1, c));
      if (Chance(0.5)) Press(kEnterKey);
    } else if (r < 67) {
      Press(Pick<std::string>({kEnterKey, kDownKey, ExtendedKey(77)}));
    } else if (r < 74) {
      Press(Pick<std::string>({kUpKey, ExtendedKey(75)}));
    } else if (r < 80) {
      for (int n = Int(1, 6); n > 0; --n) Press("\b");
    } else if (r < 92) {
      Press(AnyKey());
    } else {
      MouseAnywhere();
    }
  }

  void MailerPhrase() {
    int r = Int(0, 99);
    if (r < 8) return Press(kEscKey);
    if (r < 45) return Press(Pick<std::string>({kUpKey, kDownKey, kPgUpKey, kPgDnKey, kHomeKey, kEndKey, ExtendedKey(77)}));
    if (r < 58) return Press(Pick<std::string>({"d", "F", "b", "o", "t", "s", "i", "x", "D"}));
    if (r < 75) return Press(kEnterKey);
    if (r < 92) {
      if (Chance(0.7)) return Mouse(Int(7, 22), Int(22, 58));  // the items
      if (Chance(0.5)) return Mouse(Int(4, 23), Int(21, 59));  // the frame, title and items
      return MouseAnywhere();
    }
    return Chaos();
  }

  // After the budget: Esc out of the form and the list, on through the
  // title pages, then Quit, or Save (twice at most) for a run that ends
  // by saving.
  void Ending(Screen screen) {
    if (plan_.ending == SoakPlan::Ending::None) return;
    if (++ending_steps_ > 200) throw SoakFault{"the program did not end after the closing keys"};
    switch (screen) {
      case Screen::Quit: return Press("x");
      case Screen::Title: return Press(" ");
      case Screen::Menu:
        if (plan_.ending == SoakPlan::Ending::Save && save_choices_ < 2) {
          ++save_choices_;
          Press("s");
        } else {
          Press("q");
        }
        return Press(kEnterKey);
      default: return Press(kEscKey);
    }
  }

  std::mt19937 random_;
  SoakPlan plan_;
  long events_ = 0;
  Milliseconds last_event_{0};
  int ending_steps_ = 0, save_choices_ = 0;
  int paste_keys_ = 0;
  Milliseconds paste_start_{0};
  std::set<Screen> screens_seen_;
  std::set<int> form_pages_seen_;
};

}  // namespace velmora

#include "velmora/form_entry.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/device.h"
#include "console/text_rules.h"
#include "toolkit/merrik.h"
#include "toolkit/popmenu.h"
#include "velmora/application.h"
#include "velmora/door_exit.h"
#include "velmora/form_pages.h"

namespace velmora {

namespace {

constexpr int kHighlight = 10;    // light green on black: the field under the cursor
constexpr int kCursorBlock = 15;  // white on black
constexpr char kBlock = '\xDB';
constexpr int kHelpWidth = 78;

const char kTopLine[] = "Velmora ver.1.1";

constexpr int kMailerField = 20;
constexpr int kLastField = 35;

struct Mailer {
  const char* text;
  const char* flag;
};

// The front-end mailers offered at field 20 and the flag each one stores.
constexpr Mailer kMailers[] = {
    {"Frontdoor   version(s) 1.99c & lower ", "XA"},
    {"FrontDoor   version(s) 2.01 & higher ", "XA"},
    {"Dutchie     version(s) 2.90c         ", "XA"},
    {"Binkleyterm version(s) 2.1 & higher  ", "XA"},
    {"D'Bridge    version(s) 1.3 & lower   ", "XA"},
    {"TIMS                                 ", "XA"},
    {"Binkleyterm version(s) 2.0           ", "XB"},
    {"Dutchie     version(s) 2.90b         ", "XB"},
    {"Opus        version(s) 1.1           ", "XC"},
    {"InterMail                            ", "XI"},
    {"Seadog                               ", "XP"},
    {"Opus        version(s) 1.03          ", "XR"},
    {"Fido        version(s) 12M or higher ", "XW"},
    {"Tabby                                ", "XW"},
    {"D'Bridge    version(s) 1.30          ", "XX"},
    {"FrontDoor   version(s) 1.99b, 2.00   ", "XX"},
};
constexpr int kMailerCount = int(std::size(kMailers));
const char kCancelledMailerFlag[] = "XA";
const char kMailerTitle[] = "  What Front End Mailer do you use?  ";

void Show(const std::string& text, int row, int column, int attribute) {
  int status = 0;
  PrintAt(text, row, column, attribute, status);
}

std::string Padded(const std::string& text, int width) {
  return int(text.size()) < width ? text + std::string(width - text.size(), ' ') : text;
}

void MessageLine(std::string text, int foreground, int where) {
  int background = 0;
  ShowMessageLine(text, foreground, background, where);
}

// The hours rule of field 21: 24 hours (or "CM" already) is continuous mail,
// fewer hours a mail-only window; anything else stays as typed.
std::string HoursRule(const std::string& text) {
  std::string start = text.substr(0, 2);
  double hours = ReadNumber(start);
  if (hours == 24 || start == "CM") return "CM";
  if (hours > 0 && hours < 24) return "MO";
  return text;
}

std::string Converted(const FieldSpec& field, const std::string& text) {
  switch (field.conversion) {
    case Conversion::AsTyped:
      return text;
    case Conversion::UpperCase:
      return UpperCase(text);
    case Conversion::BlanksToUnderscore: {
      std::string joined = TrimTrailingBlanks(text);
      for (char& c : joined)
        if (c == ' ') c = '_';
      return joined;
    }
    case Conversion::HoursRule:
      return HoursRule(text);
    case Conversion::YesNoFlag:
      if (text == "y" || text == "Y") return field.flag_text;
      if (text == "n" || text == "N") return "";
      return text;
  }
  return text;
}

std::optional<ApplicationRecord>& NextStart() {
  static std::optional<ApplicationRecord> answers;
  return answers;
}

class Form {
 public:
  void Run() {
    if (NextStart()) {
      Application = *NextStart();
      NextStart().reset();
      resumed_ = true;
    } else {
      ClearApplication();
    }
    PageStep(page_);
    Arrive();
    // A session ended from below keeps the text being edited, converted as
    // leaving the field would, so that the draft holds it.
    try {
      while (!ended_) HandleKey(WaitForKey());
    } catch (const DeviceEnded&) {
      KeepEdit();
      throw;
    } catch (const DoorSessionEnded&) {
      KeepEdit();
      throw;
    }
  }

 private:
  const FieldSpec& CurrentField() const { return Field(field_); }

  void PageStep(int page) {
    PaintFormPage(page);
    bool blue = page == 1 || page == 4;
    MessageLine(kTopLine, blue ? 9 : 13, 1);
    field_colour_ = blue ? 31 : 95;
    if (resumed_) ShowPageAnswers(page);
  }

  // A resumed form's stored answers on their bars, as leaving a field shows them.
  void ShowPageAnswers(int page) {
    for (const FieldSpec& field : FieldTable())
      if (field.page == page && !Application[field.number].empty())
        Show(Padded(Application[field.number], field.width), field.row, field.column, field_colour_);
  }

  void KeepEdit() {
    if (editing_) Application[field_] = Converted(CurrentField(), edit_);
  }

  void HelpLine(int field) {
    std::string help = TrimTrailingBlanks(Field(field).help);
    MessageLine(help.empty() ? std::string(kHelpWidth, ' ') : help, kHighlight, 0);
  }

  void Arrive() {
    edit_ = Application[field_];
    editing_ = true;
    HelpLine(field_);
  }

  // The text being edited over the whole bar of the current field.
  void ShowEdit(int colour) {
    const FieldSpec& field = CurrentField();
    Show(Padded(edit_, field.width), field.row, field.column, colour);
  }

  void Highlight() { ShowEdit(kHighlight); }

  void Leave() {
    edit_ = Converted(CurrentField(), edit_);
    Application[field_] = edit_;
    editing_ = false;
    ShowEdit(field_colour_);
  }

  void MailerStep() {
    SaveScreen(2);
    HelpLine(kMailerField);
    std::vector<std::string> items;
    for (const Mailer& mailer : kMailers) items.push_back(mailer.text);
    items.push_back("");  // the spare element after the last item
    std::string title = kMailerTitle, position = "4:22";
    int count = kMailerCount, reserved = 1, foreground = 15, background = 1;
    int title_foreground = 10, title_background = 1, shadow = 1, cancelled = 0;
    POPMENU(title, count, items, reserved, foreground, background, title_foreground,
            title_background, position, shadow, mailer_selection_, cancelled);
    RestoreScreen(2);
    Application[kMailerField] = mailer_selection_ >= 1 && mailer_selection_ <= kMailerCount
                                    ? kMailers[mailer_selection_ - 1].flag
                                    : kCancelledMailerFlag;
  }

  void NextField() {
    Leave();
    ++field_;
    if (field_ == kMailerField) MailerStep();
    if (field_ > kLastField) {
      ended_ = true;
      return;
    }
    if (field_ == 13 || field_ == 22 || field_ == 33) {
      page_ = CurrentField().page;
      PageStep(page_);
    }
    Arrive();
    Highlight();
  }

  void PreviousField() {
    Leave();
    if (field_ > 1) --field_;
    if (field_ == kMailerField) MailerStep();
    if (field_ == 12 || field_ == 21 || field_ == 32) {
      page_ = CurrentField().page;
      PageStep(page_);
    }
    Arrive();
    Highlight();
  }

  // Draws the cursor block behind the text while the text is at least two
  // cells short of the bar's end, then polls for a key, keeping the clock
  // running.
  std::string WaitForKey() {
    const FieldSpec& field = CurrentField();
    int length = int(edit_.size());
    if (length < field.width - 1)
      Show(std::string(1, kBlock), field.row, field.column + length, kCursorBlock);
    SetFocus(field.row, field.column + std::min(length, field.width - 1));
    for (;;) {
      std::string key = ReadKey();
      ShowClock();
      if (!key.empty()) return key;
    }
  }

  void HandleKey(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') {
      switch (key[1]) {
        case 72:  // Up
        case 75:  // Left
          PreviousField();
          break;
        case 80:  // Down
        case 77:  // Right
          NextField();
          break;
      }
      return;
    }
    if (key.size() != 1) return;
    unsigned char code = key[0];
    if (code == 13) {
      NextField();
    } else if (code == 27) {
      ended_ = true;
    } else if (code == 8) {
      Backspace();
    } else if (code >= 32 && code <= 127) {
      Type(char(code));
    }
  }

  void Backspace() {
    if (edit_.empty()) return;
    edit_.pop_back();
    const FieldSpec& field = CurrentField();
    int column = field.column + int(edit_.size());
    // The blank after the removed character covers the cursor block; it is
    // left out where that cell is already past the bar.
    std::string blanks = int(edit_.size()) + 1 < field.width ? "  " : " ";
    Show(blanks, field.row, column, kHighlight);
  }

  // A text that fills its bar takes no more characters, so nothing is drawn
  // past the bar.
  void Type(char character) {
    const FieldSpec& field = CurrentField();
    if (int(edit_.size()) >= field.width) return;
    edit_ += character;
    Show(edit_, field.row, field.column, kHighlight);
    if (int(edit_.size()) == field.max_length) NextField();
  }

  int page_ = 1;
  int field_ = 1;
  int field_colour_ = 31;
  int mailer_selection_ = 0;
  std::string edit_;
  bool editing_ = false;  // edit_ is the text of field_, not yet stored
  bool resumed_ = false;
  bool ended_ = false;
};

}  // namespace

void FillOutForm() {
  Form form;
  form.Run();
}

void StartNextFormWith(const std::optional<ApplicationRecord>& answers) {
  NextStart() = answers;
  if (answers) (*NextStart())[kNodelistLineField].clear();
}

}  // namespace velmora

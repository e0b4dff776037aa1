#pragma once
// The application record (36 text fields) and the one table of the 35 answer
// fields that drives the form pages, the form entry and saving.
#include <array>
#include <string>

namespace velmora {

constexpr int kAnswerFields = 35;
constexpr int kNodelistLineField = 36;

// What the form does to a field's text when the cursor leaves it.
enum class Conversion {
  AsTyped,
  UpperCase,           // a-z to A-Z
  BlanksToUnderscore,  // trailing blanks removed, other blanks to "_"
  HoursRule,           // "CM", "MO" or as typed
  YesNoFlag,           // Y: the flag text, N: empty, else as typed
};

struct FieldSpec {
  int number;
  const char* name;
  const char* prompt;  // as the record knows it; page 3 shows field 23's with a heading
  int page;
  int row;
  int column;
  int max_length;
  int width;            // display width on the page
  const char* help;     // "" when the field has none
  Conversion conversion;
  const char* flag_text;  // fields 23-32: stored after a Y answer; "" otherwise
  const char* mask;       // shown at the start of the field's bar; "" when none
};

// Field n (1-35).
const FieldSpec& Field(int number);
const std::array<FieldSpec, kAnswerFields>& FieldTable();

struct ApplicationRecord {
  std::array<std::string, kNodelistLineField> fields;
  // Field n, 1-36.
  std::string& operator[](int number) { return fields.at(number - 1); }
  const std::string& operator[](int number) const { return fields.at(number - 1); }
};

// The program-wide record; empty at start.
extern ApplicationRecord Application;

void ClearApplication();

}  // namespace velmora

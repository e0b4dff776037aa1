/*
 * Turns the application record into a text file named after the last name. SaveApplication works
 * on the global Application record in a fixed order: the nodelist line goes into the record first,
 * since the file's text starts with it, then the name is checked, and only then is a file written.
 * The folder is shared state, set beforehand through SetApplicationFolder.
 */
#include "velmora/save_application.h"

#include "console/runtime_failure.h"
#include "console/text_rules.h"
#include "velmora/file_replace.h"
#include "velmora/folders.h"

namespace velmora {

namespace {

constexpr int kFirstName = 1, kLastName = 2, kHandle = 3, kNameChoice = 4, kCity = 9,
              kState = 10, kBbsName = 13, kBbsPhone = 15, kMailerFlag = 20, kMailerHours = 21,
              kModemSpeed = 22, kFirstModemFlag = 23, kLastModemFlag = 32;

constexpr size_t kFileNameCharacters = 8;

std::string& ApplicationFolder() {
  static std::string folder;
  return folder;
}

// Only "R" or "r" gives First_Last; anything else, an empty choice included, gives the handle.
std::string SysopName(const ApplicationRecord& record) {
  const std::string& choice = record[kNameChoice];
  if (choice == "R" || choice == "r") return record[kFirstName] + "_" + record[kLastName];
  return record[kHandle];
}

// Compared as a number: "14400" becomes "9600", though as text it would sort before it.
void ApplySpeedRule(ApplicationRecord& record) {
  if (ReadNumber(record[kModemSpeed]) > 9600) record[kModemSpeed] = "9600";
}

}  // namespace

void BuildNodelistLine(ApplicationRecord& record) {
  ApplySpeedRule(record);
  std::string line = ",999," + record[kBbsName] + "," + record[kCity] + "_" + record[kState] +
                     "," + SysopName(record) + "," + record[kBbsPhone] + "," +
                     record[kModemSpeed] + ",";
  // An empty flag adds no comma, while the mailer fields below are joined even when empty.
  for (int flag = kFirstModemFlag; flag <= kLastModemFlag; ++flag)
    if (!record[flag].empty()) line += record[flag] + ",";
  line += record[kMailerFlag] + "," + record[kMailerHours];
  record[kNodelistLineField] = line;
}

std::string ApplicationFileText(const ApplicationRecord& record) {
  std::string text = TrimTrailingBlanks(record[kNodelistLineField]) + "\r\n";
  for (int field = 1; field <= kAnswerFields; ++field)
    text += TrimTrailingBlanks(record[field]) + "\r\n";
  return text;
}

std::string ApplicationFileName(std::string_view last_name) {
  std::string_view part = last_name.substr(0, kFileNameCharacters);
  std::string name = std::string(part) + ".APP";
  // The part is tested itself, because the name would still be ".APP" without it.
  if (part.empty() || FileNameRefused(name))
    throw RuntimeFailure(kBadFileName, "Bad file name", FilePlace("writing", name));
  return name;
}

void SetApplicationFolder(const std::string& folder) { ApplicationFolder() = folder; }

void SaveApplication() {
  // Changes the global record, so a lowered speed stays even when the name is refused below.
  BuildNodelistLine(Application);
  std::string name = ApplicationFileName(Application[kLastName]);
  const std::string& folder = ApplicationFolder();
  ReplaceFile(folder.empty() ? name : PathIn(folder, name), ApplicationFileText(Application));
}

}  // namespace velmora

/*
 * Holds the answers of one application as text and describes the 35 answer fields in one constant
 * table: page, row and column, length limit, help, conversion and mask. The record and the table
 * are tied together only by the field number, which counts from 1, so the entry for field n has to
 * stay at index n - 1. Conversions and masks are plain data here, and nothing in this code applies
 * them. The record can be changed and is shared by the whole program, while the table is only
 * handed out as const.
 */
#include "velmora/application.h"

#include <stdexcept>

namespace velmora {

// The single definition behind the header's extern declaration, so code that names Application
// works on the same 36 strings. Slot 36 has no entry in the field table and cannot be looked up
// through Field.
ApplicationRecord Application;

namespace {

// Shared by the two phone fields, 7 and 15, so a change here shows on both page 1 and page 2.
constexpr const char* kPhoneHelp = "Format: #-###-###-#####";
// Shared by fields 16 and 21, though their conversions differ: 16 keeps its text as typed, while
// 21 goes through HoursRule.
constexpr const char* kHoursHelp =
    "Enter Number of Hours. ie. 24.  If less then 24 ie. 12 - 8pm to 8am";

using C = Conversion;

// Page rows: page 1 field n on row n + 9, page 2 on n - 2, page 3 on n - 12,
// page 4 on rows 13, 17 and 21.
const std::array<FieldSpec, kAnswerFields> kFields = {{
    {1, "FirstName", "First Name", 1, 10, 49, 25, 25, "", C::AsTyped, "", ""},
    {2, "LastName", "Last Name", 1, 11, 49, 25, 25, "", C::AsTyped, "", ""},
    {3, "Handle", "Cyberspace Handle", 1, 12, 49, 25, 25, "", C::BlanksToUnderscore, "", ""},
    {4, "NameChoice", "Handle or Real name as nodelist entry", 1, 13, 49, 1, 25,
     "Please check Network information packet to see if this is allowable!", C::UpperCase, "", ""},
    {5, "Sex", "[M]ale or [F]emale", 1, 14, 49, 1, 25, "For Network Statistics Purposes Only.",
     C::UpperCase, "", ""},
    {6, "BirthDate", "Birth Date", 1, 15, 49, 8, 25, "Format: MONTH/DAY/YEAR   ie: 05/29/65",
     C::AsTyped, "", "##/##/##"},
    {7, "VoicePhone", "Voice Number", 1, 16, 49, 14, 25, kPhoneHelp, C::AsTyped, "",
     "1-###-###-####"},
    {8, "Address", "Address", 1, 17, 49, 25, 25, "", C::AsTyped, "", ""},
    {9, "City", "City", 1, 18, 49, 25, 25, "", C::BlanksToUnderscore, "", ""},
    {10, "State", "State", 1, 19, 49, 2, 25, "", C::UpperCase, "", ""},
    {11, "Zipcode", "Zipcode", 1, 20, 49, 10, 25, "", C::AsTyped, "", "#####-####"},
    {12, "Country", "Country", 1, 21, 49, 25, 25, "", C::UpperCase, "", ""},
    {13, "BbsName", "BBS Name", 2, 11, 49, 25, 25, "", C::BlanksToUnderscore, "", ""},
    {14, "BbsSoftware", "Bulletin Board System Software", 2, 12, 49, 25, 25, "", C::AsTyped, "",
     ""},
    {15, "BbsPhone", "System's Phone No.", 2, 13, 49, 14, 25, kPhoneHelp, C::AsTyped, "",
     "1-###-###-####"},
    {16, "BbsHours", "System's Operating Hours", 2, 14, 49, 25, 25, kHoursHelp, C::AsTyped, "", ""},
    {17, "HandlesAllowed", "Do you allow Handles on this System", 2, 15, 49, 1, 25, "",
     C::UpperCase, "", ""},
    {18, "NewUserPassword", "Give System's New User Password if used", 2, 16, 49, 25, 25, "",
     C::AsTyped, "", ""},
    {19, "ComputerType", "Computer Type", 2, 17, 49, 25, 25, "", C::AsTyped, "", ""},
    {20, "MailerFlag", "Front-End Mailer Used", 2, 18, 49, 2, 25,
     "Select your FEM Name and version.", C::AsTyped, "", ""},
    {21, "MailerHours", "Mailer's Operating Hours", 2, 19, 49, 25, 25, kHoursHelp, C::HoursRule, "",
     ""},
    {22, "ModemSpeed", "Modem's Bytes Per Second (BPS) Rate", 3, 10, 49, 5, 25,
     "Give Rate on Modem's purchase packet ie. 9600, 14400, 28800, etc.", C::AsTyped, "", ""},
    {23, "FlagV32", "v.32", 3, 11, 49, 1, 25,
     "[Y/N]?  V32  _  CCITT v.32  9600BPS      FULL DUPLEX", C::YesNoFlag, "V32", ""},
    {24, "FlagV32b", "v.32bis", 3, 12, 49, 1, 25,
     "[Y/N]?  V32B _  CCITT v.32bis  14400BPS      FULL DUPLEX Incl. V32", C::YesNoFlag, "V32b",
     ""},
    {25, "FlagHST", "HST", 3, 13, 49, 1, 25, "[Y/N]?  HST  _  USRobotics COURIER HST", C::YesNoFlag,
     "HST", ""},
    {26, "FlagV42", "v.42", 3, 14, 49, 1, 25,
     "[Y/N]?  V42  _  CCITT v.42:LAP-M error correction with fallback to MNP1-4", C::YesNoFlag,
     "V42", ""},
    {27, "FlagV42b", "v.42bis", 3, 15, 49, 1, 25,
     "[Y/N]?  V42B _  CCITT v.42bis:LAP-M error correction w/fallback to MNP1-5", C::YesNoFlag,
     "V42b", ""},
    {28, "FlagMNP", "MNP/ARQ", 3, 16, 49, 1, 25,
     "[Y/N]?  MNP  _  Microcom Networking Protocol error correction", C::YesNoFlag, "MNP", ""},
    {29, "FlagVFast", "v.fast class", 3, 17, 49, 1, 25, "[Y/N]?  v. fast class", C::YesNoFlag,
     "vFast", ""},
    {30, "FlagZyXEL", "ZyXEL", 3, 18, 49, 1, 25, "[Y/N]?  ZyXEL", C::YesNoFlag, "ZyXEL", ""},
    {31, "FlagPEP", "PEP", 3, 19, 49, 1, 25, "[Y/N]?  PEP  _  PACKET ENSEMBLE PROTOCOL",
     C::YesNoFlag, "PEP", ""},
    {32, "FlagISDN", "ISDN", 3, 20, 49, 1, 25, "[Y/N]?  ISDN", C::YesNoFlag, "ISDN", ""},
    {33, "Specialty", "What does your system specialize in, focus on, or cater towards?", 4, 13, 8,
     66, 66, "", C::AsTyped, "", ""},
    {34, "NetworkExperience", "Are you experienced in running networks ?", 4, 17, 8, 66, 66, "",
     C::AsTyped, "", ""},
    {35, "HubHost", "Can you act as a hub/host if necessary ?", 4, 21, 8, 66, 66, "", C::AsTyped,
     "", ""},
}};

}  // namespace

// Returns a reference to the one constant table, without a copy, so pointers and references into
// it stay good while the program runs. Index 0 holds field 1.
const std::array<FieldSpec, kAnswerFields>& FieldTable() { return kFields; }

// Looks the entry up by position and does not compare its number member, so a row put out of order
// would give the wrong field. Field(23) reads kFields[22], the "FlagV32" entry. 0 and 36 both
// throw, although 36 is a valid index for the record.
const FieldSpec& Field(int number) {
  if (number < 1 || number > kAnswerFields) throw std::out_of_range("no such answer field");
  return kFields[number - 1];
}

// Empties all 36 strings, the nodelist line included, not just the 35 answers. The strings are
// cleared in place, so references to them remain valid and then read as empty.
void ClearApplication() {
  for (std::string& field : Application.fields) field.clear();
}

}  // namespace velmora

/*
 * Judges and converts file names held as code page 437 bytes. The refusal test looks at the last
 * character, then at each byte, then at the part before the first dot; the conversion is separate
 * and checks nothing.
 */
#include "velmora/file_names.h"

#include "console/cp437.h"
#include "console/text_rules.h"

namespace velmora {

namespace {

constexpr char kSuperscriptTwo = '\xFD';

// COM and LPT take the superscript digits as digits too; of them code page
// 437 has only the two.
bool ReservedDeviceName(std::string_view stem) {
  std::string upper = UpperCase(stem);
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (upper == device) return true;
  // Exactly four characters, so COM1 is reserved but COM0 and COM10 are not.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         ((upper[3] >= '1' && upper[3] <= '9') || upper[3] == kSuperscriptTwo);
}

}  // namespace

bool WindowsRefusesFileName(std::string_view name) {
  if (name.empty() || name.back() == '.' || name.back() == ' ') return true;
  constexpr std::string_view kRefused = "<>:\"/\\|?*";
  // Without the cast, bytes from 128 up would be negative where char is signed and count as
  // controls.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32 || kRefused.find(c) != std::string_view::npos) return true;
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  return ReservedDeviceName(stem);
}

std::u16string Cp437FileNameToUtf16(std::string_view name) {
  std::u16string wide;
  for (char c : name) {
    auto code = static_cast<unsigned char>(c);
    wide += code < 32 ? char16_t(code) : char16_t(Cp437ToUnicode(code));
  }
  return wide;
}

}  // namespace velmora

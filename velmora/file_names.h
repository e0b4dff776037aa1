#pragma once
// File names as the program has them: code page 437 bytes, as typed.
#include <string>
#include <string_view>

namespace velmora {

// True when Windows refuses name in a directory or takes it for a device:
// empty; a control character or one of < > : " / \ | ? *; a last character
// "." or blank (Windows drops them); or a part before the first "." that,
// without its trailing blanks, is CON, PRN, AUX, NUL, COM1-COM9 or
// LPT1-LPT9 (or COM and LPT with a superscript two, code 253) in any case
// ("con.APP" and "NUL .APP" are the device too).
bool WindowsRefusesFileName(std::string_view name);

// The name in UTF-16, each byte from 32 up through the code page 437 table
// ("M\x81ller" is "Müller"); control bytes stay as they are.
std::u16string Cp437FileNameToUtf16(std::string_view name);

}  // namespace velmora

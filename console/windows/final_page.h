#pragma once
// The closing page, written into the console's own screen buffer once the
// program's buffer is gone, so it stays above the shell's next prompt.
#include <windows.h>

#include "console/text_page.h"

namespace velmora::windows {

// Rows first_row to 25 as text in their colours, from the buffer's cursor
// on; the buffer's colours are as before afterwards.
void WriteFinalPage(HANDLE buffer, const ScreenBlock& page, int first_row);

}  // namespace velmora::windows

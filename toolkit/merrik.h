#pragma once
// MERRIK: message line, clock, key-or-click wait, exit screen, OPENWIND and
// the screen buffers.
#include <array>
#include <string>

#include "console/text_page.h"

namespace velmora {

// Centred on row 2 when where > 0, else row 24. An empty text becomes the
// built-in credit line; where is set back to 0.
void ShowMessageLine(std::string& text, int& foreground, int& background, int& where);

// Time at row 25, column 5; date at row 25, columns 67-76.
void ShowClock();

// Waits for a key or a mouse button press, keeping the clock running.
void WaitKeyOrClick();

// The "Bye!" box, then the program ends with status 0 (throws ProgramExit).
[[noreturn]] void ExitScreen();

void OPENWIND(int& ignored, int& top, int& left, int& bottom, int& right, int& style,
              int& foreground, int& background, int& grow, int& shadow, std::string& title,
              int& status);

// Three whole-page slots, 0-2.
extern std::array<ScreenBlock, 3> ScreenBuffer;
void SaveScreen(int slot);
void RestoreScreen(int slot);

}  // namespace velmora

#pragma once
// The console services: the one installed page and device, and the
// operations the toolkit and the program use on them.
#include <string>

#include "console/device.h"
#include "console/runtime_failure.h"
#include "console/text_page.h"

namespace velmora {

// Installs the page's device; every operation below acts on it. The page is
// reset to blanks in light grey on black.
void InstallConsole(Device& device);
void UninstallConsole();
TextPage& Page();  // the installed page, for devices and tests

void PrintAt(const std::string& text, int row, int column, int attribute, int& status);
void CopyScreenToBuffer(ScreenBlock& block, int& status);
void CopyBufferToScreen(const ScreenBlock& block, int& status);
void SetTextMode();
void SetColor(int foreground, int background);
void MoveCursor(int row, int column);
void ClearScreen();
void PrintText(const std::string& text);
void PrintLine(const std::string& text);
int ReadCell(int row, int column, int which);

// Where the user works: the field being edited, an open list's bar. The
// terminal's cursor is kept there (hidden where the terminal can hide it),
// for screen readers and braille displays that follow it.
void SetFocus(int row, int column);

// Returns the next key result at once when one is waiting: one character,
// or character 0 and the scan code. Otherwise "": then it presents what was
// drawn, when the caller's loop comes round again (at most once a frame
// while every pass draws), and when nothing was drawn since the previous
// empty ReadKey, it first waits for input, a signal or the next moment the
// clock text can change.
std::string ReadKey();

std::string TimeText();  // hh:mm:ss, hundredths of 50 or more round up
std::string DateText();  // mm-dd-yyyy

// Waits until the previous tone has ended, starts this one, returns at once.
// A tick is 1/18.2 s.
void Tone(int frequency, double ticks);

void MouseReset(int& present);
void MouseShow();
void MouseHide();
void MouseGetPosition(int& x, int& y);
void MouseSetPosition(int x, int y);
void MousePressCounts(int& left, int& right);

// The pause after an animation step: the page is presented once a frame,
// showing the step that is current at that moment. 0 ends an animation: the
// page shows at the next frame.
void AnimationPause(int milliseconds);

}  // namespace velmora

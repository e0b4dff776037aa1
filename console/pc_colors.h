#pragma once
// The PC's sixteen text colours and their places on terminal palettes.
namespace velmora {

struct Rgb {
  int red, green, blue;
};

// The standard VGA text colour of a colour number 0-15 (6 is brown).
Rgb VgaColor(int pc_color);

// The colour of an xterm 256-colour palette entry.
Rgb Xterm256Color(int index);

// The entry of the fixed part of the 256-colour palette (16-255; entries 0-15
// vary with the terminal's theme) that is nearest to the PC colour.
int Xterm256ForPcColor(int pc_color);

// The ANSI colour number 0-15 of a PC colour: the PC numbers the colour bits
// blue-green-red, ANSI red-green-blue.
int AnsiForPcColor(int pc_color);

// The colour xterm shows, with its default resources, for ANSI colour 0-15.
Rgb XtermDefaultColor(int ansi);

// How far apart two colours look: the distance in RGB space (0-441).
double ColorDistance(Rgb a, Rgb b);

}  // namespace velmora

// Each way of showing the PC colours, measured against the VGA palette:
// the distance of light red from red ("Press Any Key to Continue") and the
// pair of the 16 x 8 foregrounds and backgrounds that keeps the least of
// its VGA distance, on a terminal with xterm's default colours.
#include <cstdio>

#include "console/terminal/colors.h"

using velmora::ColorDistance;
using velmora::VgaColor;
using velmora::terminal::ColourMode;
using velmora::terminal::Colouring;
using velmora::terminal::ShownColour;

int main() {
  const struct {
    const char* name;
    Colouring colouring;
  } ways[] = {
      {"8 colours, bright by bold", {ColourMode::Eight}},
      {"16 colours", {ColourMode::Sixteen}},
      {"256-colour entries", {ColourMode::Xterm256}},
      {"direct colour", {ColourMode::Direct}},
      {"8 or 16, palette set to VGA", {ColourMode::Eight, true}},
  };
  std::printf("%-30s %18s  %s\n", "colours shown", "light red on red", "least kept of the 128 pairs");
  std::printf("%-30s %18.0f\n", "VGA", ColorDistance(VgaColor(12), VgaColor(4)));
  for (const auto& way : ways) {
    auto distance = [&](int foreground, int background) {
      return ColorDistance(ShownColour(foreground, true, way.colouring), ShownColour(background, false, way.colouring));
    };
    double least = 2;
    int least_foreground = 0, least_background = 0;
    for (int foreground = 0; foreground < 16; ++foreground)
      for (int background = 0; background < 8; ++background) {
        double kept = distance(foreground, background) / ColorDistance(VgaColor(foreground), VgaColor(background));
        if (foreground != background && kept < least)
          least = kept, least_foreground = foreground, least_background = background;
      }
    std::printf("%-30s %18.0f  %.2f: %d on %d, %.0f against %.0f\n", way.name, distance(12, 4), least,
                least_foreground, least_background, distance(least_foreground, least_background),
                ColorDistance(VgaColor(least_foreground), VgaColor(least_background)));
  }
}

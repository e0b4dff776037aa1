/*
 * Converts PC colour numbers to RGB values, ANSI numbers and 256-colour palette entries. The
 * lookups are pure functions over constant tables, and the nearest-entry table is built from the
 * same palette formula that Xterm256Color returns. PC and ANSI numbers are masked to four bits,
 * whereas a 256-colour index is not checked and must be 0-255.
 */
#include "console/pc_colors.h"

#include <array>
#include <cmath>

namespace velmora {

namespace {

constexpr Rgb kVga[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

// xterm's colors 0-15: red is #cd0000, bright red #ff0000.
constexpr Rgb kXtermDefaults[16] = {
    {0, 0, 0},       {205, 0, 0},     {0, 205, 0},     {205, 205, 0},
    {0, 0, 238},     {205, 0, 205},   {0, 205, 205},   {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
    {92, 92, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// Left squared because the order of distances is the same and std::sqrt is not needed at compile
// time.
constexpr int DistanceSquared(Rgb a, Rgb b) {
  int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

// Swaps bits 0 and 2 and keeps green and brightness: PC 1 becomes ANSI 4, and 6 becomes 3.
constexpr int AnsiOf(int pc_color) {
  int c = pc_color & 15;
  return (c & 8) | (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2);
}

constexpr Rgb Xterm256Rgb(int index) {
  if (index < 16) return kVga[AnsiOf(index)];  // the usual theme-free guess
  if (index < 232) {
    // Entries 16-231 count in base 6 with red as the highest digit: 130 gives n = 114, digits 3,
    // 1, 0, hence {175, 95, 0}.
    int n = index - 16;
    return {kCubeLevels[n / 36], kCubeLevels[n / 6 % 6], kCubeLevels[n % 6]};
  }
  int grey = 8 + 10 * (index - 232);
  return {grey, grey, grey};
}

// Found once, by the compiler.
constexpr std::array<int, 16> kNearestXterm256 = [] {
  std::array<int, 16> nearest{};
  for (int pc_color = 0; pc_color < 16; ++pc_color) {
    int best = 16;
    // The strict comparison keeps the lowest index on a tie.
    for (int index = 16; index < 256; ++index)
      if (DistanceSquared(Xterm256Rgb(index), kVga[pc_color]) < DistanceSquared(Xterm256Rgb(best), kVga[pc_color]))
        best = index;
    nearest[pc_color] = best;
  }
  return nearest;
}();

}  // namespace

Rgb VgaColor(int pc_color) { return kVga[pc_color & 15]; }

Rgb Xterm256Color(int index) { return Xterm256Rgb(index); }

int Xterm256ForPcColor(int pc_color) { return kNearestXterm256[pc_color & 15]; }

int AnsiForPcColor(int pc_color) { return AnsiOf(pc_color); }

Rgb XtermDefaultColor(int ansi) { return kXtermDefaults[ansi & 15]; }

double ColorDistance(Rgb a, Rgb b) { return std::sqrt(double(DistanceSquared(a, b))); }

}  // namespace velmora

#include "console/ansi/inks.h"

#include "console/device.h"
#include "console/pc_colors.h"

namespace velmora::terminal {

namespace {

bool BrightByBold(ColourMode mode) { return mode == ColourMode::Mono || mode == ColourMode::Eight; }

std::string Rgb24(int layer, Rgb colour) {
  return "\x1b[" + std::to_string(layer) + ";2;" + std::to_string(colour.red) + ";" + std::to_string(colour.green) +
         ";" + std::to_string(colour.blue) + "m";
}

// One colour as the terminal takes it; layer 38 is the foreground, 48 the
// background. A 256-colour entry gives the form itself, an 8-colour one does
// not know it.
std::string Ink(int pc_color, int layer, ColourMode mode, const SgrCodes& codes) {
  const auto& set = layer == 38 ? codes.foreground : codes.background;
  switch (mode) {
    case ColourMode::Mono: return {};
    case ColourMode::Eight: return set(AnsiForPcColor(pc_color) & 7);
    case ColourMode::Sixteen: return set(AnsiForPcColor(pc_color));
    case ColourMode::Xterm256:
      if (codes.colors >= 256) return set(Xterm256ForPcColor(pc_color));
      return "\x1b[" + std::to_string(layer) + ";5;" + std::to_string(Xterm256ForPcColor(pc_color)) + "m";
    case ColourMode::Direct: return Rgb24(layer, VgaColor(pc_color));
  }
  return {};
}

}  // namespace

CellInks BuildInks(ColourMode mode, const SgrCodes& codes) {
  CellInks inks;
  // Each colour is made once; the 256 looks are put together from them.
  const std::string &reset = codes.reset, &blink = codes.blink, &bold = codes.bold, &reverse = codes.reverse;
  std::string foregrounds[16], backgrounds[8];
  for (int c = 0; c < 16; ++c) foregrounds[c] = Ink(c, 38, mode, codes);
  for (int c = 0; c < 8; ++c) backgrounds[c] = Ink(c, 48, mode, codes);
  for (int attribute = 0; attribute < 256; ++attribute) {
    int foreground = attribute & 15, background = attribute >> 4 & 7;
    unsigned long flags = attribute & 0x80 ? kInkBlink : 0;
    std::string sgr = reset;
    if (attribute & 0x80) sgr += blink;
    if (BrightByBold(mode) && (foreground & 8)) flags |= kInkBold, sgr += bold;
    if (mode == ColourMode::Mono) {
      if (MonoReverse(static_cast<unsigned char>(attribute))) flags |= kInkReverse, sgr += reverse;
    } else {
      inks.foreground[attribute] = foregrounds[foreground];
      inks.background[attribute] = backgrounds[background];
      sgr += foregrounds[foreground] + backgrounds[background];
    }
    inks.full[attribute] = sgr;
    inks.flags[attribute] = flags;
  }
  for (int colour = 1; colour < 16; ++colour)
    for (int blink : {0, 0x80}) {
      int attribute = blink | colour, block = BlockInk(static_cast<unsigned char>(attribute));
      inks.full[block] = inks.full[attribute] + reverse;
      inks.foreground[block] = inks.foreground[attribute];
      inks.background[block] = inks.background[attribute];
      inks.flags[block] = inks.flags[attribute] | kInkReverse;
    }
  return inks;
}

// A coloured background is reverse video, so that panels and windows keep
// their shape. Light grey behind a coloured ink is how a bar inverts its
// window's colours: it shows the other way round, so the bar stands out.
bool MonoReverse(unsigned char attribute) {
  int foreground = attribute & 15, background = attribute >> 4 & 7;
  return background != 0 && !(background == 7 && foreground != 0);
}

unsigned char PointerAttributeIn(ColourMode mode, unsigned char attribute) {
  if (mode != ColourMode::Mono) return velmora::PointerAttribute(attribute);
  return static_cast<unsigned char>((attribute & 0x88) | (MonoReverse(attribute) ? 0x07 : 0x17));
}

}  // namespace velmora::terminal

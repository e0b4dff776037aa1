#include "console/ansi/inks.h"

#include <optional>
#include <vector>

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

const std::string kCsi = "\x1b[";

// The parameters of a plain CSI ... m; none for any other sequence.
std::optional<std::string> ParametersOf(const std::string& sequence) {
  if (!sequence.starts_with(kCsi) || sequence.size() < 3 || sequence.back() != 'm') return std::nullopt;
  std::string parameters = sequence.substr(2, sequence.size() - 3);
  if (parameters.find_first_not_of("0123456789;:") != std::string::npos) return std::nullopt;
  return parameters;
}

std::vector<std::string> Split(const std::string& parameters) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t end; (end = parameters.find(';', start)) != std::string::npos; start = end + 1)
    items.push_back(parameters.substr(start, end - start));
  items.push_back(parameters.substr(start));
  return items;
}

// sgr0 as its one CSI ... m and what it sends besides (a charset).
bool SplitReset(const std::string& reset, SgrParameters& sgr) {
  for (std::size_t start = 0; (start = reset.find(kCsi, start)) != std::string::npos; ++start) {
    std::size_t end = reset.find_first_not_of("0123456789;", start + 2);
    if (end == std::string::npos || reset[end] != 'm') continue;
    std::string outside = reset.substr(0, start) + reset.substr(end + 1);
    if (outside.find(kCsi) != std::string::npos) return false;
    sgr.reset_outside = outside;
    sgr.reset = reset.substr(start + 2, end - start - 2);
    if (sgr.reset.empty()) sgr.reset = "0";
    return true;
  }
  return false;
}

// The looks as parameters, where each sequence is a plain CSI ... m.
SgrParameters ParametersFor(const CellInks& inks, const SgrCodes& codes) {
  SgrParameters sgr;
  if (!SplitReset(codes.reset, sgr)) return {};
  sgr.short_reset = sgr.reset;
  if (auto exit = ParametersOf(codes.alternate_end); exit && !exit->empty() && exit->find(';') == std::string::npos) {
    std::string kept;
    for (const std::string& item : Split(sgr.reset))
      if (item != *exit) kept += (kept.empty() ? "" : ";") + item;
    sgr.short_reset = kept.empty() ? "0" : kept;
  }
  const std::string* attributes[3] = {&codes.blink, &codes.bold, &codes.reverse};  // by the bits of the flags
  for (int bit = 0; bit < 3; ++bit) {
    if (attributes[bit]->empty()) continue;
    auto on = ParametersOf(*attributes[bit]);
    if (!on) return {};
    sgr.on[bit] = *on;
  }
  if (ParametersOf(codes.standout_end) == "27") {
    sgr.off[0] = "25";
    sgr.off[1] = "22";
    sgr.off[2] = "27";
  }
  for (int ink = 0; ink < kInkCount; ++ink) {
    auto foreground = ParametersOf(inks.foreground[ink]), background = ParametersOf(inks.background[ink]);
    if ((!foreground && !inks.foreground[ink].empty()) || (!background && !inks.background[ink].empty())) return {};
    sgr.foreground[ink] = foreground.value_or("");
    sgr.background[ink] = background.value_or("");
  }
  sgr.usable = true;
  return sgr;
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
  inks.sgr = ParametersFor(inks, codes);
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

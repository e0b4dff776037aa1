/*
 * Turns the text form of a key into what a terminal under test is sent. ParseKey checks a name by
 * looking it up but hands the text back; SendKey looks it up again at each press and lets the
 * terminal encode it.
 */
#include "bench/bench_keys.h"

#include <vterm.h>

#include <map>
#include <stdexcept>

namespace velmora::bench {

namespace {

int NamedKey(const std::string& name) {
  static const std::map<std::string, int> named = {
      {"@up", VTERM_KEY_UP},       {"@down", VTERM_KEY_DOWN},     {"@left", VTERM_KEY_LEFT},
      {"@right", VTERM_KEY_RIGHT}, {"@home", VTERM_KEY_HOME},     {"@end", VTERM_KEY_END},
      {"@pgup", VTERM_KEY_PAGEUP}, {"@pgdn", VTERM_KEY_PAGEDOWN}, {"@ins", VTERM_KEY_INS},
      {"@del", VTERM_KEY_DEL},     {"@enter", VTERM_KEY_ENTER},   {"@tab", VTERM_KEY_TAB},
      {"@esc", VTERM_KEY_ESCAPE},  {"@backspace", VTERM_KEY_BACKSPACE}};
  if (auto it = named.find(name); it != named.end()) return it->second;
  // "@f5" gives 5. "@f" is too short, and "@f0" or "@f13" fall through to the throw.
  if (name.size() > 2 && name[1] == 'f' && name.find_first_not_of("0123456789", 2) == std::string::npos) {
    int number = std::stoi(name.substr(2));
    if (number >= 1 && number <= 12) return VTERM_KEY_FUNCTION(number);
  }
  throw std::invalid_argument("unknown key " + name);
}

}  // namespace

std::string ParseKey(const std::string& text) {
  if (text.size() > 1 && text[0] == '@') {
    NamedKey(text);  // throws for a name that is not known
    return text;
  }
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text stays a backslash, as nothing follows for it to escape.
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    char c = text[++i];
    if (c == 'e') bytes += '\x1b';
    else if (c == 'r') bytes += '\r';
    else if (c == 'n') bytes += '\n';
    else if (c == 't') bytes += '\t';
    else if (c == 'x' && i + 2 < text.size()) {
      // For "\x7f" the index is at the x: "7f" read in base 16 gives 127, and both digits are then
      // skipped.
      bytes += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else bytes += c;
  }
  return bytes;
}

void SendKey(e2e::PtyTerminal& terminal, const std::string& key) {
  if (key.size() > 1 && key[0] == '@') terminal.SendKey(NamedKey(key));
  else terminal.Send(key);
}

bool IsPrintable(const std::string& key) { return key.size() == 1 && key[0] >= ' ' && key[0] <= '~'; }

}  // namespace velmora::bench

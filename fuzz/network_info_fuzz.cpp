// Reads arbitrary bytes as NETWORK.INF and checks the shape of the text:
// at most 1170 lines of exactly 56 characters, each the start of its line in
// the input, and nothing read past character 26.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "velmora/network_info.h"

namespace {
void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "network info: %s\n", what);
    std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto lines = velmora::NetworkInfoLines(bytes);
  Check(lines.size() <= velmora::kMostInfoLines, "at most 1170 lines");

  std::string_view text = bytes.substr(0, bytes.find('\x1a'));
  size_t start = 0;
  for (const std::string& line : lines) {
    Check(line.size() == velmora::kInfoLineWidth, "every line is 56 characters");
    Check(start <= text.size(), "no line past the end of the text");
    size_t end = text.find('\n', start);
    bool line_feed = end != std::string_view::npos;
    if (!line_feed) end = text.size();
    std::string_view source = text.substr(start, end - start);
    // CR LF ends a line; a CR without a line feed after it is a character.
    if (line_feed && !source.empty() && source.back() == '\r') source.remove_suffix(1);
    std::string expected(source.substr(0, velmora::kInfoLineWidth));
    expected.resize(velmora::kInfoLineWidth, ' ');
    Check(line == expected, "a line is its input line cut or padded to 56");
    start = end + 1;
  }
  return 0;
}

// Reads arbitrary bytes as a drop file under one of several names (the
// first byte picks it) and checks the result's shape: a file or a message,
// never both; every value in its range; names that are text of the input;
// and the same answer with CR LF line ends as with LF alone.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "velmora/drop_file.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "drop file: %s\n", what);
    std::abort();
  }
}

std::string Describe(const velmora::DropFile& file) {
  std::string text;
  for (long long number : {(long long)file.type, (long long)file.link, (long long)file.handle,
                           (long long)file.seconds_left, (long long)file.emulation, (long long)file.rows,
                           (long long)file.columns, (long long)file.node})
    text += std::to_string(number) + ",";
  return text + file.real_name + "|" + file.alias;
}

bool TextOfLine(const std::string& name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (unsigned char c : name)
    if (c == '\r' || c == '\n' || c == '\x1a' || c == '\0') return false;
  return true;
}

void CheckShape(std::string_view name, std::string_view bytes, const velmora::DropFileResult& result) {
  Check(result.file.has_value() == result.error.empty(), "a file or a message, never both");
  if (!result.file) {
    Check(result.error.starts_with("drop file '"), "a message names the file");
    for (unsigned char c : result.error) Check(c >= 0x20 && c < 0x7f, "a message is plain text");
    Check(result.error.size() < 400, "a message is short");
    return;
  }
  const velmora::DropFile& file = *result.file;
  if (auto named = velmora::DropFileTypeFromName(name)) Check(file.type == *named, "the type from the name");
  Check(TextOfLine(file.real_name) && TextOfLine(file.alias), "names are trimmed text");
  // DORINFOx.DEF joins the first and last names; the others take lines whole.
  if (file.type != velmora::DropFileType::kDorInfo)
    Check(bytes.find(file.real_name) != std::string_view::npos && bytes.find(file.alias) != std::string_view::npos,
          "the names are text of the input");
  Check(file.seconds_left >= 0 && file.seconds_left < velmora::kUnlimitedSeconds, "time left in range");
  Check(file.rows >= 0 && file.rows <= 999 && file.columns >= 0 && file.columns <= 999, "size in range");
  Check(file.node >= 0 && file.node <= 65535, "node in range");
  bool stdio = file.link == velmora::DoorLink::kStdio;
  Check(stdio ? file.handle == -1 : file.handle >= 0, "a handle for a socket or serial link only");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  static const char* const kNames[] = {"DOOR32.SYS", "door.sys", "DORINFO1.DEF", "chain.txt", "/bbs/node1/drop"};
  if (size < 1) return 0;
  std::string_view name = kNames[data[0] % 5];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  velmora::DropFileResult result = velmora::ParseDropFile(name, bytes);
  CheckShape(name, bytes, result);

  std::string crlf;
  for (char c : bytes) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (crlf.size() > velmora::kMostDropFileBytes) return 0;
  velmora::DropFileResult with_crlf = velmora::ParseDropFile(name, crlf);
  CheckShape(name, crlf, with_crlf);
  Check(with_crlf.file.has_value() == result.file.has_value(), "CR LF read as LF");
  if (result.file) Check(Describe(*with_crlf.file) == Describe(*result.file), "CR LF gives the same file");
  return 0;
}

// Saves records whose fields come from the input (one field per line, the
// last name first) in the current directory, and checks the file-name rule
// and what reaches the disk: a name that stays in this directory, a complete
// file of 36 CR LF lines or a failure, and never a temporary file left.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "console/runtime_failure.h"
#include "velmora/application.h"
#include "velmora/save_application.h"

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "save path: %s\n", what);
    std::abort();
  }
}

int EntriesInDirectory() {
  int entries = 0;
  DIR* dir = opendir(".");
  while (dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") ++entries;
  }
  closedir(dir);
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  using namespace velmora;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  ApplicationRecord& record = Application;
  ClearApplication();
  // Line 1 is the last name, the rest fill fields 1, 3, 4, ... in turn.
  int field = 2;
  size_t start = 0;
  while (start <= input.size() && field <= kAnswerFields) {
    size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    record[field] = std::string(input.substr(start, end - start));
    field = field == 2 ? 1 : field == 1 ? 3 : field + 1;
    start = end + 1;
  }

  std::string name;
  try {
    name = ApplicationFileName(record[2]);
  } catch (const RuntimeFailure& failure) {
    Check(failure.number() == kBadFileName, "a refused name is a bad file name");
    Check(EntriesInDirectory() == 0, "nothing written for a refused name");
    return 0;
  }
  Check(name.size() > 4 && name.size() <= 12, "name is 1-8 characters and .APP");
  Check(name.find('/') == std::string::npos && name.find('\0') == std::string::npos,
        "name stays in this directory");
  Check(name.compare(name.size() - 4, 4, ".APP") == 0, "name ends in .APP");

  try {
    SaveApplication();
  } catch (const RuntimeFailure&) {
    // The name may be one the file system refuses ("." + ".APP" is fine, but
    // e.g. a name that is an existing directory is not); nothing may be left.
    Check(EntriesInDirectory() == 0, "a failed save leaves nothing behind");
    return 0;
  }
  std::ifstream file(name, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  Check(bytes.str() == ApplicationFileText(record), "the file holds the record's text");
  int lines = 0;
  std::string text = bytes.str();
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  Check(lines == 36 && text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0,
        "36 lines ended by CR LF");
  Check(EntriesInDirectory() == 1, "only the application file is written");
  std::remove(name.c_str());
  return 0;
}

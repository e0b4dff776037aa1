#include "velmora/network_info.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "console/runtime_failure.h"
#include "velmora/file_replace.h"

namespace velmora {

const char kNetworkInfoName[] = "NETWORK.INF";
const char kNetworkInfoNotice[] = "No NETWORK.INF file supplied!";

namespace {

constexpr char kEndOfText = 26;

std::string FixedWidth(std::string line) {
  line.resize(kInfoLineWidth, ' ');
  return line;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The name to read: the exact name if anything has it, else the first (in
// byte order) that matches it in another case.
std::optional<std::string> FindNetworkInfo() {
  struct stat status {};
  if (lstat(kNetworkInfoName, &status) == 0) return std::string(kNetworkInfoName);
  if (errno != ENOENT) throw FileFailure(errno, FilePlace("reading", kNetworkInfoName));
  DIR* directory = opendir(".");
  if (directory == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = readdir(directory)) {
    std::string_view name = entry->d_name;
    if (SameNameIgnoringCase(name, kNetworkInfoName) && (!found || name < *found))
      found = std::string(name);
  }
  closedir(directory);
  return found;
}

RuntimeFailure NotReadable(const std::string& where) {
  return RuntimeFailure(kPathFileAccessError, "Path/File access error", where);
}

std::string ReadBounded(int fd, const std::string& where) {
  std::string bytes;
  char chunk[65536];
  while (bytes.size() < kMostInfoBytes) {
    size_t wanted = std::min(sizeof chunk, kMostInfoBytes - bytes.size());
    ssize_t got = read(fd, chunk, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileFailure(errno, where);
    if (got == 0) break;
    bytes.append(chunk, size_t(got));
  }
  return bytes;
}

}  // namespace

std::vector<std::string> NetworkInfoLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool line_started = false;
  for (size_t i = 0; i < bytes.size() && lines.size() < kMostInfoLines; ++i) {
    char c = bytes[i];
    if (c == kEndOfText) break;
    bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (c == '\n' || crlf) {
      if (crlf) ++i;
      lines.push_back(FixedWidth(std::move(line)));
      line.clear();
      line_started = false;
      continue;
    }
    if (line.size() < kInfoLineWidth) line += c;
    line_started = true;
  }
  if (line_started && lines.size() < kMostInfoLines) lines.push_back(FixedWidth(std::move(line)));
  return lines;
}

std::vector<std::string> ReadNetworkInfo() {
  std::optional<std::string> name = FindNetworkInfo();
  const std::string where = FilePlace("reading", name ? *name : kNetworkInfoName);
  struct stat status {};
  if (!name || stat(name->c_str(), &status) != 0) {
    if (!name || errno == ENOENT) throw RuntimeFailure(kFileNotFound, "File not found", where);
    throw FileFailure(errno, where);
  }
  if (!S_ISREG(status.st_mode)) throw NotReadable(where);
  if (access(name->c_str(), R_OK) != 0) throw FileFailure(errno, where);
  // Non-blocking, in case the name became a FIFO since it was checked.
  int fd = open(name->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw FileFailure(errno, where);
  std::string bytes;
  try {
    if (fstat(fd, &status) != 0) throw FileFailure(errno, where);
    if (!S_ISREG(status.st_mode)) throw NotReadable(where);
    bytes = ReadBounded(fd, where);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return NetworkInfoLines(bytes);
}

void CreateNetworkInfo() {
  if (!CreateNewFile(kNetworkInfoName, std::string(kNetworkInfoNotice) + "\r\n"))
    throw FileFailure(EEXIST, FilePlace("writing", kNetworkInfoName));
}

}  // namespace velmora

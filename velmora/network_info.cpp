#include "velmora/network_info.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "console/runtime_failure.h"
#include "velmora/file_replace.h"

namespace velmora {

const char kNetworkInfoName[] = "NETWORK.INF";
const char kNetworkInfoNotice[] = "No NETWORK.INF file supplied!";

namespace {

constexpr char kEndOfText = 26;
constexpr char kNotRegular[] = "not a regular file";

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

RuntimeFailure Refused(const std::string& where, const char* why) {
  return RuntimeFailure(kPathFileAccessError, "Path/File access error", where + ": " + why);
}

bool CurrentDirectoryRemoved() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) == nullptr && errno == ENOENT;
}

bool DanglingLink(const std::string& name) {
  struct stat status {};
  return lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Moves on to the next data of a sparse file; false when only a hole is
// left up to its end.
bool SkipHole(int fd) {
  off_t here = lseek(fd, 0, SEEK_CUR);
  if (here < 0) return true;
  return lseek(fd, here, SEEK_DATA) >= 0 || errno != ENXIO;
}

// Past the 56th character of a line the holes of a sparse file are skipped:
// they hold NULs, which end neither the line nor the text.
std::vector<std::string> ReadLines(int fd, const std::string& where) {
  NetworkInfoText text;
  char chunk[65536];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileFailure(errno, where);
    if (got == 0 || !text.Take(std::string_view(chunk, size_t(got)))) break;
    if (text.PastLineWidth() && !SkipHole(fd)) break;
  }
  return text.Lines();
}

}  // namespace

void NetworkInfoText::Keep(char c) {
  if (line_.size() < kInfoLineWidth) line_ += c;
  line_started_ = true;
}

void NetworkInfoText::EndLine() {
  lines_.push_back(FixedWidth(line_));
  line_.clear();
  line_started_ = carriage_return_ = false;
  ended_ = lines_.size() == kMostInfoLines;
}

bool NetworkInfoText::Take(std::string_view bytes) {
  size_t i = 0;
  while (!ended_ && i < bytes.size()) {
    if (PastLineWidth()) {
      // Nothing more of the line shows: only its end or the text's matters.
      carriage_return_ = false;
      size_t line_end = bytes.find('\n', i);
      size_t text_end = bytes.substr(i, line_end - i).find(kEndOfText);
      if (text_end == std::string_view::npos && line_end == std::string_view::npos) break;
      i = text_end != std::string_view::npos ? i + text_end : line_end;
    }
    char c = bytes[i++];
    if (c == '\n') {
      EndLine();
      continue;
    }
    if (carriage_return_) {
      carriage_return_ = false;
      Keep('\r');
    }
    if (c == kEndOfText) {
      if (line_started_) EndLine();
      ended_ = true;
    } else if (c == '\r') {
      carriage_return_ = line_started_ = true;
    } else {
      Keep(c);
    }
  }
  return !ended_;
}

std::vector<std::string> NetworkInfoText::Lines() const {
  std::vector<std::string> lines = lines_;
  if (!ended_ && line_started_) {
    std::string last = line_;
    if (carriage_return_ && last.size() < kInfoLineWidth) last += '\r';
    lines.push_back(FixedWidth(std::move(last)));
  }
  return lines;
}

std::vector<std::string> NetworkInfoLines(std::string_view bytes) {
  NetworkInfoText text;
  text.Take(bytes);
  return text.Lines();
}

std::vector<std::string> ReadNetworkInfo() {
  std::optional<std::string> name = FindNetworkInfo();
  const std::string where = FilePlace("reading", name ? *name : kNetworkInfoName);
  const RuntimeFailure not_found(kFileNotFound, "File not found", where);
  if (!name && CurrentDirectoryRemoved()) throw Refused(where, "the current directory no longer exists");
  if (!name) throw not_found;
  struct stat status {};
  if (stat(name->c_str(), &status) != 0) {
    int err = errno;
    if (err == ENOENT && DanglingLink(*name)) throw Refused(where, "a symbolic link to a missing file");
    throw err == ENOENT ? not_found : FileFailure(err, where);
  }
  if (!S_ISREG(status.st_mode)) throw Refused(where, kNotRegular);
  if (access(name->c_str(), R_OK) != 0) throw FileFailure(errno, where);
  // Non-blocking, in case the name became a FIFO since it was checked.
  int fd = open(name->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw FileFailure(errno, where);
  std::vector<std::string> lines;
  try {
    if (fstat(fd, &status) != 0) throw FileFailure(errno, where);
    if (!S_ISREG(status.st_mode)) throw Refused(where, kNotRegular);
    lines = ReadLines(fd, where);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return lines;
}

void CreateNetworkInfo() {
  // False when another instance made it first: that one is read instead.
  CreateNewFile(kNetworkInfoName, std::string(kNetworkInfoNotice) + "\r\n");
}

}  // namespace velmora

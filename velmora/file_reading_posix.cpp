/*
 * Finds a directory entry whose name may differ from the wanted one in letter case, then feeds its
 * contents to a callback chunk by chunk. FindFileInAnyCase first settles on an entry and then
 * classifies what it leads to, returning the spelling on disk for ReadInPieces to open. The name
 * can change hands between those two calls, so ReadInPieces checks the file type again on the open
 * descriptor. Its failures are thrown with the caller's where text.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "velmora/file_errors_posix.h"
#include "velmora/file_reading.h"
#include "velmora/file_replace.h"

namespace velmora {

namespace {

// Folds only A to Z; bytes above 127 must match exactly.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::optional<std::string> FindName(const std::string& exact) {
  struct stat status {};
  // lstat lets a link with no target count as found, so the caller can report it as dangling
  // rather than missing.
  if (lstat(exact.c_str(), &status) == 0) return exact;
  if (errno != ENOENT) throw ErrnoFailure(errno, FilePlace("reading", exact));
  DIR* directory = opendir(".");
  if (directory == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = readdir(directory)) {
    std::string_view name = entry->d_name;
    // The bytewise smallest match wins, whatever order readdir gives: for "readme", "README" beats
    // "Readme" because 'E' (69) sorts before 'e' (101).
    if (SameNameIgnoringCase(name, exact) && (!found || name < *found)) found = std::string(name);
  }
  closedir(directory);
  return found;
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
  // ENXIO means no data follows. A file system that does not support SEEK_DATA fails with another
  // error, which counts as more data, so plain reading goes on.
  return lseek(fd, here, SEEK_DATA) >= 0 || errno != ENXIO;
}

void ReadOpened(int fd, const std::string& where, const std::function<NextPiece(std::string_view)>& take) {
  char chunk[65536];
  for (;;) {
    ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ErrnoFailure(errno, where);
    if (got == 0) return;
    // The view is good only during this call, as the next read overwrites chunk.
    NextPiece next = take(std::string_view(chunk, size_t(got)));
    if (next == NextPiece::kNone || (next == NextPiece::kDataOnly && !SkipHole(fd))) return;
  }
}

}  // namespace

FoundFile FindFileInAnyCase(std::string_view wanted) {
  std::optional<std::string> name = FindName(std::string(wanted));
  if (!name) {
    FoundKind kind = CurrentDirectoryRemoved() ? FoundKind::kDirectoryRemoved : FoundKind::kMissing;
    return {kind, std::string(wanted)};
  }
  struct stat status {};
  if (stat(name->c_str(), &status) != 0) {
    int err = errno;
    if (err != ENOENT) throw ErrnoFailure(err, FilePlace("reading", *name));
    return {DanglingLink(*name) ? FoundKind::kDanglingLink : FoundKind::kMissing, *name};
  }
  return {S_ISREG(status.st_mode) ? FoundKind::kRegularFile : FoundKind::kNotRegularFile, *name};
}

bool ReadInPieces(const std::string& name, const std::string& where,
                  const std::function<NextPiece(std::string_view)>& take) {
  if (access(name.c_str(), R_OK) != 0) throw ErrnoFailure(errno, where);
  // Non-blocking, in case the name became a FIFO since it was looked up.
  int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw ErrnoFailure(errno, where);
  bool regular = false;
  try {
    struct stat status {};
    if (fstat(fd, &status) != 0) throw ErrnoFailure(errno, where);
    regular = S_ISREG(status.st_mode);
    if (regular) ReadOpened(fd, where, take);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return regular;
}

}  // namespace velmora

/*
 * Answers path questions with single system calls and reports failure through return values, not
 * exceptions.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "velmora/folders.h"

namespace velmora {

PathKind KindOfPath(const std::string& path) {
  struct stat status {};
  // Only ENOENT means missing; a path that cannot be examined, say for lack of permission, is
  // kOther.
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? PathKind::kMissing : PathKind::kOther;
  if (S_ISDIR(status.st_mode)) return PathKind::kFolder;
  if (S_ISREG(status.st_mode)) return PathKind::kFile;
  return PathKind::kOther;
}

FolderMade MakeFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return FolderMade::kMade;
  // EEXIST also covers a file or link of that name.
  return errno == EEXIST ? FolderMade::kExists : FolderMade::kFailed;
}

bool RemoveFileAt(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

std::string PathIn(const std::string& folder, const std::string& name) { return folder + "/" + name; }

}  // namespace velmora

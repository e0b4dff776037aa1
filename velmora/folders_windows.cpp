/*
 * Works on paths through their wide form and reports failure through return values, translating
 * the system's last error where the outcome depends on it.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "velmora/file_errors_windows.h"
#include "velmora/folders.h"

namespace velmora {

PathKind KindOfPath(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideFileName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? PathKind::kMissing
                                                                          : PathKind::kOther;
  }
  // Tested before the directory bit because a link to a directory carries both, and must come out
  // as kOther, not kFolder.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathKind::kOther;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : PathKind::kFile;
}

FolderMade MakeFolder(const std::string& path) {
  if (CreateDirectoryW(WideFileName(path).c_str(), nullptr)) return FolderMade::kMade;
  // kExists does not promise a folder: a file of that name gives the same error.
  return GetLastError() == ERROR_ALREADY_EXISTS ? FolderMade::kExists : FolderMade::kFailed;
}

bool RemoveFileAt(const std::string& path) {
  if (DeleteFileW(WideFileName(path).c_str())) return true;
  DWORD error = GetLastError();
  // A missing parent folder also counts as gone.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::string PathIn(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

}  // namespace velmora

#pragma once
// Folders and single files by path, for the door's callers. The operating
// system's side lives in folders_posix.cpp and folders_windows.cpp.
#include <string>

namespace velmora {

enum class PathKind { kMissing, kFolder, kFile, kOther };

// What path names, without following a last symbolic link (a link is kOther).
PathKind KindOfPath(const std::string& path);

enum class FolderMade { kMade, kExists, kFailed };

// Makes the folder, only where nothing of that name exists.
FolderMade MakeFolder(const std::string& path);

// Removes the file; true when it is gone (or was never there).
bool RemoveFileAt(const std::string& path);

// folder and name joined with this system's separator.
std::string PathIn(const std::string& folder, const std::string& name);

}  // namespace velmora

#pragma once
// Writing a file in the current directory so that it is either the complete
// new file or left exactly as it was. A file-size limit is a failure ("Disk
// full"), not the end of the program. The operating system's side lives in
// file_replace_posix.cpp and file_replace_windows.cpp.
#include <string>
#include <string_view>

#include "console/runtime_failure.h"

namespace velmora {

// Writes bytes to a temporary file beside name, flushes it to disk and renames
// it over name (a symbolic link of that name is replaced, not followed); a
// replaced regular file's permission bits are kept. On any failure the
// temporary file is removed and RuntimeFailure is raised with where
// "writing <name>"; an existing file stays as it was.
void ReplaceFile(const std::string& name, std::string_view bytes);

// Writes bytes the same way, but gives them the name only while nothing has
// it: false, with nothing changed, when a file (or a link, or anything else)
// of that name exists. Another process never sees a partial file.
bool CreateNewFile(const std::string& name, std::string_view bytes);

// True when this system's file names cannot be name, or would make it choose
// something else than a file of that name in the current directory.
bool FileNameRefused(std::string_view name);

// What went wrong with a file, as the operating system's error says.
enum class FileFault { kDiskFull, kPermissionDenied, kPathFileAccess, kDeviceIo };

// The run-time failure for a fault.
RuntimeFailure FileFailure(FileFault fault, const std::string& where);

// where for a file: the verb and the name, control bytes shown as "?".
std::string FilePlace(std::string_view verb, std::string_view name);

}  // namespace velmora

#pragma once
// Finding a file in the current directory and reading it in pieces. The
// operating system's side lives in file_reading_posix.cpp and
// file_reading_windows.cpp.
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

enum class FoundKind { kRegularFile, kMissing, kNotRegularFile, kDanglingLink, kDirectoryRemoved };

struct FoundFile {
  FoundKind kind;
  std::string name;  // as found, else as asked for
};

// Looks name up in the current directory: the exact name first, then the
// first (in byte order) that matches it in another case. Opens nothing, so
// nothing can block. Any other trouble raises its RuntimeFailure with where
// "reading <name>".
FoundFile FindFileInAnyCase(std::string_view name);

// What the reader wants after a piece: more, more where only data matters
// (a sparse file's holes, which read as NULs, may be skipped), or nothing.
enum class NextPiece { kAny, kDataOnly, kNone };

// Reads the file name in pieces of any size, handing each to take until it
// wants nothing more or the file ends. False, with nothing read, when what
// the name opens is not a regular file; failures raise RuntimeFailure with
// where.
bool ReadInPieces(const std::string& name, const std::string& where,
                  const std::function<NextPiece(std::string_view)>& take);

}  // namespace velmora

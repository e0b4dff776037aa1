/*
 * Classifies a file by its attributes and streams its contents to a callback in chunks of up to
 * 65536 bytes. Names go through WideFileName on their way to the system, while results and
 * messages keep the narrow name, so FindFileInAnyCase returns the spelling asked for, not the one
 * on disk. ReadInPieces checks the handle's type itself; when it returns false, take was never
 * called.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "velmora/file_errors_windows.h"
#include "velmora/file_reading.h"
#include "velmora/file_replace.h"

namespace velmora {

namespace {

bool NoSuchName(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

// A symbolic link (or other reparse point) whose target cannot be found.
bool DanglingLink(const std::wstring& name) {
  // Zero access is enough to test that the target opens. Backup semantics lets a directory open
  // too, so a link to one is not taken for dangling.
  HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return NoSuchName(GetLastError());
}

// Closes the handle on every way out of ReadInPieces, including an exception from take; copying is
// deleted because two owners would close it twice.
class OpenFile {
 public:
  explicit OpenFile(HANDLE handle) : handle_(handle) {}
  ~OpenFile() { CloseHandle(handle_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  HANDLE handle() const { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace

// Windows looks names up in any case itself.
FoundFile FindFileInAnyCase(std::string_view wanted) {
  const std::string name(wanted);
  const std::wstring wide = WideFileName(name);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = GetLastError();
    if (NoSuchName(error)) return {FoundKind::kMissing, name};
    throw WindowsFailure(error, FilePlace("reading", name));
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {FoundKind::kNotRegularFile, name};
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && DanglingLink(wide))
    return {FoundKind::kDanglingLink, name};
  return {FoundKind::kRegularFile, name};
}

bool ReadInPieces(const std::string& name, const std::string& where,
                  const std::function<NextPiece(std::string_view)>& take) {
  HANDLE handle = CreateFileW(WideFileName(name).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw WindowsFailure(GetLastError(), where);
  OpenFile file(handle);
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  char chunk[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(handle, chunk, sizeof chunk, &got, nullptr)) throw WindowsFailure(GetLastError(), where);
    // Only kNone stops early; after kDataOnly reading continues through holes, which arrive as
    // zero bytes.
    if (got == 0 || take(std::string_view(chunk, got)) == NextPiece::kNone) return true;
  }
}

}  // namespace velmora

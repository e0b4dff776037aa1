#define _CRT_RAND_S  // for rand_s, the system's random numbers; before any header
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <stdlib.h>
#undef ReplaceFile  // the Win32 macro for ReplaceFileA/W, not ours

#include "velmora/file_errors_windows.h"
#include "velmora/file_names.h"
#include "velmora/file_replace.h"

namespace velmora {

namespace {

FileFault FaultOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileFault::kDiskFull;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return FileFault::kPermissionDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return FileFault::kPathFileAccess;
    default:
      return FileFault::kDeviceIo;
  }
}

// The folder part of a name, with its last separator: where its temporary
// file goes, so that moving it never crosses volumes.
std::wstring FolderOf(const std::wstring& name) {
  size_t separator = name.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : name.substr(0, separator + 1);
}

// The handle of a new temporary file beside the final one: a name ending in
// ".tmp" that no .APP file has, with 64 random bits that another user of a
// shared folder cannot foresee. A name that exists is drawn again.
HANDLE CreateTemporary(const std::wstring& folder, std::wstring& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned int random[2];
    if (rand_s(&random[0]) != 0 || rand_s(&random[1]) != 0) {
      SetLastError(ERROR_GEN_FAILURE);
      return INVALID_HANDLE_VALUE;
    }
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    temporary = folder + L".velmora-";
    for (unsigned int part : random)
      for (int shift = 28; shift >= 0; shift -= 4) temporary += kHex[(part >> shift) & 15];
    temporary += L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD piece = bytes.size() < (DWORD(1) << 30) ? DWORD(bytes.size()) : DWORD(1) << 30;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

[[noreturn]] void DropTemporary(const std::wstring& temporary, DWORD error, const std::string& where) {
  DeleteFileW(temporary.c_str());
  throw WindowsFailure(error, where);
}

// A temporary file beside the final one that holds all of bytes, flushed.
std::wstring WriteTemporary(const std::wstring& target, std::string_view bytes, const std::string& where) {
  std::wstring temporary;
  HANDLE file = CreateTemporary(FolderOf(target), temporary);
  if (file == INVALID_HANDLE_VALUE) throw WindowsFailure(GetLastError(), where);
  if (!WriteAll(file, bytes) || !FlushFileBuffers(file)) {
    DWORD error = GetLastError();
    CloseHandle(file);
    DropTemporary(temporary, error, where);
  }
  if (!CloseHandle(file)) DropTemporary(temporary, GetLastError(), where);
  return temporary;
}

// Moving over a directory is refused as access denied; it is the path's
// fault, as on other systems.
DWORD MoveError(const std::wstring& target) {
  DWORD error = GetLastError();
  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return ERROR_DIRECTORY;
  return error;
}

}  // namespace

std::wstring WideFileName(std::string_view name) {
  std::u16string wide = Cp437FileNameToUtf16(name);
  return std::wstring(wide.begin(), wide.end());
}

RuntimeFailure WindowsFailure(unsigned long error, const std::string& where) {
  return FileFailure(FaultOf(error), where);
}

bool FileNameRefused(std::string_view name) { return WindowsRefusesFileName(name); }

void ReplaceFile(const std::string& name, std::string_view bytes) {
  const std::string where = FilePlace("writing", name);
  const std::wstring target = WideFileName(name);
  std::wstring temporary = WriteTemporary(target, bytes, where);
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    DropTemporary(temporary, MoveError(target), where);
}

bool CreateNewFile(const std::string& name, std::string_view bytes) {
  const std::string where = FilePlace("writing", name);
  const std::wstring target = WideFileName(name);
  std::wstring temporary = WriteTemporary(target, bytes, where);
  if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    DeleteFileW(temporary.c_str());
    return false;
  }
  DropTemporary(temporary, error, where);
}

}  // namespace velmora

/*
 * Turns system-neutral fault kinds into run-time failures and builds the place text they carry.
 */
#include "velmora/file_replace.h"

namespace velmora {

std::string FilePlace(std::string_view verb, std::string_view name) {
  std::string place(verb);
  place += ' ';
  // Where char is signed, byte 0x82 is -126 and would pass as below 32; the cast makes it 130, so
  // it is kept.
  for (char c : name) place += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
  return place;
}

RuntimeFailure FileFailure(FileFault fault, const std::string& where) {
  switch (fault) {
    case FileFault::kDiskFull:
      return RuntimeFailure(kDiskFull, "Disk full", where);
    case FileFault::kPermissionDenied:
      return RuntimeFailure(kPermissionDenied, "Permission denied", where);
    case FileFault::kPathFileAccess:
      return RuntimeFailure(kPathFileAccessError, "Path/File access error", where);
    case FileFault::kDeviceIo:
      break;
  }
  return RuntimeFailure(kDeviceIoError, "Device I/O error", where);
}

}  // namespace velmora

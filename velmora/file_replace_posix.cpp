#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "velmora/file_errors_posix.h"
#include "velmora/file_replace.h"

namespace velmora {

namespace {

// A file-size limit must show as EFBIG from write, not end the program.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// The folder part of a name, with its last "/": where its temporary file
// goes, so that renaming never crosses file systems.
std::string FolderOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A hidden name ending in ".tmp", so it never collides with an .APP file,
// with 64 random bits: another user of a shared directory cannot foresee it
// and make it first. Created exclusively; a name that exists is drawn again.
int CreateTemporary(const std::string& folder, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8];
    if (getentropy(random, sizeof random) != 0) return -1;
    static constexpr char kHex[] = "0123456789abcdef";
    temporary = folder + ".velmora-";
    for (unsigned char byte : random) temporary += {kHex[byte >> 4], kHex[byte & 15]};
    temporary += ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(size_t(written));
  }
  return true;
}

int SyncRetrying(int fd) {
  int result;
  do result = fsync(fd);
  while (result != 0 && errno == EINTR);
  return result;
}

// Makes the rename itself durable. A directory that cannot be opened or
// does not support syncing is left as it is; a failing sync is a failure.
int SyncFolder(const std::string& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int result = SyncRetrying(fd);
  int err = errno;
  close(fd);
  if (result != 0 && err == EINVAL) return 0;
  errno = err;
  return result;
}

[[noreturn]] void DropTemporary(const std::string& temporary, int err, const std::string& where) {
  unlink(temporary.c_str());
  throw ErrnoFailure(err, where);
}

// The permission bits of the regular file name, if there is one.
std::optional<mode_t> PermissionsOf(const std::string& name) {
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return status.st_mode & 0777;
}

// The name of a temporary file beside the final one that holds all of bytes,
// flushed to disk; its permission bits are `permissions` when given, else
// those the umask leaves.
std::string WriteTemporary(const std::string& folder, std::string_view bytes, const std::string& where,
                           std::optional<mode_t> permissions = std::nullopt) {
  FileSizeSignalIgnored file_size_signal_ignored;
  std::string temporary;
  int fd = CreateTemporary(folder, temporary);
  if (fd < 0) throw ErrnoFailure(errno, where);
  if ((permissions && fchmod(fd, *permissions) != 0) || !WriteAll(fd, bytes) || SyncRetrying(fd) != 0) {
    int err = errno;
    close(fd);
    DropTemporary(temporary, err, where);
  }
  if (close(fd) != 0) DropTemporary(temporary, errno, where);
  return temporary;
}

FileFault FaultOf(int err) {
  switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return FileFault::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileFault::kPermissionDenied;
    case EISDIR:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ENOENT:
    case EEXIST:
    case EBUSY:
    case ETXTBSY:
    case EXDEV:
    case ENOTEMPTY:
    case EINVAL:
      return FileFault::kPathFileAccess;
    default:
      return FileFault::kDeviceIo;
  }
}

}  // namespace

RuntimeFailure ErrnoFailure(int err, const std::string& where) { return FileFailure(FaultOf(err), where); }

// A name with "/" would choose another directory; NUL would end it early.
bool FileNameRefused(std::string_view name) {
  return name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos;
}

void ReplaceFile(const std::string& name, std::string_view bytes) {
  const std::string where = FilePlace("writing", name);
  const std::string folder = FolderOf(name);
  std::string temporary = WriteTemporary(folder, bytes, where, PermissionsOf(name));
  if (std::rename(temporary.c_str(), name.c_str()) != 0) DropTemporary(temporary, errno, where);
  if (SyncFolder(folder) != 0) throw ErrnoFailure(errno, where);
}

bool CreateNewFile(const std::string& name, std::string_view bytes) {
  const std::string where = FilePlace("writing", name);
  const std::string folder = FolderOf(name);
  std::string temporary = WriteTemporary(folder, bytes, where);
  // A file system that cannot rename without replacing may still link.
  int result = renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
  if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
    result = link(temporary.c_str(), name.c_str());
    if (result == 0) unlink(temporary.c_str());
  }
  if (result != 0 && errno == EEXIST) {
    unlink(temporary.c_str());
    return false;
  }
  if (result != 0) DropTemporary(temporary, errno, where);
  if (SyncFolder(folder) != 0) throw ErrnoFailure(errno, where);
  return true;
}

}  // namespace velmora

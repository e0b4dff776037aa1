// Preloaded into a program, a library that ends the process itself, as some
// libraries do: read() passes through until the terminal brings Ctrl+X,
// which calls exit(42), or Ctrl+Y, which ends as curses does where it finds
// no memory (errno ENOMEM from the allocation, exit(EXIT_FAILURE)).
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static Read next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  ssize_t count = next(fd, buffer, size);
  if (fd != STDIN_FILENO || count <= 0) return count;
  if (std::memchr(buffer, 0x18, size_t(count)) != nullptr) std::exit(42);
  if (std::memchr(buffer, 0x19, size_t(count)) != nullptr) {
    errno = ENOMEM;
    std::exit(EXIT_FAILURE);
  }
  return count;
}

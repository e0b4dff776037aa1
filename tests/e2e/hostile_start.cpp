// Starts a program the way a careless or hostile parent would:
//   hostile_start [--nonblocking] [--address-space BYTES] program [argument...]
// --nonblocking leaves the terminal's file description non-blocking;
// --address-space limits the address space (as `ulimit -v` does).
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  int next = 1;
  bool nonblocking = false;
  long long address_space = 0;
  for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
    if (std::strcmp(argv[next], "--nonblocking") == 0) nonblocking = true;
    else if (std::strcmp(argv[next], "--address-space") == 0 && next + 1 < argc) address_space = std::atoll(argv[++next]);
    else break;
  }
  if (next >= argc) {
    std::fputs("usage: hostile_start [--nonblocking] [--address-space BYTES] program [argument...]\n", stderr);
    return 127;
  }
  if (nonblocking && fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK) != 0) {
    std::perror("hostile_start: O_NONBLOCK");
    return 127;
  }
  if (address_space > 0) {
    rlimit limit{rlim_t(address_space), rlim_t(address_space)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      std::perror("hostile_start: RLIMIT_AS");
      return 127;
    }
  }
  execvp(argv[next], argv + next);
  std::perror("hostile_start: exec");
  return 127;
}

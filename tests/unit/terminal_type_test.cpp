// Looking up the terminal type with too little memory: terminfo reports an
// entry it could not read for want of memory as not found, which must not
// reach the user as an unknown type or a missing database.
#include "console/terminal/terminal_type.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <cstdio>
#include <map>
#include <new>
#include <string>

namespace velmora::terminal {
namespace {

long AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7)) * 1024;
  return 0;
}

// Besides these, terminfo itself may end the child (status 1) or crash.
enum Outcome { kFound = 0, kOutOfMemory = 2, kRefused = 3 };

// In a child, so the limit and whatever terminfo leaves behind die with it:
// the address space is bounded where it stands, the heap filled to the last
// block, then `spare_blocks` KiB blocks are given back for the look-up.
int LookUpWith(int spare_blocks) {
  pid_t child = fork();
  if (child == 0) {
    int null_fd = open("/dev/null", O_WRONLY);
    long limit = AddressSpaceInUse();
    rlimit bound{rlim_t(limit), rlim_t(limit)};
    setrlimit(RLIMIT_AS, &bound);
    void* blocks = nullptr;  // each block holds the one taken before it
    while (void* block = std::malloc(1024)) {
      *static_cast<void**>(block) = blocks;
      blocks = block;
    }
    for (int i = 0; i < spare_blocks && blocks != nullptr; ++i) {
      void* before = *static_cast<void**>(blocks);
      std::free(blocks);
      blocks = before;
    }
    TerminalType type;
    std::string error;
    try {
      if (FindTerminalType("xterm-256color", null_fd, type, error)) _exit(kFound);
    } catch (const std::bad_alloc&) {
      _exit(kOutOfMemory);
    }
    std::fprintf(stderr, "refused: %s\n", error.c_str());
    _exit(kRefused);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminalType, AnEntryWithoutMemoryToReadItIsOutOfMemoryNeitherUnknownNorMissing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit";
#endif
  std::map<int, int> outcomes;
  for (int spare = 0; spare <= 64; ++spare) {
    int outcome = LookUpWith(spare);
    EXPECT_NE(outcome, kRefused) << "with " << spare << " KiB to spare";
    ++outcomes[outcome];
  }
  EXPECT_GT(outcomes[kFound], 0);
  EXPECT_GT(outcomes[kOutOfMemory], 0);
}

}  // namespace
}  // namespace velmora::terminal

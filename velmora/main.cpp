#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/runtime_failure.h"
#include "console/platform_device.h"
#include "velmora/door_main.h"
#include "velmora/main_program.h"
#include "velmora/options.h"

namespace {

// 0 once the text has really reached stdout, 1 when it could not be written.
int PrintToStdout(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  std::fputs("velmora: cannot write to standard output\n", stderr);
  return 1;
}

void PrintOutOfMemory() { std::fprintf(stderr, "velmora: Out of memory (%d)\n", velmora::kOutOfMemory); }

// Room for unwinding and the failure's message once memory runs out: the
// first allocation that fails frees it and fails as usual.
void* memory_reserve = nullptr;
bool main_started = false;

void ReleaseReserveAndFail() {
  std::free(memory_reserve);
  memory_reserve = nullptr;
  std::set_new_handler(nullptr);
  if (!main_started) {  // static objects are being made: nothing could catch it
    PrintOutOfMemory();
    std::_Exit(1);
  }
  throw std::bad_alloc();
}

// A library that ends the process while the screen is up (curses does where
// it finds no memory): the terminal is restored and one line says what
// happened, since what the library printed went with the screen.
void ReportLibraryExit(std::optional<int> status) {
  bool out_of_memory = errno == ENOMEM && status.value_or(EXIT_FAILURE) == EXIT_FAILURE;
  if (!velmora::RestoreDeviceOnExit()) return;
  if (out_of_memory)
    PrintOutOfMemory();
  else if (status)
    std::fprintf(stderr, "velmora: a library ended the program (exit status %d)\n", *status);
  else
    std::fputs("velmora: a library ended the program\n", stderr);
}

#ifdef __GLIBC__
void RestoreOnExit(int status, void*) { ReportLibraryExit(status); }
#else
void RestoreOnExit() { ReportLibraryExit(std::nullopt); }
#endif

// Made before every other static object of the program.
struct MemoryGuard {
  MemoryGuard() {
    memory_reserve = std::malloc(64 * 1024);
    std::set_new_handler(ReleaseReserveAndFail);
#ifdef __GLIBC__
    on_exit(RestoreOnExit, nullptr);
#else
    std::atexit(RestoreOnExit);
#endif
  }
};
MemoryGuard memory_guard __attribute__((init_priority(101)));

}  // namespace

// Out of memory anywhere, start-up included, unwinds to here: the terminal
// is restored on the way, and one line names the failure.
int main(int argc, char** argv) try {
  main_started = true;
  // Options are handled before the terminal is touched, so they work
  // without one.
  const velmora::CommandLine command_line = velmora::ParseCommandLine(argc, argv, velmora::KnownCharset);
  if (!command_line.run) {
    if (command_line.exit_status == 0) return PrintToStdout(command_line.text);
    std::fputs(command_line.text.c_str(), stderr);
    return command_line.exit_status;
  }
  if (!command_line.options.door_file.empty() || command_line.options.telnetd)
    return velmora::RunDoorMode(command_line.options);
  std::string message;
  std::unique_ptr<velmora::Device> device = velmora::OpenPlatformDevice(message, command_line.options.charset);
  if (!device) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    return 1;
  }
  velmora::InstallConsole(*device);
  int status = 1;
  try {
    status = velmora::RunMainProgram(message);
  } catch (const velmora::DeviceEnded& ended) {
    // A signal ends the program quietly; a terminal that is gone says why,
    // in case stderr still leads somewhere.
    status = ended.signal != 0 ? 128 + ended.signal : 1;
    if (ended.signal == 0) message = "velmora: " + ended.reason;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& unexpected) {
    message = std::string("velmora: ") + unexpected.what();
  }
  // The terminal is restored before anything is printed on it.
  velmora::UninstallConsole();
  if (status == 0) device->KeepLastPage();
  device.reset();
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
} catch (const std::bad_alloc&) {
  PrintOutOfMemory();
  return 1;
}

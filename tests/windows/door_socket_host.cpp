// Plays the Windows BBS for velmora's door mode in one process: it makes the
// caller's socket itself (wine does not hand an inherited socket to a child
// that Winsock there can use), writes its handle into line 2 of a DOOR32.SYS
// and runs door mode just as `velmora --door DOOR32.SYS` does.
//
//   door_socket_host connect PORT DROPFILE [OPTION...]  the socket is a
//       connection to 127.0.0.1:PORT, where the caller listens
//   door_socket_host file DROPFILE [OPTION...]  line 2 names a file's
//       handle instead: no socket at all
//   door_socket_host inherit PORT DROPFILE VELMORA_EXE [OPTION...]  as a
//       Windows BBS does: the connection's handle made inheritable and
//       VELMORA_EXE --door DROPFILE started with inheritance
// Exits with door mode's status; 100 when it could not set itself up.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/platform_device.h"
#include "velmora/door_main.h"
#include "velmora/options.h"

namespace {

constexpr int kSetUpFailed = 100;

int Fail(const char* what) {
  std::fprintf(stderr, "door_socket_host: %s (error %d)\n", what, int(WSAGetLastError()));
  return kSetUpFailed;
}

// The drop file with line 2 set to the handle, CR LF kept.
bool WriteHandle(const std::string& path, unsigned long long handle) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string lines = text.str();
  std::size_t first = lines.find('\n');
  if (!in || first == std::string::npos) return false;
  std::size_t second = lines.find_first_of("\r\n", first + 1);
  lines.replace(first + 1, second == std::string::npos ? std::string::npos : second - first - 1,
                std::to_string(handle));
  in.close();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << lines;
  return bool(out.flush());
}

SOCKET Connect(int port) {
  SOCKET caller = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (caller == INVALID_SOCKET) return caller;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(u_short(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(caller);
    return INVALID_SOCKET;
  }
  return caller;
}

int RunDoor(const std::string& drop_file, int argc, char** argv, int first_option) {
  std::vector<std::string> words = {"velmora", "--door", drop_file};
  for (int k = first_option; k < argc; ++k) words.push_back(argv[k]);
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  velmora::CommandLine command_line =
      velmora::ParseCommandLine(int(words.size()), pointers.data(), velmora::KnownCharset);
  if (!command_line.run) {
    std::fputs(command_line.text.c_str(), stderr);
    return kSetUpFailed;
  }
  return velmora::RunDoorMode(command_line.options);
}

// VELMORA_EXE --door DROPFILE [OPTION...] with the caller's handle
// inherited; its exit status.
int RunInheriting(SOCKET caller, int argc, char** argv) {
  if (!SetHandleInformation(reinterpret_cast<HANDLE>(caller), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
    return Fail("the socket cannot be made inheritable");
  std::string command = std::string("\"") + argv[4] + "\" --door \"" + argv[3] + "\"";
  for (int k = 5; k < argc; ++k) command += std::string(" \"") + argv[k] + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return Fail("the door cannot be started");
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = kSetUpFailed;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return int(status);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "file" && argc >= 3) {
    HANDLE file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail("the drop file cannot be opened");
    if (!WriteHandle(argv[2], reinterpret_cast<unsigned long long>(file))) return Fail("the drop file cannot be written");
    int status = RunDoor(argv[2], argc, argv, 3);
    CloseHandle(file);
    return status;
  }
  if (!(mode == "connect" && argc >= 4) && !(mode == "inherit" && argc >= 5)) {
    std::fputs("usage: door_socket_host connect PORT DROPFILE [OPTION...] | file DROPFILE [OPTION...] | "
               "inherit PORT DROPFILE VELMORA_EXE [OPTION...]\n",
               stderr);
    return 2;
  }
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return Fail("Winsock did not start");
  SOCKET caller = Connect(std::atoi(argv[2]));
  if (caller == INVALID_SOCKET) return Fail("the caller's port cannot be reached");
  if (!WriteHandle(argv[3], static_cast<unsigned long long>(caller))) return Fail("the drop file cannot be written");
  int status = mode == "inherit" ? RunInheriting(caller, argc, argv) : RunDoor(argv[3], argc, argv, 4);
  // The BBS's part after the door: the caller goes.
  closesocket(caller);
  WSACleanup();
  return status;
}

/*
 * Drives a connected socket without blocking, using one Windows event for input, room and close.
 * Open checks the socket and ties the event to it; from then on Write and Wait sleep on that event
 * together with the console's control events, and Collect turns what happened into readable_. Read
 * clears readable_ once the socket is empty. A failure, a stall or the end of input goes through
 * End, after which Write and Read do nothing.
 */
#include "console/door/winsock_line_windows.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

#include "console/local_time_windows.h"

namespace velmora::door {

namespace {

using Clock = std::chrono::steady_clock;

std::string WinsockError(int code) { return "Winsock error " + std::to_string(code); }

const char* ErrorReason(int code) {
  switch (code) {
    case WSAECONNRESET: return "the connection was reset";
    case WSAECONNABORTED: case WSAENETRESET: case WSAENOTCONN: case WSAESHUTDOWN: return "the caller hung up";
    default: return "the line failed";
  }
}

// Whole seconds read as seconds: 30000 gives "30 s", 1500 gives "1500 ms".
std::string Duration(Milliseconds limit) {
  long long count = limit.count();
  return count % 1000 == 0 ? std::to_string(count / 1000) + " s" : std::to_string(count) + " ms";
}

// The handle a BBS wrote into the drop file, which should be a connected
// stream socket this process can use. Inherited sockets fail here when the
// BBS did not start the door with inheritance, or when a layered service
// (security software) keeps them to the BBS.
bool CheckSocket(SOCKET socket, std::string& error) {
  std::string name = "handle " + std::to_string(socket);
  int type = 0, length = sizeof type;
  if (getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0) {
    int code = WSAGetLastError();
    error = code == WSAENOTSOCK ? name + " is not a socket this program can use (" + WinsockError(code) +
                                      "): the BBS must start the door with handle inheritance, and security "
                                      "software may be keeping the socket from it"
                                : name + " is a socket that cannot be used (" + WinsockError(code) + ")";
    return false;
  }
  if (type != SOCK_STREAM) {
    error = name + " is not a stream socket";
    return false;
  }
  sockaddr_storage peer{};
  int peer_length = sizeof peer;
  // A stream socket that is listening or not connected passes the type check, but it has no peer
  // and fails here.
  if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0) {
    error = name + " is a socket with no caller connected (" + WinsockError(WSAGetLastError()) + ")";
    return false;
  }
  return true;
}

}  // namespace

WinsockUse::WinsockUse() {
  WSADATA data{};
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockUse::~WinsockUse() {
  // WSACleanup must match a successful WSAStartup; after a failed one there is nothing to undo.
  if (started_) WSACleanup();
}

std::unique_ptr<WinsockLine> WinsockLine::Open(SOCKET socket, Milliseconds stall_limit, std::string& error) {
  // Started before the check, since the socket calls need Winsock. The early returns below end it
  // again through the pointer.
  auto winsock = std::make_unique<WinsockUse>();
  if (!winsock->started()) {
    error = "Winsock could not be started";
    return nullptr;
  }
  if (!CheckSocket(socket, error)) return nullptr;
  WSAEVENT event = WSACreateEvent();
  if (event == WSA_INVALID_EVENT) {
    error = "the socket's event could not be made (" + WinsockError(WSAGetLastError()) + ")";
    return nullptr;
  }
  // This also makes the socket non-blocking, which Write and Read depend on.
  if (WSAEventSelect(socket, event, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
    error = "the socket cannot be watched (" + WinsockError(WSAGetLastError()) + ")";
    WSACloseEvent(event);
    return nullptr;
  }
  return std::unique_ptr<WinsockLine>(new WinsockLine(std::move(winsock), socket, event, stall_limit));
}

WinsockLine::WinsockLine(std::unique_ptr<WinsockUse> winsock, SOCKET socket, WSAEVENT event, Milliseconds stall_limit)
    : winsock_(std::move(winsock)), socket_(socket), event_(event), stall_limit_(stall_limit) {}

WinsockLine::~WinsockLine() {
  // The event selection has to be cancelled first: while it stands, Winsock refuses to make the
  // socket blocking again.
  WSAEventSelect(socket_, nullptr, 0);
  u_long blocking = 0;
  ioctlsocket(socket_, FIONBIO, &blocking);
  WSACloseEvent(event_);
}

void WinsockLine::End(std::string reason) {
  // The first reason stays, as later errors are mostly its consequences. It must not be empty,
  // because ended() tests for text.
  if (end_reason_.empty()) end_reason_ = std::move(reason);
}

void WinsockLine::Write(std::string_view bytes, Milliseconds stall_limit) {
  Clock::time_point progress = Clock::now();
  while (!bytes.empty() && !ended()) {
    int chunk = int(std::min<std::size_t>(bytes.size(), INT_MAX));
    int sent = send(socket_, bytes.data(), chunk, 0);
    if (sent > 0) {
      bytes.remove_prefix(std::size_t(sent));
      // Progress restarts the stall limit, so it measures silence and not the length of the whole
      // write.
      progress = Clock::now();
      continue;
    }
    if (int code = WSAGetLastError(); code != WSAEWOULDBLOCK) {
      End(ErrorReason(code));
      return;
    }
    if (controls_.ending() != 0) return;  // the device ends now: the rest need not go
    auto left = std::chrono::duration_cast<Milliseconds>(progress + stall_limit - Clock::now());
    if (left.count() <= 0) {
      End("the caller took no output for " + Duration(stall_limit));
      return;
    }
    // FD_WRITE comes once the socket that refused more has room again.
    HANDLE handles[2] = {event_, controls_.wake()};
    // The count was rounded down, so one more millisecond keeps the wait from waking just short of
    // the limit: 2.7 ms left waits 3.
    WaitForMultipleObjects(2, handles, FALSE, DWORD(left.count()) + 1);
    // Resets the event, and keeps note of input that arrived during the write, so the next Wait
    // does not miss it.
    Collect();
  }
}

void WinsockLine::Read(std::string& bytes) {
  // Takes at most 4096 bytes a call, so a caller who sends without pause cannot hold the device
  // here.
  for (int reads = 0; reads < 4 && !ended(); ++reads) {
    char buffer[1024];
    int count = recv(socket_, buffer, sizeof buffer, 0);
    if (count > 0) {
      bytes.append(buffer, std::size_t(count));
      // readable_ stays true after a short read. The next watched Wait then returns at once, and a
      // Read that finds nothing clears it.
      if (std::size_t(count) < sizeof buffer) return;
      continue;
    }
    if (count == 0) {
      End("the caller hung up (end of input)");
    } else if (int code = WSAGetLastError(); code == WSAEWOULDBLOCK) {
      readable_ = false;
    } else {
      End(ErrorReason(code));
    }
    return;
  }
}

void WinsockLine::Wait(Milliseconds timeout, bool watch_input) {
  // FD_READ is not posted again until the socket has been read: input
  // noted and not read yet ends the wait at once.
  if (watch_input && readable_) return;
  HANDLE handles[2] = {controls_.wake(), event_};
  // Without input to watch, just the first handle counts, which is why wake stands first here. A
  // negative timeout becomes 0; cast as it is, -1 would mean waiting forever.
  WaitForMultipleObjects(watch_input ? 2 : 1, handles, FALSE, DWORD(std::max<long long>(timeout.count(), 0)));
  Collect();
}

void WinsockLine::Collect() {
  WSANETWORKEVENTS events{};
  if (WSAEnumNetworkEvents(socket_, event_, &events) != 0) return;
  // A close counts as readable, so that Read is called and meets the end of input or the error
  // itself.
  if (events.lNetworkEvents & (FD_READ | FD_CLOSE)) readable_ = true;
}

std::string WinsockLine::SignalReason(int signal_number) const {
  switch (signal_number) {
    case windows::kInterruptSignal: return "interrupted (Ctrl+C)";
    case windows::kBreakSignal: return "interrupted (Ctrl+Break)";
    default: return "the door's console was closed";
  }
}

LocalTime WinsockLine::Now() { return WindowsLocalTime(); }

}  // namespace velmora::door

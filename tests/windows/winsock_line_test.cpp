// The door's Winsock line on a loopback connection of this process, and the
// door device's check of the handle it is given.
#include "console/door/winsock_line_windows.h"

#include <gtest/gtest.h>
#include <ws2tcpip.h>

#include <string>
#include <thread>

#include "console/door/door_device.h"

namespace velmora::door {
namespace {

class WinsockConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(winsock_.started());
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener_, 1), 0);
    ASSERT_EQ(getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    peer_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_EQ(connect(peer_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    door_ = accept(listener_, nullptr, nullptr);
    ASSERT_NE(door_, INVALID_SOCKET);
  }
  void TearDown() override {
    for (SOCKET socket : {door_, peer_, listener_})
      if (socket != INVALID_SOCKET) closesocket(socket);
  }
  std::unique_ptr<WinsockLine> Line(Milliseconds stall_limit = Milliseconds(30000)) {
    std::string error;
    auto line = WinsockLine::Open(door_, stall_limit, error);
    EXPECT_TRUE(line) << error;
    return line;
  }
  // Reads until the line ends or has `count` bytes, waiting for each read.
  static std::string ReadUntil(WinsockLine& line, std::size_t count) {
    std::string bytes;
    for (int waits = 0; waits < 100 && !line.ended() && bytes.size() < count; ++waits) {
      line.Wait(Milliseconds(100), true);
      line.Read(bytes);
    }
    return bytes;
  }

  WinsockUse winsock_;
  SOCKET listener_ = INVALID_SOCKET, peer_ = INVALID_SOCKET, door_ = INVALID_SOCKET;
};

// Far more than the socket holds at once, while the peer reads slowly: the
// line waits for room again and every byte arrives, in order.
TEST_F(WinsockConnection, WritesEveryByteThroughAFullSocket) {
  auto line = Line();
  std::string sent(8 << 20, '\0');
  for (std::size_t k = 0; k < sent.size(); ++k) sent[k] = char(k % 251);
  std::string received;
  std::thread reader([&] {
    char buffer[16384];
    while (received.size() < sent.size()) {
      int count = recv(peer_, buffer, sizeof buffer, 0);
      if (count <= 0) return;
      received.append(buffer, std::size_t(count));
      Sleep(1);
    }
  });
  line->Write(sent);
  reader.join();
  EXPECT_FALSE(line->ended()) << line->end_reason();
  EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size() << " bytes";
}

TEST_F(WinsockConnection, EndsWhenThePeerTakesNothingForTheStallLimit) {
  auto line = Line(Milliseconds(200));
  std::string page(64 * 1024, 'x');
  for (int k = 0; k < 2000 && !line->ended(); ++k) line->Write(page);
  ASSERT_TRUE(line->ended());
  EXPECT_EQ(line->end_reason(), "the caller took no output for 200 ms");
}

TEST_F(WinsockConnection, ReadsWhatComesThenEndsAtEndOfInput) {
  auto line = Line();
  ASSERT_EQ(send(peer_, "ab", 2, 0), 2);
  EXPECT_EQ(ReadUntil(*line, 2), "ab");
  EXPECT_FALSE(line->ended());
  closesocket(peer_);
  peer_ = INVALID_SOCKET;
  EXPECT_EQ(ReadUntil(*line, 1), "");
  EXPECT_EQ(line->end_reason(), "the caller hung up (end of input)");
  line->Write("more");  // taken by no one, and no error
  EXPECT_EQ(line->end_reason(), "the caller hung up (end of input)");
}

// The BBS gets its socket back blocking: a read with a timeout waits for
// it rather than failing at once as a non-blocking one does.
TEST_F(WinsockConnection, HandsTheSocketBackBlocking) {
  Line().reset();
  DWORD timeout = 100;
  ASSERT_EQ(setsockopt(door_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout), 0);
  char byte = 0;
  EXPECT_EQ(recv(door_, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  ASSERT_EQ(send(peer_, "z", 1, 0), 1);
  EXPECT_EQ(recv(door_, &byte, 1, 0), 1);
  EXPECT_EQ(byte, 'z');
}

// What the drop file may name instead of a caller's connection: each is
// refused with a reason that names the handle, and nothing is sent.
TEST_F(WinsockConnection, TheDoorRefusesAHandleThatIsNoConnectedStreamSocket) {
  SOCKET datagram = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  SOCKET unconnected = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  HANDLE file = CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  struct Case {
    long long handle;
    std::string reason;
  } cases[] = {
      {(long long)datagram, "is not a stream socket"},
      {(long long)unconnected, "is a socket with no caller connected"},
      {(long long)listener_, "is a socket with no caller connected"},
      {(long long)file, "is not a socket this program can use (Winsock error 10038)"},
      {-1, "is not a socket"},
  };
  for (const Case& tried : cases) {
    DoorSettings settings;
    settings.transport = Transport::Socket;
    settings.socket_fd = int(tried.handle);
    std::string error;
    EXPECT_EQ(OpenDoorDevice(settings, error), nullptr);
    EXPECT_EQ(error.rfind("handle " + std::to_string(tried.handle) + " " + tried.reason, 0), 0u) << error;
  }
  closesocket(datagram);
  closesocket(unconnected);
  CloseHandle(file);
  u_long waiting = 1;
  ASSERT_EQ(ioctlsocket(peer_, FIONREAD, &waiting), 0);
  EXPECT_EQ(waiting, 0u);
}

}  // namespace
}  // namespace velmora::door

#include "console/door/telnet_filters.h"

#include <gtest/gtest.h>

namespace velmora::door {
namespace {

using terminal::Telnet;

std::string Bytes(std::initializer_list<int> codes) {
  std::string bytes;
  for (int code : codes) bytes += char(code);
  return bytes;
}

std::string FilterIn(TelnetLine& line, std::string_view bytes) {
  std::string out;
  line.input().Filter(bytes, out);
  return out;
}

std::string FilterOut(TelnetLine& line, std::string_view bytes) {
  std::string out;
  line.output().Filter(bytes, out);
  return out;
}

// The server's requests and answers go out as replies, never mixed into the
// page's bytes; it settles once the client has answered everything, with
// the size and type the client sent.
TEST(TelnetLine, ServerRepliesStayApartFromOutputUntilSettled) {
  TelnetLine line(Telnet::Mode::Server);
  EXPECT_TRUE(line.input().Settling());
  std::string opening = line.input().TakeReplies();
  EXPECT_NE(opening.find(Bytes({255, 251, 1})), std::string::npos);   // WILL ECHO
  EXPECT_NE(opening.find(Bytes({255, 253, 31})), std::string::npos);  // DO NAWS
  EXPECT_EQ(FilterOut(line, "\xff"), "\xff\xff");
  EXPECT_TRUE(line.input().TakeReplies().empty());

  std::string answers = Bytes({255, 253, 1, 255, 253, 3, 255, 251, 3, 255, 253, 0, 255, 251, 0, 255, 251, 31,
                               255, 251, 24});
  EXPECT_EQ(FilterIn(line, answers + "a"), "a");
  EXPECT_NE(line.input().TakeReplies().find(Bytes({255, 250, 24, 1, 255, 240})), std::string::npos);  // SEND
  EXPECT_TRUE(line.input().Settling());
  FilterIn(line, Bytes({255, 250, 31, 0, 80, 0, 24, 255, 240}));
  EXPECT_EQ(FilterIn(line, Bytes({255, 250, 24, 0, 'A', 'N', 'S', 'I', 255, 240})), "");
  EXPECT_FALSE(line.input().Settling());
  EXPECT_EQ(line.terminal_type(), "ANSI");
  auto size = line.input().TakeSize();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->rows, 24);
  EXPECT_EQ(size->columns, 80);
  EXPECT_FALSE(line.input().TakeSize());  // taken once

  FilterIn(line, Bytes({255, 250, 31, 0, 0, 0, 0, 255, 240}));  // a client that does not know
  EXPECT_FALSE(line.input().TakeSize());
}

// Under a BBS: commands out of the input, IAC IAC as 0xFF, nothing sent
// back, and no 0xFF ever written.
TEST(TelnetLine, PassiveNegotiatesNothingAndNeverSends0xFF) {
  TelnetLine line(Telnet::Mode::Passive);
  EXPECT_FALSE(line.input().Settling());
  std::string in = Bytes({255, 251, 1, 255, 253, 31, 255, 250, 31, 0, 80, 0, 25, 255, 240, 'x', 255, 255, 'y'});
  EXPECT_EQ(FilterIn(line, in), "x\xffy");
  EXPECT_TRUE(line.input().TakeReplies().empty());
  EXPECT_EQ(FilterOut(line, "a\xff" "b"), "a b");
}

}  // namespace
}  // namespace velmora::door

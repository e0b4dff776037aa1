/*
 * Checks the reader of the four BBS drop file formats, which tell a door who the caller is, how
 * they are connected and how long they may stay. Most cases build a file in memory from a good set
 * of numbered lines with a few changed, pass it to ParseDropFile and compare the result as one
 * line of text, or the error word for word. The last test goes through ReadDropFile and real
 * files, for what only the disk can show: a missing file, a directory and a very large file.
 */
#include "velmora/drop_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/unit/program_harness.h"

namespace velmora {
namespace {

// A file of count lines, the ones given in lines, the others empty, each
// ended by eol.
std::string File(int count, const std::map<int, std::string>& lines, const std::string& eol = "\r\n") {
  std::string text;
  for (int n = 1; n <= count; ++n) {
    auto line = lines.find(n);
    text += (line == lines.end() ? "" : line->second) + eol;
  }
  return text;
}

// All fields go into one string, so a single comparison covers them and a failure shows the whole
// result. The link and emulation names are picked by the enum's number, so the arrays must keep
// the order of those enums.
std::string Describe(const DropFile& file) {
  const char* links[] = {"stdio", "socket", "serial handle", "COM"};
  const char* emulations[] = {"?", "ascii", "ansi"};
  return std::string(links[int(file.link)]) + " " + std::to_string(file.handle) + " | " + file.real_name + " | " +
         file.alias + " | " + std::to_string(file.seconds_left) + "s | " + emulations[int(file.emulation)] + " | " +
         std::to_string(file.columns) + "x" + std::to_string(file.rows) + " | node " + std::to_string(file.node);
}

// The type is held apart from the description because Describe does not print it.
struct ReadCase {
  std::string path;
  std::string bytes;
  DropFileType type;
  std::string read;  // as Describe gives it
};

const std::map<int, std::string> kDoor32 = {{1, "0"},  {2, "-1"},        {3, "38400"}, {4, "Board 3.19"},
                                            {5, "12"}, {6, "John Smith"}, {7, "JSmith"}, {8, "50"},
                                            {9, "60"}, {10, "1"},        {11, "3"}};

// Works on a copy, so the shared base stays the same for the other cases. A number the base does
// not have is added, not only replaced.
std::map<int, std::string> Door32With(std::map<int, std::string> changes) {
  std::map<int, std::string> lines = kDoor32;
  for (auto& [n, text] : changes) lines[n] = text;
  return lines;
}

const std::map<int, std::string> kDoorSys = {{1, "COM0:"},      {2, "38400"}, {3, "8"},    {4, "2"},   {5, "Y"},
                                             {10, "Ann Lee"}, {11, "Oslo"}, {14, "SECRET"}, {15, "10"},
                                             {18, "1800"},    {19, "30"},   {20, "GR"},   {21, "24"}, {36, "Annie"}};

std::map<int, std::string> DoorSysWith(std::map<int, std::string> changes) {
  std::map<int, std::string> lines = kDoorSys;
  for (auto& [n, text] : changes) lines[n] = text;
  return lines;
}

const std::map<int, std::string> kDorInfo = {{1, "THE BOARD"}, {2, "SYS"},   {3, "OP"},    {4, "COM0"},
                                             {5, "38400 BAUD,N,8,1"}, {6, "0"}, {7, "JOHN"}, {8, "SMITH"},
                                             {9, "OSLO"}, {10, "2"}, {11, "10"}, {12, "30"}, {13, "-1"}};

const std::map<int, std::string> kChain = {{1, "7"},   {2, "JSmith"}, {3, "John Smith"}, {9, "80"},
                                           {10, "25"}, {14, "1"},     {16, "3540.000"},  {23, "The Board"}};

// Lines the door can do without fall back to a default when they are missing or unreadable: 0 for
// the time, node and screen size, '?' for the emulation. Either name stands in for the other. Only
// the link and the lack of any name can make a file fail, as the next test shows.
TEST(DropFile, ReadsWhatEachFormatGivesDoorMode) {
  using T = DropFileType;
  // Some edges among the cases: 545 minutes give 32700 s but 546 give 0, as an implausible time
  // counts as unknown. In DOOR.SYS 0 seconds give way to the minutes, 45 becoming 2700 s, while
  // 40000 seconds give 0 in spite of the minutes. A handle too large for 64 bits stops at the
  // largest value. Comm type 2 with handle -1 is read as stdio. DORINFO10.DEF does not fit the
  // name pattern, so its type comes from its lines and its node is 0.
  const ReadCase cases[] = {
      {"/bbs/node3/DOOR32.SYS", File(11, kDoor32, "\n"), T::kDoor32Sys,
       "stdio -1 | John Smith | JSmith | 3600s | ansi | 0x0 | node 3"},
      {"door32.sys", File(12, Door32With({{1, "2"}, {2, "1564"}, {9, "546"}, {10, "2"}})), T::kDoor32Sys,
       "socket 1564 | John Smith | JSmith | 0s | ansi | 0x0 | node 3"},
      {"Door32.Sys", File(11, Door32With({{2, "0"}, {9, "545"}, {10, "0"}})), T::kDoor32Sys,
       "stdio -1 | John Smith | JSmith | 32700s | ascii | 0x0 | node 3"},
      {"DOOR32.SYS", File(11, Door32With({{1, "2"}, {9, "0"}, {10, "9"}})), T::kDoor32Sys,
       "stdio -1 | John Smith | JSmith | 0s | ansi | 0x0 | node 3"},
      {"DOOR32.SYS", File(11, Door32With({{1, "1"}, {2, "5"}, {9, "-5"}, {10, "-1"}, {11, "x"}})), T::kDoor32Sys,
       "serial handle 5 | John Smith | JSmith | 0s | ? | 0x0 | node 0"},
      {"DOOR32.SYS",
       File(11, Door32With({{1, " 2 \t"}, {2, "0012  "}, {6, ""}, {9, "99999999999999999999999"}, {11, "+7"}})),
       T::kDoor32Sys, "socket 12 | JSmith | JSmith | 0s | ansi | 0x0 | node 7"},
      {"DOOR32.SYS", File(11, Door32With({{1, "2"}, {2, "99999999999999999999"}, {11, "-99999999999999999999"}})),
       T::kDoor32Sys, "socket 9223372036854775807 | John Smith | JSmith | 3600s | ansi | 0x0 | node 0"},
      {"DOOR32.SYS", File(6, kDoor32), T::kDoor32Sys, "stdio -1 | John Smith | John Smith | 0s | ? | 0x0 | node 0"},
      {"DOOR32.SYS", "2\r\n7\r\n\r\n\r\n\r\nJohn Smith", T::kDoor32Sys,
       "socket 7 | John Smith | John Smith | 0s | ? | 0x0 | node 0"},
      {"DOOR32.SYS", File(11, kDoor32) + "\x1a\x01\x02 junk after the end mark", T::kDoor32Sys,
       "stdio -1 | John Smith | JSmith | 3600s | ansi | 0x0 | node 3"},
      {"DOOR.SYS", File(52, kDoorSys), T::kDoorSys, "stdio -1 | Ann Lee | Annie | 1800s | ansi | 0x24 | node 2"},
      {"door.sys", File(31, DoorSysWith({{1, "COM0:STDIO"}, {20, "ng"}, {36, ""}})) + File(21, {}),
       T::kDoorSys, "stdio -1 | Ann Lee | Ann Lee | 1800s | ascii | 0x24 | node 2"},
      {"DOOR.SYS", File(52, DoorSysWith({{1, "com0:socket7"}, {18, "0"}, {19, "45"}, {20, "7E"}, {21, "0"}})),
       T::kDoorSys, "socket 7 | Ann Lee | Annie | 2700s | ascii | 0x0 | node 2"},
      {"DOOR.SYS", File(52, DoorSysWith({{1, "COM0:HANDLE1564"}, {18, "-3"}, {19, "x"}, {20, "RIP"}})),
       T::kDoorSys, "serial handle 1564 | Ann Lee | Annie | 0s | ? | 0x24 | node 2"},
      {"DOOR.SYS", File(52, DoorSysWith({{1, "COM2:"}, {18, "40000"}, {19, "10"}})), T::kDoorSys,
       "COM 2 | Ann Lee | Annie | 0s | ansi | 0x24 | node 2"},
      {"DORINFO1.DEF", File(13, kDorInfo), T::kDorInfo,
       "stdio -1 | JOHN SMITH | JOHN SMITH | 1800s | ansi | 0x0 | node 1"},
      {"dorinfo9.def", File(12, {{4, "0"}, {7, "SYSOP"}, {10, "0"}, {12, "9999"}}, "\n"), T::kDorInfo,
       "stdio -1 | SYSOP | SYSOP | 0s | ascii | 0x0 | node 9"},
      {"DORINFO.DEF", File(12, {{4, "COM1"}, {7, "Cher"}, {8, "Cher"}, {10, "1"}, {12, "5"}}), T::kDorInfo,
       "COM 1 | Cher | Cher | 300s | ansi | 0x0 | node 0"},
      {"DORINFO0.DEF", File(13, kDorInfo), T::kDorInfo,
       "stdio -1 | JOHN SMITH | JOHN SMITH | 1800s | ansi | 0x0 | node 0"},
      {"DORINFOA.DEF", File(13, kDorInfo), T::kDorInfo,
       "stdio -1 | JOHN SMITH | JOHN SMITH | 1800s | ansi | 0x0 | node 0"},
      {"CHAIN.TXT", File(31, kChain), T::kChainTxt, "stdio -1 | John Smith | JSmith | 3540s | ansi | 80x25 | node 0"},
      {"chain.txt", File(16, {{2, "JSmith"}, {9, "132"}, {10, "1000"}, {14, "0"}, {16, "0"}}), T::kChainTxt,
       "stdio -1 | JSmith | JSmith | 0s | ascii | 132x0 | node 0"},
      // Named otherwise: the type from what the lines hold.
      {"/tmp/drop", File(11, kDoor32), T::kDoor32Sys, "stdio -1 | John Smith | JSmith | 3600s | ansi | 0x0 | node 3"},
      {"node2.dat", File(31, kDoorSys), T::kDoorSys, "stdio -1 | Ann Lee | Ann Lee | 1800s | ansi | 0x24 | node 2"},
      {"DORINFO10.DEF", File(13, kDorInfo), T::kDorInfo,
       "stdio -1 | JOHN SMITH | JOHN SMITH | 1800s | ansi | 0x0 | node 0"},
      {"CHAIN.BAK", File(31, kChain), T::kChainTxt, "stdio -1 | John Smith | JSmith | 3540s | ansi | 80x25 | node 0"},
  };
  for (const ReadCase& c : cases) {
    // PrintToString escapes the control characters, so line ends and the end mark can be seen in a
    // failure.
    SCOPED_TRACE(c.path + ": " + testing::PrintToString(c.bytes));
    DropFileResult result = ParseDropFile(c.path, c.bytes);
    // An assertion, not an expectation, because the lines below dereference the file.
    ASSERT_TRUE(result.file) << result.error;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.file->type, c.type);
    EXPECT_EQ(Describe(*result.file), c.read);
  }
}

// The error is the complete message, so any change to its wording has to be made here too.
struct ErrorCase {
  std::string path;
  std::string bytes;
  std::string error;
};

// Messages about a line give the path, the type, the line number and what belongs there; faults of
// the file as a whole, such as being empty, binary, too large or of no known kind, name no line.
// Text quoted from the file is cut to 40 characters, and an escape character in the path is shown
// as '?', so the message cannot drive the terminal.
TEST(DropFile, AFaultIsNamedWithTheFileAndTheLine) {
  const std::string d32 = "drop file 'DOOR32.SYS' (DOOR32.SYS), line ";
  // Offsets count bytes from 0: in "7\r\nJSmith\r\nJohn\rSmith" the bare CR is byte 15. The case
  // with a zero byte gives its length, 7, because the literal would otherwise end at that byte. An
  // end mark hides what follows it, so a file with only blanks before the mark is empty.
  const ErrorCase cases[] = {
      {"DOOR32.SYS", File(11, Door32With({{1, "x"}})),
       d32 + "1 should hold the comm type (0 local, 1 serial, 2 telnet), not 'x'"},
      {"DOOR32.SYS", File(11, Door32With({{1, "3"}})),
       d32 + "1 should hold the comm type (0 local, 1 serial, 2 telnet), not '3'"},
      {"DOOR32.SYS", "2\r\n", d32 + "2 is missing (the file ends after line 1); it should hold the comm handle "
                                  "(a number; -1 for none)"},
      {"DOOR32.SYS", File(11, Door32With({{2, "socket"}})),
       d32 + "2 should hold the comm handle (a number; -1 for none), not 'socket'"},
      {"DOOR32.SYS", File(11, Door32With({{1, "1"}, {2, "-1"}})),
       d32 + "2 should hold the serial handle (0 or more) for comm type 1, not '-1'"},
      {"DOOR32.SYS", File(11, Door32With({{6, ""}, {7, "  "}})),
       d32 + "6 is empty; it should hold the user's real name (or line 7 the alias)"},
      {"DOOR32.SYS", "0\n-1\n1\n2\n",
       d32 + "6 is missing (the file ends after line 4); it should hold the user's real name (or line 7 the alias)"},
      {"DOOR32.SYS", File(11, Door32With({{1, std::string(50, 'z')}})),
       d32 + "1 should hold the comm type (0 local, 1 serial, 2 telnet), not '" + std::string(40, 'z') + "...'"},
      {"DOOR.SYS", File(52, DoorSysWith({{1, "LPT1:"}})),
       "drop file 'DOOR.SYS' (DOOR.SYS), line 1 should hold the port (COM0: local, COM1: and up serial, "
       "COM0:SOCKET<n> a socket), not 'LPT1:'"},
      {"DOOR.SYS", File(52, DoorSysWith({{1, "COM0:SOCKET"}})),
       "drop file 'DOOR.SYS' (DOOR.SYS), line 1 should hold the port (COM0: local, COM1: and up serial, "
       "COM0:SOCKET<n> a socket), not 'COM0:SOCKET'"},
      {"DOOR.SYS", File(52, DoorSysWith({{1, "COM0:SOCKET-1"}})),
       "drop file 'DOOR.SYS' (DOOR.SYS), line 1 should hold the port (COM0: local, COM1: and up serial, "
       "COM0:SOCKET<n> a socket), not 'COM0:SOCKET-1'"},
      {"DOOR.SYS", File(52, DoorSysWith({{1, "COM99999999999999999999:"}})),
       "drop file 'DOOR.SYS' (DOOR.SYS), line 1 should hold the port (COM0: local, COM1: and up serial, "
       "COM0:SOCKET<n> a socket), not 'COM99999999999999999999:'"},
      {"DOOR.SYS", File(9, kDoorSys),
       "drop file 'DOOR.SYS' (DOOR.SYS), line 10 is missing (the file ends after line 9); it should hold the "
       "user's full name"},
      {"DORINFO2.DEF", File(13, {{4, "COM0:SOCKET3"}, {7, "JOHN"}}),
       "drop file 'DORINFO2.DEF' (DORINFOx.DEF), line 4 should hold the port (COM0 or 0 local, COM1 and up "
       "serial), not 'COM0:SOCKET3'"},
      {"DORINFO2.DEF", File(6, kDorInfo),
       "drop file 'DORINFO2.DEF' (DORINFOx.DEF), line 7 is missing (the file ends after line 6); it should hold "
       "the caller's first name"},
      {"CHAIN.TXT", File(31, {{1, "7"}}),
       "drop file 'CHAIN.TXT' (CHAIN.TXT), line 3 is empty; it should hold the user's real name (or line 2 the "
       "alias)"},
      {"drop.txt", "hello\nworld\n",
       "drop file 'drop.txt' is no drop file known here (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF or CHAIN.TXT); "
       "give it the name of its kind"},
      {"node7.drp", File(31, {{1, "7"}, {2, "1234"}, {3, "John Smith"}}),
       "drop file 'node7.drp' is no drop file known here (DOOR32.SYS, DOOR.SYS, DORINFOx.DEF or CHAIN.TXT); "
       "give it the name of its kind"},
      {"DOOR32.SYS", "", "drop file 'DOOR32.SYS' is empty"},
      {"DOOR32.SYS", " \r\n\r\n\t\n\x1a" "0\n", "drop file 'DOOR32.SYS' is empty"},
      {"DOOR32.SYS", std::string("0\n-1\n\0\n", 7),
       "drop file 'DOOR32.SYS' holds binary data (byte 0x00 at offset 5): not a drop file"},
      {"CHAIN.TXT", "7\r\nJSmith\r\nJohn\rSmith\r\r\n",
       "drop file 'CHAIN.TXT' holds binary data (byte 0x0D at offset 15): not a drop file"},
      {"DOOR.SYS", "COM0:\n\x1b[2J\n",
       "drop file 'DOOR.SYS' holds binary data (byte 0x1B at offset 6): not a drop file"},
      {"DOOR32.SYS", File(11, kDoor32) + std::string(kMostDropFileBytes, ' '),
       "drop file 'DOOR32.SYS' is larger than 16384 bytes: not a drop file"},
      {"/bbs/\x1b[31m/DOOR32.SYS", "x\n",
       "drop file '/bbs/?[31m/DOOR32.SYS' (DOOR32.SYS), line 1 should hold the comm type (0 local, 1 serial, "
       "2 telnet), not 'x'"},
  };
  for (const ErrorCase& c : cases) {
    // Cut to 80 bytes because one case is larger than the 16384 bytes allowed and would flood the
    // output.
    SCOPED_TRACE(testing::PrintToString(c.bytes.substr(0, 80)));
    DropFileResult result = ParseDropFile(c.path, c.bytes);
    // A fault gives no file at all, so a caller cannot go on with half-read values.
    EXPECT_FALSE(result.file);
    EXPECT_EQ(result.error, c.error);
  }
}

// On disk: the path as given, in any directory, and nothing unbounded read.
TEST(DropFile, ReadsTheFileAtThePathGivenAndRefusesWhatIsNoFile) {
  ScratchDirectory scratch;
  fs::create_directory("node1");
  // The lower-case name must be enough to tell the type, and the directory in front of it must not
  // matter.
  WriteFile("node1/door32.sys", File(11, kDoor32));
  DropFileResult read = ReadDropFile("node1/door32.sys");
  ASSERT_TRUE(read.file) << read.error;
  EXPECT_EQ(Describe(*read.file), "stdio -1 | John Smith | JSmith | 3600s | ansi | 0x0 | node 3");

  // The path is taken as it stands: the other drop file in the same directory is not picked up in
  // its place.
  EXPECT_EQ(ReadDropFile("node1/door.sys").error, "drop file 'node1/door.sys' does not exist");

  // The lines at the start are a good DOOR.SYS, so size alone is the reason to refuse these 4 MiB
  // and more. The message is the one ParseDropFile gives for too many bytes.
  WriteFile("DOOR.SYS", File(52, kDoorSys) + std::string(4 << 20, 'x'));
  EXPECT_EQ(ReadDropFile("DOOR.SYS").error, "drop file 'DOOR.SYS' is larger than 16384 bytes: not a drop file");

  // A directory exists but holds no bytes to read, so it gets its own message and not the one for
  // a missing file.
  EXPECT_EQ(ReadDropFile("node1").error, "drop file 'node1' is not a regular file");
}

}  // namespace
}  // namespace velmora

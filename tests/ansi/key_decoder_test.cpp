/*
 * Feeds raw terminal bytes to KeyDecoder and checks which key and mouse events come out, with
 * Describe turning the events into text that is compared with an expected string. Two tables,
 * Cases and EightBitCases, hold input and expected text, and their tests run the same rows both in
 * larger reads and one byte at a time, so decoder state must survive between Feed calls. Feed and
 * Flush append to the caller's event list. Flush plays the part of the escape delay running out,
 * so no test here sleeps. Further tests cover terminal key strings, high bytes, answers from the
 * terminal and input that never ends.
 */
#include "console/ansi/key_decoder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

namespace velmora {
namespace {

#ifndef __clang__  // g++ 12 -O2: a false -Wrestrict in std::string's inlined copy
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// Events are joined by single blanks, so an empty list gives "" and a surplus, missing or
// reordered event changes the text. Row comes before column, and a button is given for presses
// alone: "press(5,10,0) move(25,80)".
std::string Describe(const std::vector<InputEvent>& events) {
  std::string text;
  for (const InputEvent& e : events) {
    if (!text.empty()) text += ' ';
    if (e.kind == InputEvent::Kind::Key) {
      text += "key(";
      // Runs over the size rather than to a NUL, because an extended key starts with one: "\0H"
      // becomes "key(0,72)". The cast to unsigned char keeps high bytes positive, so 0x82 prints
      // as 130.
      for (size_t i = 0; i < e.key.size(); ++i)
        text += (i ? "," : "") + std::to_string(static_cast<unsigned char>(e.key[i]));
      text += ")";
    } else {
      text += e.kind == InputEvent::Kind::MouseMove ? "move(" : "press(";
      text += std::to_string(e.row) + "," + std::to_string(e.column);
      if (e.kind == InputEvent::Kind::MousePress) text += "," + std::to_string(e.button);
      text += ")";
    }
  }
  return text;
}
#ifndef __clang__
#pragma GCC diagnostic pop
#endif

std::string Key(int code) { return "key(" + std::to_string(code) + ")"; }
// An extended key is two bytes, a zero and then the scan code, while Key above is for keys of one
// byte.
std::string Ext(int scan) { return "key(0," + std::to_string(scan) + ")"; }

struct Case {
  const char* name;
  std::vector<std::string> chunks;  // separate reads, no delay between them
  std::string expected;
};

// A VT52-style Up and Down from the terminal's own key strings.
TerminalKeys Vt52Keys() { return {{"\x1b" "A", std::string("\0H", 2)}, {"\x1b" "B", std::string("\0P", 2)}}; }

// Two tests share these rows, one of which checks that nothing is pending afterwards. A new row
// must therefore end in a complete key or sequence; input that stops halfway belongs in the Flush
// tests.
std::vector<Case> Cases() {
  std::string up = Ext(72), down = Ext(80), left = Ext(75), right = Ext(77);
  // SGR mouse reports give button, column, row, so "<2;11;6M" is press(6,11,1), with the right
  // button's 2 turned into 1. X10 reports add 32 to each value: in "#%&" the bytes 35, 37, 38 mean
  // 3 (a release), column 5, row 6, hence move(6,5). The control-letter row passes its length 4 so
  // that the final NUL is really fed; it yields no key. Literals are split, as in "\x94" "a",
  // where a following hex digit would otherwise be read as part of the escape.
  return {
      {"printable ascii", {"Az~ 7"}, "key(65) key(122) key(126) key(32) key(55)"},
      {"enter as cr or lf", {"\r\n"}, Key(13) + " " + Key(13)},
      {"backspace as del or ctrl h", {"\x7f\x08"}, Key(8) + " " + Key(8)},
      {"ctrl letters and tab", {std::string("\x01\x1a\t\0", 4)}, "key(1) key(26) key(9)"},
      {"csi arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, up + " " + down + " " + right + " " + left},
      {"ss3 arrows", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, up + " " + down + " " + right + " " + left},
      {"modified arrows ignore the modifier", {"\x1b[1;5A\x1b[1;2D\x1bO5B"}, up + " " + left + " " + down},
      {"rxvt shifted and ctrl arrows", {"\x1b[a\x1bOd"}, up + " " + left},
      {"home and end in every form",
       {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
       Ext(71) + " " + Ext(79) + " " + Ext(71) + " " + Ext(79) + " " + Ext(71) + " " + Ext(79) + " " + Ext(71) +
           " " + Ext(79)},
      {"page keys, insert, delete", {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~\x1b[5;5~"},
       Ext(73) + " " + Ext(81) + " " + Ext(82) + " " + Ext(83) + " " + Ext(73)},
      {"rxvt shift and ctrl endings", {"\x1b[3$\x1b[5^\x1b[2@"}, Ext(83) + " " + Ext(73) + " " + Ext(82)},
      {"f1 to f4 as ss3, csi and vt220", {"\x1bOP\x1bOS\x1b[1;2Q\x1b[11~\x1b[14~"},
       Ext(59) + " " + Ext(62) + " " + Ext(60) + " " + Ext(59) + " " + Ext(62)},
      {"f5 to f12", {"\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~"},
       Ext(63) + " " + Ext(64) + " " + Ext(68) + " " + Ext(133) + " " + Ext(134)},
      {"linux console f1 and f5", {"\x1b[[A\x1b[[E"}, Ext(59) + " " + Ext(63)},
      {"keypad enter and digits", {"\x1bOM\x1bOq"}, Key(13) + " " + Key('1')},
      {"sequence split across reads", {"\x1b", "[", "A"}, up},
      {"split after the parameters", {"\x1b[1;5", "D", "x"}, left + " " + Key('x')},
      {"esc esc is esc then a sequence", {"\x1b\x1b[B"}, Key(27) + " " + down},
      {"esc before a control key", {"\x1b\r"}, Key(27) + " " + Key(13)},
      {"alt letter dropped", {"\x1bxq"}, Key('q')},
      {"unknown sequences dropped whole", {"\x1b[200~\x1b[?1;2c\x1b[I\x1bOz\x1b[27;5;13~\x1b[Zk"}, Key('k')},
      {"broken-off sequence gives way to the next byte", {"\x1b[1\x01"}, Key(1)},
      {"overlong sequence skipped to its end", {"\x1b[" + std::string(100, '1') + "~q"}, Key('q')},
      {"utf-8 with a code page glyph", {"\xc3\xa9\xe2\x94\x82\xe2\x96\x91\xc3\x9f"},
       "key(130) key(179) key(176) key(225)"},
      {"utf-8 look-alike", {"\xce\xb2"}, Key(225)},
      {"utf-8 split across reads", {"\xe2", "\x94", "\x82"}, Key(179)},
      {"utf-8 without a glyph dropped", {"\xe2\x82\xac\xf0\x9f\x98\x80z"}, Key('z')},
      {"utf-8 glyphs of control codes dropped", {"\xe2\x98\xba\xe2\x86\x90\xe2\x99\xaay"}, Key('y')},
      {"invalid utf-8 dropped", {"\xff\xc0\xaf\xe2\x94" "a"}, Key('a')},
      {"sgr mouse presses", {"\x1b[<0;10;5M\x1b[<2;11;6M"}, "press(5,10,0) press(6,11,1)"},
      {"sgr release, motion, middle", {"\x1b[<0;10;5m\x1b[<35;80;25M\x1b[<1;3;4M"}, "move(5,10) move(25,80) move(4,3)"},
      {"sgr wheel dropped", {"\x1b[<64;3;3M\x1b[<65;3;3M"}, ""},
      {"sgr mouse split across reads", {"\x1b[<0;1", "2;7", "M"}, "press(7,12,0)"},
      {"x10 mouse report", {"\x1b[M !!\x1b[M#%&"}, "press(1,1,0) move(6,5)"},
      {"dcs reply swallowed to its st", {"\x1bP1$r0;1m\x1b\\k"}, Key('k')},
      {"osc ended by bel or st", {"\x1b]11;rgb:ffff/ffff/ffff\x07\x1b]10;?\x1b\\k"}, Key('k')},
      {"apc, pm and sos swallowed", {"\x1b_Gi=31;OK\x1b\\\x1b^note\x1b\\\x1bXsos\x1b\\k"}, Key('k')},
      {"bel does not end a dcs", {"\x1bPq\x07" "ab\x1b\\k"}, Key('k')},
      {"string bytes of every kind", {"\x1bP+r\r\n\x7f\xc3\xa9\xe2\x94\x82\x1b\\k"}, Key('k')},
      {"string ended by the next sequence", {"\x1b]0;t\x1b[A\x1b_x\x1b\x1b[Bk"}, up + " " + down + " " + Key('k')},
  };
}

TEST(KeyDecoder, TranslatesTerminalInput) {
  for (const Case& c : Cases()) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    // One decoder takes all chunks of a row, so a sequence begun in one read can be finished by
    // the next.
    for (const std::string& chunk : c.chunks) decoder.Feed(chunk, events);
    EXPECT_EQ(Describe(events), c.expected) << c.name;
    // Catches a decoder that gives the right events but still holds bytes, which would be joined
    // to the next input.
    EXPECT_FALSE(decoder.Pending()) << c.name;
  }
}

TEST(KeyDecoder, AnySplitOfTheInputGivesTheSameEvents) {
  for (const Case& c : Cases()) {
    std::string all;
    for (const std::string& chunk : c.chunks) all += chunk;
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    // The view covers just the loop variable, so it is valid for this one call; whatever the
    // decoder needs later it has to keep itself.
    for (char byte : all) decoder.Feed(std::string_view(&byte, 1), events);
    EXPECT_EQ(Describe(events), c.expected) << c.name;
  }
}

TEST(KeyDecoder, LoneEscWaitsForTheEscapeDelay) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b", events);
  EXPECT_EQ(Describe(events), "");
  // Pending tells the caller that a delay has to be timed: the bytes so far may be a key of their
  // own or the start of a sequence.
  EXPECT_TRUE(decoder.Pending());
  decoder.Flush(events);
  EXPECT_EQ(Describe(events), Key(27));
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, IncompleteSequenceAtTheDelayIsDroppedNotEsc) {
  for (std::string start : {"\x1b[", "\x1b[1;5", "\x1bO", "\x1b[<0;10", "\xe2\x94"}) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.Feed(start, events);
    EXPECT_TRUE(decoder.Pending());
    decoder.Flush(events);
    // The "A" shows that Flush forgot the start. Had "ESC [" been kept, this byte would complete
    // it as Up, key(0,72), and had the Esc been delivered, key(27) would come first; the events
    // are not cleared in between.
    decoder.Feed("A", events);
    EXPECT_EQ(Describe(events), Key('A')) << start;
  }
}

TEST(KeyDecoder, TerminalKeyStringsComeFirst) {
  KeyDecoder decoder(HighBytes::Utf8, Vt52Keys());
  std::vector<InputEvent> events;
  // Without the table "ESC A" would be an Alt letter and be dropped. The second string is cut
  // after its Esc, so the match has to go on across two reads, and "ESC [ C" shows that the
  // built-in sequences still work beside the table.
  decoder.Feed("\x1b" "A\x1b", events);
  decoder.Feed("B\x1b[C", events);
  EXPECT_EQ(Describe(events), Ext(72) + " " + Ext(80) + " " + Ext(77));
}

// DEL may be the terminal's Delete key; other one-byte strings never replace
// the Ctrl+letter they are.
TEST(KeyDecoder, OneByteTerminalKeyOnlyForDel) {
  // DEL normally reads as Backspace, key(8), and here becomes Delete, key(0,83). The entry for
  // 0x01 has no effect, so that byte stays key(1).
  KeyDecoder decoder(HighBytes::Cp437, {{"\x7f", std::string("\0S", 2)},
                                        {"\x01", std::string("\0G", 2)}});
  std::vector<InputEvent> events;
  decoder.Feed("\x7f\x01\x08", events);
  EXPECT_EQ(Describe(events), Ext(83) + " " + Key(1) + " " + Key(8));
}

// Outside UTF-8: Latin-1 turned into the PC's codes, or from a PC-ANSI
// terminal the codes themselves, 128-255 all of them.
TEST(KeyDecoder, HighBytesOutsideUtf8) {
  KeyDecoder latin1(HighBytes::Latin1);
  std::vector<InputEvent> events;
  // 0xE9 is e acute, 130 in the PC's set, and 0xB0 the degree sign, 248. 0x85 is a C1 control in
  // Latin-1 and gives no key, hence two keys from three bytes.
  latin1.Feed("\xe9\xb0\x85", events);
  EXPECT_EQ(Describe(events), Key(130) + " " + Key(248));

  KeyDecoder cp437(HighBytes::Cp437);
  events.clear();
  // The last two bytes would be one character in UTF-8; here they stay two keys.
  cp437.Feed("\x82\xdb\xff\x80" "a\xc3\xa9", events);
  EXPECT_EQ(Describe(events), Key(130) + " " + Key(219) + " " + Key(255) + " " + Key(128) + " " + Key('a') + " " +
                                  Key(0xc3) + " " + Key(0xa9));
}

// A terminal set to send 8-bit controls (C1) sends CSI as 0x9B, DCS as 0x90,
// ST as 0x9C...: outside CP437 they act as their 7-bit forms, so no part of
// them is typed. In UTF-8 they come encoded (U+009B is 0xC2 0x9B) or bare.
struct EightBitCase {
  std::string name;
  HighBytes high_bytes;
  std::string input;
  std::string expected;
};

std::vector<EightBitCase> EightBitCases() {
  std::string up = Ext(72), left = Ext(75), f1 = Ext(59);
  std::vector<EightBitCase> cases;
  // Each control as the byte itself (Latin-1) and as both UTF-8 forms.
  const std::pair<const char*, std::string> forms[] = {
      {"latin-1", ""}, {"utf-8 encoded", "\xc2"}, {"utf-8 bare", ""}};
  for (const auto& [form, lead] : forms) {
    // The name has to choose the mode, since Latin-1 and bare UTF-8 have the same empty lead.
    HighBytes high_bytes = std::string(form) == "latin-1" ? HighBytes::Latin1 : HighBytes::Utf8;
    // With the lead 0xC2 a control becomes two bytes, 0xC2 0x9B for CSI; with an empty lead it
    // stays one.
    auto c1 = [&lead = lead](char byte) { return lead + byte; };
    auto add = [&](std::string name, std::string input, std::string expected) {
      cases.push_back({std::string(form) + ": " + name, high_bytes, std::move(input), std::move(expected)});
    };
    add("csi keys", c1('\x9b') + "A" + c1('\x9b') + "1;5D", up + " " + left);
    add("ss3 key", c1('\x8f') + "P", f1);
    add("sgr mouse report", c1('\x9b') + "<0;10;5M", "press(5,10,0)");
    add("dcs to st", c1('\x90') + "1$r0;1m" + c1('\x9c') + "k", Key('k'));
    // The first string ends at ST and the second at BEL, so both endings are tried before the "k"
    // that proves typing has resumed.
    add("osc to st or bel", c1('\x9d') + "11;rgb:0/0/0" + c1('\x9c') + c1('\x9d') + "0;x\x07k", Key('k'));
    add("apc, pm and sos to st", c1('\x9f') + "Gi=1" + c1('\x9c') + c1('\x9e') + "p" + c1('\x9c') + c1('\x98') + "s" +
        c1('\x9c') + "k", Key('k'));
    add("7-bit st ends an 8-bit string", c1('\x90') + "q\x1b\\k", Key('k'));
    add("8-bit st ends a 7-bit string", "\x1bPq" + c1('\x9c') + "k", Key('k'));
    // CSI here both ends the open string and starts its own sequence: "B" completes it as Down,
    // and only then is "k" typed.
    add("a control ends a string", "\x1b]0;t" + c1('\x9b') + "Bk", Ext(80) + " " + Key('k'));
    add("other c1 controls dropped", c1('\x84') + c1('\x85') + c1('\x8d') + "k", Key('k'));
  }
  // Bytes 0x80-0x9F inside UTF-8 characters, and coordinates of an X10
  // mouse report, are no controls.
  cases.push_back({"utf-8 continuation bytes", HighBytes::Utf8, "\xe2\x94\x9c\xe2\x95\x9b", Key(195) + " " + Key(190)});
  // Both characters end in 0x9C, the byte of a bare ST. Taken as a control, it would end the
  // string early and the rest would be typed.
  cases.push_back({"utf-8 continuations inside a string", HighBytes::Utf8, "\x1b]0;\xe2\x94\x9c\xc4\x9c\x07k", Key('k')});
  cases.push_back({"utf-8 encoded control, then a bare one", HighBytes::Utf8, "\xc2\x9b" "A\x8fP", up + " " + f1});
  // 0xC2 also leads ordinary characters: with 0xB0 it is the degree sign, 248. Before "a" it is a
  // broken character and is dropped, while the "a" is kept.
  cases.push_back({"0xc2 then a character", HighBytes::Utf8, "\xc2\xb0\xc2" "a", Key(248) + " " + Key('a')});
  // Coordinates are the byte less 32: 0x9B is 155 - 32 = column 123 and 0x85 is 133 - 32 = row
  // 101. The blank is button 0. Neither byte may be taken for CSI or another control inside the
  // report.
  cases.push_back({"x10 mouse beyond column 95, utf-8", HighBytes::Utf8, "\x1b[M \x9b\x85", "press(101,123,0)"});
  cases.push_back({"x10 mouse beyond column 95, latin-1", HighBytes::Latin1, "\x1b[M \x90\x9c", "press(124,112,0)"});
  // On a PC-ANSI terminal the same bytes are the glyphs they stand for.
  cases.push_back({"cp437 glyphs", HighBytes::Cp437, "\x9b" "A\x90\x9c",
                   Key(0x9b) + " " + Key('A') + " " + Key(0x90) + " " + Key(0x9c)});
  return cases;
}

TEST(KeyDecoder, EightBitControlsActAsTheirSevenBitForms) {
  for (const EightBitCase& c : EightBitCases()) {
    for (bool byte_by_byte : {false, true}) {
      KeyDecoder decoder(c.high_bytes);
      std::vector<InputEvent> events;
      if (byte_by_byte)
        for (char byte : c.input) decoder.Feed(std::string_view(&byte, 1), events);
      else
        decoder.Feed(c.input, events);
      EXPECT_EQ(Describe(events), c.expected) << c.name << (byte_by_byte ? ", byte by byte" : "");
      EXPECT_FALSE(decoder.Pending()) << c.name;
    }
  }
}

TEST(KeyDecoder, EightBitStatusAnswerIsNoKey) {
  // The literals are split after \x9b because the 0 is a hex digit and would be taken into the
  // escape.
  for (auto [high_bytes, answer] : {std::pair{HighBytes::Latin1, "\x9b" "0n"}, {HighBytes::Utf8, "\xc2\x9b" "0n"}}) {
    KeyDecoder decoder(high_bytes);
    std::vector<InputEvent> events;
    decoder.Feed(answer, events);
    EXPECT_EQ(Describe(events), "");
    // The answer is counted instead of becoming an event, so a caller learns of it through this
    // call.
    EXPECT_EQ(decoder.TakeStatusAnswers(), 1);
  }
}

// "ESC [ row ; column R" answers a cursor position request only while one is
// due; otherwise, and once the due ones have come, it is the key it reads
// as: F3, or the terminfo key of the same bytes (Ctrl+F3 "ESC [ 1 ; 5 R" on
// some terminals), which takes no answer that is due.
TEST(KeyDecoder, PositionAnswersAreNoKeysOnlyWhileDue) {
  struct {
    const char* name;
    int due;
    std::vector<std::string> chunks;
    std::string keys;
    int answers;
  } cases[] = {
      {"none due", 0, {"\x1b[12;40R"}, Ext(61), 0},
      {"due", 1, {"a\x1b[12;40Rb"}, Key('a') + " " + Key('b'), 1},
      {"split", 1, {"\x1b[1", "2;4", "0R"}, "", 1},
      {"like Ctrl+F3", 1, {"\x1b[1;5R"}, "", 1},
      {"one more than due", 1, {"\x1b[3;4R\x1b[1;5R"}, Ext(100), 1},
      {"two due", 2, {"\x1b[3;4R\x1b[1;5R"}, "", 2},
      {"no column", 1, {"\x1b[5R"}, Ext(61), 0},
      {"8-bit", 1, {"\xc2\x9b" "7;8R"}, "", 1},
  };
  for (const auto& c : cases) {
    // The table maps the bytes of one possible answer to key(0,100), 0x64 being 100. In "one more
    // than due" the first report uses up the single answer due, so the second falls through to
    // this key.
    KeyDecoder decoder(HighBytes::Utf8, {{"\x1b[1;5R", std::string("\0\x64", 2)}});
    // The number due is set before any bytes are fed, since it decides how a report is read as it
    // arrives. "ESC [ 5 R" has no column and stays F3 even with one due.
    decoder.ExpectPositionAnswers(c.due);
    std::vector<InputEvent> events;
    for (const std::string& chunk : c.chunks) decoder.Feed(chunk, events);
    EXPECT_EQ(Describe(events), c.keys) << c.name;
    EXPECT_EQ(decoder.TakePositionAnswers(), c.answers) << c.name;
    EXPECT_EQ(decoder.TakeStatusAnswers(), 0) << c.name;
    EXPECT_FALSE(decoder.Pending()) << c.name;
  }
}

// A string that never ends is swallowed as it comes, keeping none of it; the
// escape delay (Flush) ends it.
TEST(KeyDecoder, EndlessStringIsSwallowedInBoundedMemory) {
  // ru_maxrss is a high-water mark, in kilobytes on Linux, so the difference of two readings is
  // how far the peak rose in between.
  auto peak_kilobytes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  for (std::string start : {"\x1bP", "\x1b]", "\x1b_", "\x1b^", "\x1bX"}) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.Feed(start, events);
    // Built before the first reading, so its own 64 KiB do not count as growth.
    const std::string body(1 << 16, 'x');
    long before = peak_kilobytes();
    // 128 times 65536 bytes is 8192 KiB, twice the 4096 allowed below, so a decoder that stored
    // the string would fail.
    for (int i = 0; i < 128; ++i) decoder.Feed(body, events);  // 8 MiB
    EXPECT_LT(peak_kilobytes() - before, 4096) << start;
    EXPECT_EQ(Describe(events), "") << start;
    EXPECT_TRUE(decoder.Pending());
    decoder.Flush(events);
    EXPECT_FALSE(decoder.Pending());
    decoder.Feed("k", events);
    EXPECT_EQ(Describe(events), Key('k')) << start;
  }
}

TEST(KeyDecoder, EndlessSequenceKeepsNoMoreThanTheLimit) {
  KeyDecoder decoder;
  std::vector<InputEvent> events;
  decoder.Feed("\x1b[<", events);
  // Adds 200,000 parameter bytes to one unfinished mouse report, which stays pending however much
  // is skipped.
  for (int i = 0; i < 100000; ++i) decoder.Feed("1;", events);
  EXPECT_TRUE(decoder.Pending());
  // "M" ends the overlong report without a mouse event, and the arrow after it is read normally,
  // giving key(0,80) alone.
  decoder.Feed("M\x1b[B", events);
  EXPECT_EQ(Describe(events), Ext(80));
}

}  // namespace
}  // namespace velmora

/*
 * Checks the parser that turns a terminal's raw bytes into program keys and mouse events. Most
 * tests run a table of byte strings through Parse, which feeds the chunks to a new parser, flushes
 * it and returns both queues. Tests of what is held back between reads drive a KeyParser
 * themselves, because the final flush would hide that state. Pointer position and held buttons
 * carry over from one report to the next, so the order of bytes within a case matters.
 */
#include "platform/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/key_bytes.h"

namespace zub::platform {

// Stands outside the unnamed namespace, in the namespace of MouseEvent, so that argument-dependent
// lookup finds it when the standard containers and the test macros compare events.
bool operator==(const MouseEvent& a, const MouseEvent& b) {
  return a.dx == b.dx && a.dy == b.dy && a.buttons == b.buttons;
}

namespace {

namespace key = console::key;
using test::KeyBytes;

struct Decoded {
  std::vector<std::string> keys;
  std::vector<MouseEvent> mouse;
};

// Feeds every chunk in turn, then flushes as the backend does after the delay.
Decoded Parse(const std::vector<std::string>& chunks, KeyParser::Options options = {}) {
  KeyParser parser(options);
  std::deque<std::string> keys;
  std::deque<MouseEvent> mouse;
  for (const auto& chunk : chunks) parser.Feed(chunk, keys, mouse);
  parser.Flush(keys, mouse);
  return {{keys.begin(), keys.end()}, {mouse.begin(), mouse.end()}};
}

// One input and the keys it must give, in order. Each element of keys is one whole key press,
// which can be several bytes long, so "aZ5" expects three elements and not one string.
struct KeyCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> keys;
};

TEST(KeyParser, DecodesWhatTerminalsSend) {
  // Some literals are split in two because a hex escape takes every hex digit that follows: "\x1b"
  // "1" is ESC and the digit 1, while "\x1b1" would be a single escape too large for a char. In
  // modified keys the number after the semicolon is 1 plus Shift 1, Alt 2 and Ctrl 4, so "15;5~"
  // is F5 with Ctrl and "21;3~" is F10 with Alt. The NUL of Ctrl+Space needs the count
  // constructor, as a string built from a literal would end before it.
  const std::vector<KeyCase> cases = {
      // Cursor keys: normal mode (xterm, Linux console, tmux) and application mode (SS3).
      {"up", "\x1b[A", {KeyBytes(key::kUp)}},
      {"down", "\x1b[B", {KeyBytes(key::kDown)}},
      {"right", "\x1b[C", {KeyBytes(key::kRight)}},
      {"left", "\x1b[D", {KeyBytes(key::kLeft)}},
      {"up, application mode", "\x1bOA", {KeyBytes(key::kUp)}},
      {"left, application mode", "\x1bOD", {KeyBytes(key::kLeft)}},
      // Home and End: xterm CSI/SS3 letters, Linux console and tmux "1~"/"4~", rxvt "7~"/"8~".
      {"home xterm", "\x1b[H", {KeyBytes(key::kHome)}},
      {"end xterm", "\x1b[F", {KeyBytes(key::kEnd)}},
      {"home SS3", "\x1bOH", {KeyBytes(key::kHome)}},
      {"end SS3", "\x1bOF", {KeyBytes(key::kEnd)}},
      {"home tmux", "\x1b[1~", {KeyBytes(key::kHome)}},
      {"end tmux", "\x1b[4~", {KeyBytes(key::kEnd)}},
      {"home rxvt", "\x1b[7~", {KeyBytes(key::kHome)}},
      {"end rxvt", "\x1b[8~", {KeyBytes(key::kEnd)}},
      {"insert", "\x1b[2~", {KeyBytes(key::kIns)}},
      {"delete", "\x1b[3~", {KeyBytes(key::kDel)}},
      {"page up", "\x1b[5~", {KeyBytes(key::kPgUp)}},
      {"page down", "\x1b[6~", {KeyBytes(key::kPgDn)}},
      // Function keys: xterm/tmux SS3 F1-F4, Linux console ESC [ [ A-E, VT220 numbers.
      {"F1 xterm", "\x1bOP", {KeyBytes(key::kF1)}},
      {"F4 xterm", "\x1bOS", {KeyBytes(key::kF4)}},
      {"F1 linux", "\x1b[[A", {KeyBytes(key::kF1)}},
      {"F5 linux", "\x1b[[E", {KeyBytes(key::kF5)}},
      {"F1 vt220", "\x1b[11~", {KeyBytes(key::kF1)}},
      {"F5", "\x1b[15~", {KeyBytes(key::kF5)}},
      {"F6", "\x1b[17~", {KeyBytes(key::kF6)}},
      {"F9", "\x1b[20~", {KeyBytes(key::kF9)}},
      {"F10", "\x1b[21~", {KeyBytes(key::kF10)}},
      {"F12", "\x1b[24~", {KeyBytes(key::kF12)}},
      // Modifiers as xterm and tmux report them.
      {"shift F1", "\x1b[1;2P", {KeyBytes(key::kShiftF1)}},
      {"ctrl F5", "\x1b[15;5~", {KeyBytes(key::kCtrlF5)}},
      {"alt F10", "\x1b[21;3~", {KeyBytes(key::kAltF10)}},
      {"ctrl left", "\x1b[1;5D", {KeyBytes(key::kCtrlLeft)}},
      {"ctrl page down", "\x1b[6;5~", {KeyBytes(key::kCtrlPgDn)}},
      {"shift up is up", "\x1b[1;2A", {KeyBytes(key::kUp)}},
      {"shift tab", "\x1b[Z", {KeyBytes(key::kShiftTab)}},
      {"alt x", "\x1bx", {KeyBytes(key::kAltX)}},
      {"alt 1",
       "\x1b"
       "1",
       {KeyBytes(key::kAlt1)}},
      // Plain keys.
      {"enter", "\r", {KeyBytes(key::kEnter)}},
      {"keypad enter SS3", "\x1bOM", {KeyBytes(key::kEnter)}},
      {"tab", "\t", {KeyBytes(key::kTab)}},
      {"backspace sends DEL", "\x7f", {KeyBytes(key::kBackspace)}},
      {"ctrl+backspace sends ^H", "\x08", {KeyBytes(key::kCtrlBackspace)}},
      {"ctrl+a", "\x01", {"\x01"}},
      {"letters", "aZ5", {"a", "Z", "5"}},
      {"lone esc", "\x1b", {KeyBytes(key::kEsc)}},
      {"esc esc", "\x1b\x1b", {KeyBytes(key::kEsc), KeyBytes(key::kEsc)}},
      {"esc then unknown", "\x1b!", {KeyBytes(key::kEsc), "!"}},
      {"keys in one read",
       "\x1b[Aq\x1bOP\r",
       {KeyBytes(key::kUp), "q", KeyBytes(key::kF1), KeyBytes(key::kEnter)}},
      // UTF-8 letters typed on German and other keyboards, mapped to CP437.
      {"umlauts", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", {"\x84", "\x94", "\x81", "\xe1"}},
      {"capital umlauts", "\xc3\x84\xc3\x96\xc3\x9c", {"\x8e", "\x99", "\x9a"}},
      {"e acute and pound", "\xc3\xa9\xc2\xa3", {"\x82", "\x9c"}},
      {"no CP437 form: dropped",
       "\xe2\x82\xac"
       "a",
       {"a"}},
      {"smiley is no Ctrl+A", "\xe2\x98\xba", {}},
      {"stray continuation byte",
       "\x80"
       "b",
       {"b"}},
      // Sequences we do not know are swallowed whole, not typed.
      {"focus report", "\x1b[I", {}},
      {"private report",
       "\x1b[?1;2c"
       "x",
       {"x"}},
      {"ctrl+space", std::string(1, '\0'), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse({c.bytes}).keys, c.keys) << c.what;
  }
}

TEST(KeyParser, BackspaceFollowsTheTerminalsEraseCharacter) {
  // The option swaps the two bytes: 0x08 is now Backspace and 0x7f Ctrl+Backspace, the reverse of
  // the default cases in the table above.
  KeyParser::Options ctrlH{.backspaceSendsCtrlH = true};
  EXPECT_EQ(Parse({"\x08"}, ctrlH).keys, std::vector<std::string>{KeyBytes(key::kBackspace)});
  EXPECT_EQ(Parse({"\x7f"}, ctrlH).keys, std::vector<std::string>{KeyBytes(key::kCtrlBackspace)});
}

TEST(KeyParser, HoldsBackUnfinishedSequencesUntilTheyComplete) {
  KeyParser parser;
  std::deque<std::string> keys;
  std::deque<MouseEvent> mouse;
  // The reads split ESC [ 1 5 ~ after the ESC and again inside the number. The third read both
  // completes F5 and starts a two-byte letter, so one key is delivered while the parser still
  // waits.
  parser.Feed("\x1b", keys, mouse);
  EXPECT_TRUE(parser.Waiting());
  parser.Feed("[1", keys, mouse);
  EXPECT_TRUE(keys.empty());
  parser.Feed("5~\xc3", keys, mouse);
  // Must stop the test on failure, since keys[0] on an empty deque is undefined.
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], KeyBytes(key::kF5));
  EXPECT_TRUE(parser.Waiting());  // half a UTF-8 letter
  // C3 A4 is a-umlaut in UTF-8, which is 84 in CP437.
  parser.Feed("\xa4", keys, mouse);
  EXPECT_EQ(keys.back(), "\x84");
  EXPECT_FALSE(parser.Waiting());
}

TEST(KeyParser, FlushTurnsAnUnfinishedSequenceIntoEscAndItsBytes) {
  // The empty second chunk shows that a read of no bytes neither completes nor drops what is held;
  // only the flush releases it.
  EXPECT_EQ(Parse({"\x1b[", ""}).keys, (std::vector<std::string>{KeyBytes(key::kEsc), "["}));
  EXPECT_EQ(Parse({"\x1bO"}).keys, (std::vector<std::string>{KeyBytes(key::kEsc), "O"}));
  // Half a letter has no key to fall back on, so the flush drops it, unlike the unfinished escape
  // sequences.
  EXPECT_EQ(Parse({"\xc3"}).keys, std::vector<std::string>{});
}

// Each expected event is {dx, dy, buttons}. The buttons are those held after the event, as a mask
// of left 1, right 2 and middle 4, so a release shows as 0.
struct MouseCase {
  const char* what;
  std::string bytes;
  std::vector<MouseEvent> events;
};

TEST(KeyParser, MouseReportsBecomeButtonChangesMovesAndWheelSteps) {
  // A cell counts as 8 units: going from column 10, row 5 to column 7, row 3 gives -24 and -16. In
  // the report's button code 32 marks motion, 64 and 65 are the wheel, and 4 and 16 are Shift and
  // Ctrl, so 39 is the plain motion 35 with Shift. X10 reports add 32 to each value: "C" is 67,
  // hence 35, motion with no button, and the step from "!!" to "\"#" goes from 1;1 to 2;3, giving
  // 8 and 16.
  const std::vector<MouseCase> cases = {
      {"left click", "\x1b[<0;10;5M\x1b[<0;10;5m", {{0, 0, 1}, {0, 0, 0}}},
      {"right click", "\x1b[<2;1;1M\x1b[<2;1;1m", {{0, 0, 2}, {0, 0, 0}}},
      {"middle click", "\x1b[<1;1;1M\x1b[<1;1;1m", {{0, 0, 4}, {0, 0, 0}}},
      {"left held, right pressed", "\x1b[<0;3;3M\x1b[<2;3;3M", {{0, 0, 1}, {0, 0, 3}}},
      {"wheel up and down", "\x1b[<64;40;12M\x1b[<65;40;12M", {{0, -8, 0}, {0, 8, 0}}},
      {"first report only places the pointer", "\x1b[<35;10;5M", {}},
      {"motion down one row", "\x1b[<35;10;5M\x1b[<35;10;6M", {{0, 8, 0}}},
      {"motion up and left, then nowhere",
       "\x1b[<35;10;5M\x1b[<35;7;3M\x1b[<35;7;3M",
       {{-24, -16, 0}}},
      {"drag keeps the button held", "\x1b[<0;1;1M\x1b[<32;5;5M", {{0, 0, 1}, {32, 32, 1}}},
      {"motion with Shift", "\x1b[<35;1;1M\x1b[<39;1;2M", {{0, 8, 0}}},
      {"press elsewhere moves first", "\x1b[<35;1;1M\x1b[<0;1;4M", {{0, 24, 0}, {0, 0, 1}}},
      {"wheel sideways and extra buttons", "\x1b[<66;1;1M\x1b[<67;1;1M\x1b[<128;1;1M", {}},
      {"ctrl+click is a click", "\x1b[<16;1;1M", {{0, 0, 1}}},
      {"X10 press and release", "\x1b[M !!\x1b[M#!!", {{0, 0, 1}, {0, 0, 0}}},
      {"X10 wheel down", "\x1b[Ma!!", {{0, 8, 0}}},
      {"X10 motion", "\x1b[MC!!\x1b[MC\"#", {{8, 16, 0}}},
  };
  for (const auto& c : cases) {
    Decoded d = Parse({c.bytes});
    // Also catches a report that is only partly consumed, whose digits would otherwise come out as
    // typed keys.
    EXPECT_TRUE(d.keys.empty()) << c.what;
    EXPECT_EQ(d.mouse, c.events) << c.what;
  }
}

TEST(KeyParser, MouseReportSplitAcrossReadsAndMixedWithKeys) {
  // The first cut falls inside column 12. Press and release are in the same cell, so no movement
  // may appear between them; a column read as 1 would add one of 88 units, 11 cells of 8. The
  // final "b" directly after the report must still be a key.
  Decoded d = Parse({"a\x1b[<0;1", "2;7M", "\x1b[<0;12;7mb"});
  EXPECT_EQ(d.keys, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d.mouse, (std::vector<MouseEvent>{{0, 0, 1}, {0, 0, 0}}));
}

}  // namespace
}  // namespace zub::platform

/*
 * Checks how MessageBox wraps, sizes and places its text, and what each mode does with keys,
 * clicks and the screen behind the box. The layout tests use DrawOnly, which returns without a key
 * and leaves the box standing to be read cell by cell. The interactive tests queue their input
 * first, since the call returns only when the box has been answered. Text columns are the box
 * width less four, for a frame and a blank on either side, and a box of width w on 80 columns
 * starts at column 41 - w / 2.
 */
#include "console/message_box.h"

#include <gtest/gtest.h>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_cells.h"
#include "support/key_bytes.h"
#include "support/test_support.h"

namespace zub {
namespace {

using namespace console;
using namespace state;

class MessageBoxTest : public ::testing::Test {
 protected:
  test::HeadlessMachine h;
  platform::Machine& m = h.machine;
  Cycle c;

  // Draws the message with DrawOnly and returns the rows of the box.
  std::vector<std::string> Shown(const std::string& text, int width) {
    // Clearing first keeps the rows of an earlier, larger box out of the result when a test calls
    // this twice.
    ClearScreen(m);
    MessageBoxArgs args{.text = text, .style = 2, .width = width, .mode = MessageBoxMode::DrawOnly};
    MessageBox(m, c, args);
    std::vector<std::string> rows;
    // Blank screen rows are skipped, but an empty line of the message still counts, because its
    // frame characters make the row non-blank. Leading blanks are kept and show the column of the
    // box.
    for (int r = 1; r <= 25; ++r) {
      if (!test::Trimmed(h, r).empty()) rows.push_back(test::Trimmed(h, r));
    }
    return rows;
  }
};

TEST_F(MessageBoxTest, FixedWidthWrapsAtTheLastBlankWithinTheWidth) {
  std::string text;
  // Words of one to seven equal letters make the break points differ. The cut at 100 leaves three
  // letters of the last word, so the text does not end in a blank that trimming the screen rows
  // would lose.
  for (int i = 0; text.size() < 100; ++i) text += std::string(1 + i % 7, 'a' + i % 26) + " ";
  text.resize(100);
  MessageBoxArgs args{.text = text, .width = 60, .mode = MessageBoxMode::DrawOnly};
  MessageBox(m, c, args);
  // Width 60 at column 11: the lines stand in columns 13 to 68, between the frame rows.
  int top = 1;
  while (test::Cells(h, top, 11, 1) != "╔") ++top;
  std::vector<std::string> lines;
  for (int r = top + 1; test::Cells(h, r, 11, 1) == "║"; ++r) {
    std::string line = test::Cells(h, r, 13, 56);
    lines.push_back(line.erase(line.find_last_not_of(' ') + 1));
  }
  // At least two lines are needed, or the loop below would check no break at all.
  ASSERT_GE(lines.size(), 2u);
  size_t at = 0;
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    // The blank at a break belongs to neither line, so the position moves on by the line length
    // plus one. Here the first line takes 54 characters, the blank is dropped, and the remaining
    // 45 form the last line.
    EXPECT_EQ(text.substr(at, lines[k].size() + 1), lines[k] + " ") << "line " << k;
    EXPECT_EQ(text.substr(at, 56).find_last_of(' '), lines[k].size());  // the last blank
    at += lines[k].size() + 1;
  }
  EXPECT_EQ(text.substr(at), lines.back());
}

TEST_F(MessageBoxTest, WordLongerThanTheWidthIsCutHard) {
  // Two full rows of ten use up 20 of the 25 letters. The five left over share their row with the
  // next word, since "xxxxx end" is only nine long.
  auto rows = Shown(std::string(25, 'x') + " end", 14);  // text width 10
  EXPECT_EQ(rows,
            (std::vector<std::string>{
                std::string(33, ' ') + "┌────────────┐", std::string(33, ' ') + "│ xxxxxxxxxx │",
                std::string(33, ' ') + "│ xxxxxxxxxx │", std::string(33, ' ') + "│ xxxxx end  │",
                std::string(33, ' ') + "└────────────┘"}));
}

TEST_F(MessageBoxTest, FitModeSizesTheBoxToTheLongestLine) {
  // Width -1 asks for a box as wide as its longest line: 13 + 4 = 17. The leading and trailing
  // line ends each add an empty line, so three lines and two frame rows give height 5.
  auto rows = Shown("\rThirteen char\r", -1);
  // Width 17, height 5: column 41 - 8 = 33, row 25/2 - 5/2 + 1 = 11.
  EXPECT_EQ(test::Cells(h, 11, 33, 17), "┌───────────────┐");
  EXPECT_EQ(test::Cells(h, 12, 33, 17), "│               │");
  EXPECT_EQ(test::Cells(h, 13, 33, 17), "│ Thirteen char │");
  EXPECT_EQ(test::Cells(h, 14, 33, 17), "│               │");
  EXPECT_EQ(test::Cells(h, 15, 33, 17), "└───────────────┘");
  EXPECT_EQ(rows.size(), 5u);
}

TEST_F(MessageBoxTest, FitModeAlsoFitsALastLineWithoutLineEnd) {
  Shown("ab\rlonger line", -1);
  // The last line has 11 characters, so the width is 15 and the column 41 - 7 = 34.
  EXPECT_EQ(test::Cells(h, 13, 34, 15), "│ longer line │");
}

TEST_F(MessageBoxTest, TrailingLineEndGivesAnEmptyLastLine) {
  EXPECT_EQ(Shown("one\r", 20).size(), 4u);  // frame, "one", empty line, frame
  EXPECT_EQ(Shown("", 20).size(), 3u);
}

TEST_F(MessageBoxTest, MoreLinesThanTheScreenAreCutToItsHeight) {
  std::string text;
  // With 25 rows and two of them for the frame, 23 lines are shown and the rest are dropped from
  // the end.
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r";
  MessageBoxArgs args{.text = text, .width = 20, .mode = MessageBoxMode::DrawOnly, .title = "long"};
  MessageBox(m, c, args);
  EXPECT_EQ(test::Cells(h, 1, 31, 3), "╔══");
  EXPECT_EQ(test::Cells(h, 2, 31, 10), "║ line 1  ");
  EXPECT_EQ(test::Cells(h, 24, 31, 10), "║ line 23 ");
  EXPECT_EQ(test::Cells(h, 25, 31, 3), "╚══");
  c.ScreenHeight = 33;  // more than the screen has: the screen's rows bound it
  MessageBox(m, c, args);
  EXPECT_EQ(test::Cells(h, 25, 31, 3), "╚══");
}

TEST_F(MessageBoxTest, FitModeLinesBeyond76AreCutAtTheScreenEdge) {
  Shown(std::string(90, 'w') + "\r", -1);
  // Ninety letters would need 94 columns. The box is held to 80, which leaves the text columns 3
  // to 78.
  EXPECT_EQ(test::Cells(h, 12, 1, 3), "│ w");
  EXPECT_EQ(test::Cells(h, 12, 77, 4), "ww │");
}

TEST_F(MessageBoxTest, AWiderScreenCentresTheBoxAndCutsItAtItsOwnEdge) {
  // The host size is set before the text mode, so that the mode is set up with 100 columns. The
  // centre moves along: 51 - 30 gives column 21 for a box of width 60.
  h.backend.SetHostTextSize({100, 25});
  SetTextMode(m, 25);
  Shown("centred", 60);
  // Columns 21 to 80, the text from 23.
  EXPECT_EQ(test::Cells(h, 13, 20, 10) + test::Cells(h, 13, 80, 2), " │ centred│ ");
  Shown(std::string(110, 'w') + "\r", -1);
  EXPECT_EQ(test::Cells(h, 12, 1, 3), "│ w");
  EXPECT_EQ(test::Cells(h, 12, 97, 4), "ww │");
}

TEST_F(MessageBoxTest, InputFieldStartsAfterTheLabelAndShowsTheRestOfTheWidth) {
  // Width 60 at column 11; the label of 12 characters fills columns 13-24, so
  // the field shows 44 of its 128 places from column 25 on.
  std::string whileEditing;
  // F1 runs this in the middle of editing, which gives the test a look at the field before the box
  // is taken away. Done lets the editing go on until Enter.
  c.ToolbarAction = [&](int) {
    whileEditing = test::Cells(h, 13, 11, 60);
    return state::ToolbarOutcome::Done;
  };
  h.backend.Keys("abc").Extended(-key::kF1).Key(test::KeyBytes(key::kEnter));
  const std::string before = h.Text();
  MessageBoxArgs args{
      .text = "\rSearch for: \x0E\x80\r", .width = 60, .mode = MessageBoxMode::Input};
  MessageBox(m, c, args);
  EXPECT_EQ(whileEditing, "║ Search for: abc" + std::string(41, '_') + " ║");
  EXPECT_EQ(args.answer, "abc");
  EXPECT_EQ(h.Text(), before);  // restored
}

TEST_F(MessageBoxTest, EscInTheFieldEmptiesTheAnswer) {
  h.backend.Keys("xy").Key(test::KeyBytes(key::kEsc));
  // The old answer is given so that the test can tell an emptied answer from one left as it was.
  MessageBoxArgs args{
      .text = "Name: \x0E\x08", .width = 30, .mode = MessageBoxMode::Input, .answer = "old"};
  MessageBox(m, c, args);
  EXPECT_EQ(args.answer, "");
}

// The last key of a case is the one that must end the box; those before it have to be ignored. The
// answer is that key exactly as it arrived, with its case kept.
struct ConfirmCase {
  std::vector<std::string> keys;
  int result;
  std::string answer;
};

TEST_F(MessageBoxTest, ConfirmTakesYesAndNoKeysAndIgnoresOthers) {
  const std::string enter = test::KeyBytes(key::kEnter), esc = test::KeyBytes(key::kEsc);
  const std::vector<ConfirmCase> cases = {
      {{"y"}, 1, "y"},           {{"Y"}, 1, "Y"},
      {{"j"}, 1, "j"},           {{"J"}, 1, "J"},
      {{enter}, 1, enter},       {{"n"}, 0, "n"},
      {{"N"}, 0, "N"},           {{esc}, 0, esc},
      {{"x", "q", "y"}, 1, "y"}, {{test::KeyBytes(key::kUp), "n"}, 0, "n"},
  };
  for (const auto& tc : cases) {
    for (const auto& k : tc.keys) h.backend.Key(k);
    // The result starts at 7, which is neither yes nor no, so a result that was never written
    // would show.
    MessageBoxArgs args{.text = "Sure?", .mode = MessageBoxMode::Confirm, .result = 7};
    MessageBox(m, c, args);
    EXPECT_EQ(args.result, tc.result) << tc.keys.back();
    EXPECT_EQ(args.answer, tc.answer);
  }
}

TEST_F(MessageBoxTest, ClicksAnswerConfirmAndOneKey) {
  h.backend.SetMouseAvailable(true);
  // The flag is set by hand because this fixture does not run the mouse detection.
  c.MousePresent = 1;
  MessageBoxArgs confirm{.text = "Sure?", .mode = MessageBoxMode::Confirm};
  // Buttons are given as bits: 1 is left, 2 right and 4 middle.
  h.backend.Click(4).Click(2);  // middle waits on, right says no
  MessageBox(m, c, confirm);
  EXPECT_EQ(confirm.result, 0);
  EXPECT_EQ(confirm.answer, "right");
  h.backend.Click(1);
  MessageBox(m, c, confirm);
  EXPECT_EQ(confirm.result, 1);
  EXPECT_EQ(confirm.answer, "left");

  MessageBoxArgs one{.text = "Note", .mode = MessageBoxMode::OneKey};
  h.backend.Click(1);
  MessageBox(m, c, one);
  EXPECT_EQ(one.result, 1);
  EXPECT_EQ(one.answer, "left");
  h.backend.Key("q");
  MessageBox(m, c, one);
  EXPECT_EQ(one.answer, "q");
}

TEST_F(MessageBoxTest, WaitModeWaitsWithoutTouchingResultOrAnswer) {
  MessageBoxArgs args{.text = "Wait", .mode = MessageBoxMode::Wait, .answer = "keep", .result = 5};
  // One key is queued and must be used up, although neither its value nor any result reaches the
  // caller.
  h.backend.Key("z");
  const std::string before = h.Text();
  MessageBox(m, c, args);
  EXPECT_EQ(args.result, 5);
  EXPECT_EQ(args.answer, "keep");
  EXPECT_TRUE(h.backend.ScriptDone());
  EXPECT_EQ(h.Text(), before);
}

TEST_F(MessageBoxTest, DrawOnlyBoxStaysUnderASecondBox) {
  MessageBoxArgs first{.text = "first box text", .width = 40, .mode = MessageBoxMode::DrawOnly};
  MessageBox(m, c, first);
  const std::string withFirst = h.Text();
  EXPECT_FALSE(m.slotInUse[2]);  // its slot was given back
  // The second box is narrower and lies over the first, so the comparison holds only if it saved
  // and restored the cells it covered.
  MessageBoxArgs second{.text = "second", .width = 20, .mode = MessageBoxMode::OneKey};
  h.backend.Key("x");
  MessageBox(m, c, second);
  EXPECT_EQ(h.Text(), withFirst);
}

TEST_F(MessageBoxTest, DrawOnlyNoBoxWritesOnlyTheLines) {
  MessageBoxArgs args{.text = "just text", .width = 20, .mode = MessageBoxMode::DrawOnlyNoBox};
  MessageBox(m, c, args);
  // The text stands where it would inside a frame, in row 13 from column 31 + 2 = 33 on.
  EXPECT_EQ(test::Trimmed(h, 13), std::string(32, ' ') + "just text");
  EXPECT_EQ(test::Trimmed(h, 12), "");
  for (bool inUse : m.slotInUse) EXPECT_FALSE(inUse);
}

TEST_F(MessageBoxTest, NothingRestoresAtOnce) {
  // No key is queued, as this mode must return without waiting.
  MessageBoxArgs args{.text = "gone", .mode = MessageBoxMode::Nothing};
  const std::string before = h.Text();
  MessageBox(m, c, args);
  EXPECT_EQ(h.Text(), before);
  for (bool inUse : m.slotInUse) EXPECT_FALSE(inUse);
}

}  // namespace
}  // namespace zub

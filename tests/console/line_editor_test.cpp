/*
 * Queues keystrokes on a headless machine, runs the line editor over them, and compares the
 * returned text, the exit key and the screen cells. The keys must be queued before the edit
 * starts, because the call returns only when Enter, Esc or a restart ends it. To see the field in
 * mid-edit, the tests use the toolbar hook of the cycle, which the editor calls for function keys:
 * the fixture's hook records the field on F10, and several tests install their own. The last test
 * covers reading back the current colours instead.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/screen_cells.h"
#include "support/key_bytes.h"
#include "support/test_support.h"

namespace zub {
namespace {

using namespace console;
using namespace state;

class LineEditorTest : public ::testing::Test {
 protected:
  test::HeadlessMachine h;
  platform::Machine& m = h.machine;
  Cycle c;
  std::vector<std::string> shown;  // the field as F10 saw it

  void SetUp() override {
    // Takes 12 cells from the field's first column, enough to show what lies beyond a narrow field
    // as well. Done lets the editing go on.
    c.ToolbarAction = [this](int function) {
      if (function == 10) shown.push_back(test::Cells(h, 5, 10, 12));
      return state::ToolbarOutcome::Done;
    };
  }
  // Runs the editor in a field at row 5, column 10; F10 in the script records it.
  std::string Edit(std::string text, int width, int maxLength, int& exitKey, int insertMode = -1) {
    // insertMode is a copy here, so a switch made with Ins is lost on return; tests that check it
    // call EditLine themselves. -1 means insert and 0 overwrite.
    Locate(m, 5, 10);
    return EditLine(m, c, text, width, exitKey, maxLength, insertMode);
  }
  // Only queues the key; the picture is taken when the editor reaches it, so calls must stand
  // between the other keys in order.
  void Look() { h.backend.Extended(-key::kF10); }
};

TEST_F(LineEditorTest, TypingPastTheWidthScrollsAndHomeShowsTheStart) {
  int exitKey = 0;
  h.backend.Keys("abcdefgh");
  Look();
  h.backend.Extended(-key::kHome);
  Look();
  h.backend.Extended(-key::kEnd);
  Look();
  h.backend.Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Edit("", 5, 20, exitKey), "abcdefgh");
  EXPECT_EQ(exitKey, key::kEnter);
  ASSERT_EQ(shown.size(), 3u);
  // The cursor stands at position 9, after the eight letters. A width of 5 then shows positions 5
  // to 9, which are e, f, g, h and the empty place, and puts the cursor in column 10 + 5 - 1 = 14.
  EXPECT_EQ(shown[0].substr(0, 6), "efgh_ ");  // cursor held in the last column
  EXPECT_EQ(shown[1].substr(0, 6), "abcde ");
  EXPECT_EQ(shown[2].substr(0, 6), "efgh_ ");
  EXPECT_EQ(CursorColumn(m), 14);
}

TEST_F(LineEditorTest, UnderscoresMarkOnlyMaxLengthPlaces) {
  int exitKey = 0;
  Look();
  h.backend.Key(test::KeyBytes(key::kEnter));
  Edit("ab", 10, 4, exitKey);
  // Four places are allowed and two are filled, so two underscores follow; the other six columns
  // of the field stay blank.
  EXPECT_EQ(shown[0], "ab__        ");
  EXPECT_EQ(CellAttribute(m, 5, 10), 0x07);
}

TEST_F(LineEditorTest, RightPastTheEndPadsWithBlanksUpToMaxLength) {
  int exitKey = 0;
  h.backend.Extended(-key::kRight)
      .Extended(-key::kRight)
      .Keys("xy")
      .Key(test::KeyBytes(key::kEnter));
  // x lands at position 5 after two blanks; y at 6 is past maxLength.
  EXPECT_EQ(Edit("ab", 10, 5, exitKey), "ab  x");
  // Six steps from position 3 would reach 9, but the cursor stops at 6, which is column 15. The q
  // is refused there, and the blanks passed over do not appear in the result.
  for (int i = 0; i < 6; ++i) h.backend.Extended(-key::kRight);
  h.backend.Key("q");
  Look();
  h.backend.Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Edit("ab", 10, 5, exitKey), "ab");
  EXPECT_EQ(CursorColumn(m), 15);  // stopped at position maxLength + 1
}

TEST_F(LineEditorTest, InsertAndOverwriteOnAFullText) {
  int exitKey = 0;
  h.backend.Extended(-key::kHome).Keys("Z").Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Edit("abcd", 10, 4, exitKey), "abcd");  // insert refuses when full
  int insertMode = -1;
  // Overwriting keeps the length at 4, so Z and Y are accepted where insert mode had refused Z.
  h.backend.Extended(-key::kIns).Extended(-key::kHome).Keys("ZY").Key(test::KeyBytes(key::kEnter));
  std::string text = "abcd";
  Locate(m, 5, 10);
  EXPECT_EQ(EditLine(m, c, text, 10, exitKey, 4, insertMode), "ZYcd");
  EXPECT_EQ(insertMode, 0);                // kept after the call
  EXPECT_EQ(m.screen.cursorFirstLine, 6);  // insert shape again on leaving
  h.backend.Extended(-key::kHome).Extended(-key::kRight).Key("-").Key(test::KeyBytes(key::kEnter));
  text = "abc";
  // Must be set again, since the call before left it at 0 and the dash would then replace b
  // instead of going in front of it.
  insertMode = -1;
  Locate(m, 5, 10);
  EXPECT_EQ(EditLine(m, c, text, 10, exitKey, 9, insertMode), "a-bc");
}

TEST_F(LineEditorTest, OverwriteModeShowsTheTallerCursor) {
  int exitKey = 0;
  int lines = 0;
  // The cursor shape has to be read while the editor is running, because it is set back on
  // leaving. A first line of 4 instead of 6 makes the cursor taller.
  c.ToolbarAction = [&](int) {
    lines = m.screen.cursorFirstLine;
    return state::ToolbarOutcome::Done;
  };
  h.backend.Extended(-key::kIns).Extended(-key::kF2).Key(test::KeyBytes(key::kEnter));
  Edit("", 5, 5, exitKey);
  EXPECT_EQ(lines, 4);
}

TEST_F(LineEditorTest, LongStartingTextIsCutButEscReturnsItWhole) {
  int exitKey = 0;
  h.backend.Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Edit("abcdefgh", 10, 5, exitKey), "abcde");
  h.backend.Key("X").Key(test::KeyBytes(key::kEsc));
  // Esc gives back the text as it was passed in, including the "fgh" that does not fit into 5
  // places.
  EXPECT_EQ(Edit("abcdefgh", 10, 5, exitKey), "abcdefgh");
  EXPECT_EQ(exitKey, key::kEsc);
}

struct EditCase {
  const char* name;
  std::string start;
  std::vector<int> keys;
  std::string want;
};

TEST_F(LineEditorTest, EditingKeys) {
  // The cursor starts after the last character, which is why a lone backspace removes c and a lone
  // Del has nothing to remove. Enter is added by the loop below and does not belong in the key
  // lists.
  const std::vector<EditCase> cases = {
      {"backspace at 1 does nothing", "abc", {key::kHome, key::kBackspace}, "abc"},
      {"backspace", "abc", {key::kBackspace}, "ab"},
      {"backspace in the middle", "abc", {key::kLeft, key::kBackspace}, "ac"},
      {"del after the end does nothing", "abc", {key::kDel}, "abc"},
      {"del", "abc", {key::kHome, key::kDel}, "bc"},
      {"ctrl+backspace empties", "abc", {key::kCtrlBackspace, 'z'}, "z"},
      {"tab and caret", "a", {key::kTab, '^'}, "a"},
      {"left at 1", "ab", {key::kHome, key::kLeft, 'x'}, "xab"},
      {"high characters", "", {0x84, 0xE1}, "\x84\xE1"},
  };
  for (const auto& tc : cases) {
    for (int k : tc.keys) h.backend.Key(test::KeyBytes(k));
    h.backend.Key(test::KeyBytes(key::kEnter));
    int exitKey = 0;
    EXPECT_EQ(Edit(tc.start, 8, 10, exitKey), tc.want) << tc.name;
  }
}

TEST_F(LineEditorTest, FunctionKeysRunTheToolbarAndEditingGoesOn) {
  std::vector<int> codes;
  c.ToolbarAction = [&](int function) {
    codes.push_back(function);
    // Without a redraw after the action, the field would stay partly blank, as only the new k
    // would need drawing.
    ClearScreen(m);  // an action may draw over the field
    return state::ToolbarOutcome::Done;
  };
  int exitKey = 0;
  h.backend.Extended(-key::kF1).Extended(-key::kF5).Key("k").Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Edit("o", 6, 6, exitKey), "ok");
  EXPECT_EQ(codes, (std::vector<int>{1, 5}));
  EXPECT_EQ(test::Cells(h, 5, 10, 7), "ok____ ");  // drawn again
  c.ToolbarAction = nullptr;
  // With no hook installed the key must raise an error that names the hook, rather than being
  // ignored.
  h.backend.Extended(-key::kF1).Key(test::KeyBytes(key::kEnter));
  try {
    Edit("x", 6, 6, exitKey);
    FAIL() << "a toolbar key with no toolbar installed went unnoticed";
  } catch (const MissingHook& missing) {
    EXPECT_NE(std::string(missing.what()).find("ToolbarAction"), std::string::npos);
  }
}

TEST_F(LineEditorTest, TheScreenComesBackAfterAnActionAndARestartEndsEditing) {
  Locate(m, 1, 1);
  Write(m, "under the field");
  Locate(m, 5, 10);
  c.ToolbarAction = [&](int) {
    ClearScreen(m);
    return state::ToolbarOutcome::Done;
  };
  int exitKey = 0;
  h.backend.Extended(-key::kF2).Key("k").Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Edit("o", 6, 6, exitKey), "ok");
  EXPECT_EQ(test::Trimmed(h, 1), "under the field");  // what the action drew over is back

  // An action that asks for a restart ends the field at once, as Esc does.
  c.ToolbarAction = [&](int) {
    // The editor gives back the text so far and reports Esc, so a caller that handles Esc also
    // leaves on a restart.
    c.ScreenHeight = -1;
    return state::ToolbarOutcome::Restart;
  };
  h.backend.Extended(-key::kF2).Key("k").Key(test::KeyBytes(key::kEnter));
  EXPECT_EQ(Edit("o", 6, 6, exitKey), "o");
  EXPECT_EQ(exitKey, key::kEsc);
  EXPECT_FALSE(h.backend.ScriptDone());  // "k" and Enter were never read
}

TEST_F(LineEditorTest, FieldAtTheRightEdgeStaysOnTheScreen) {
  Locate(m, 5, 75);
  int exitKey = 0, insertMode = -1;
  std::string text = "abcdefghij";
  h.backend.Key(test::KeyBytes(key::kEnter));
  EditLine(m, c, text, 20, exitKey, 30, insertMode);
  // Only columns 75 to 80 remain, so the width of 20 shrinks to 6. The cursor is at position 11
  // after ten letters, and positions 6 to 11 are shown.
  EXPECT_EQ(test::Cells(h, 5, 75, 6), "fghij_");  // the blank after it is cut off
  EXPECT_EQ(test::Trimmed(h, 6), "");             // nothing wrapped to the next row
}

TEST_F(LineEditorTest, CurrentColorsReadsTheColoursAndLeavesRowOneAlone) {
  Locate(m, 1, 1);
  SetColor(m, 3, 5);
  Write(m, "Q");
  SetColor(m, 14, 2);
  int fg = 0, bg = 0;
  CurrentColors(m, fg, bg);
  EXPECT_EQ(fg, 14);
  EXPECT_EQ(bg, 2);
  EXPECT_EQ(CellChar(m, 1, 1), 'Q');
  EXPECT_EQ(CellAttribute(m, 1, 1), 0x53);
  // Reading the colours moves the cursor to the start of row 2, so a caller that needs its old
  // position must set it again.
  EXPECT_EQ(CursorRow(m), 2);
  EXPECT_EQ(CursorColumn(m), 1);
  Write(m, "x");
  EXPECT_EQ(CellAttribute(m, 2, 1), 0x2E);  // the colours in effect are unchanged
}

}  // namespace
}  // namespace zub

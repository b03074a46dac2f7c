#include "console/console.h"

#include <gtest/gtest.h>

#include "console/box.h"
#include "console/key_codes.h"
#include "support/test_support.h"

namespace zub {
namespace {

using namespace console;

class ConsoleTest : public ::testing::Test {
 protected:
  test::HeadlessMachine h;
  Machine& m = h.machine;
};

TEST_F(ConsoleTest, WriteWrapsAfterColumn80AndScrollsAtTheBottomRow) {
  SetTextMode(m, 25);
  Locate(m, 25, 79);
  Write(m, "ab");  // fills columns 79 and 80, no scroll yet
  EXPECT_EQ(CellChar(m, 25, 80), 'b');
  EXPECT_EQ(CellChar(m, 1, 1), ' ');
  Locate(m, 1, 1);
  Write(m, "top");
  Locate(m, 25, 80);
  Write(m, "xy");  // x in column 80, y wraps and scrolls the page up one row
  EXPECT_EQ(CellChar(m, 24, 80), 'x');
  EXPECT_EQ(CellChar(m, 25, 1), 'y');
  EXPECT_EQ(CursorRow(m), 25);
  EXPECT_EQ(CursorColumn(m), 2);
  EXPECT_NE(h.Row(1).substr(0, 3), "top");  // row 1 scrolled away
}

TEST_F(ConsoleTest, WriteLineAfterAFullRowAdvancesOnlyOnce) {
  Locate(m, 3, 1);
  WriteLine(m, std::string(80, '='));
  EXPECT_EQ(CursorRow(m), 4);
  EXPECT_EQ(CursorColumn(m), 1);
}

TEST_F(ConsoleTest, ColoursWithBlinkingForegroundAndReadBack) {
  SetColor(m, 14 + 16, 4);
  Locate(m, 2, 5);
  Write(m, "A");
  EXPECT_EQ(CellAttribute(m, 2, 5), 0x80 | 0x40 | 14);
  SetColor(m, std::nullopt, 1);  // background only
  Write(m, "B");
  EXPECT_EQ(CellAttribute(m, 2, 6), 0x80 | 0x10 | 14);
}

TEST_F(ConsoleTest, CopyPageSavesAndRestoresTheScreen) {
  Locate(m, 1, 1);
  Write(m, "saved");
  CopyPage(m, 0, 3);
  ClearScreen(m);
  EXPECT_EQ(CellChar(m, 1, 1), ' ');
  CopyPage(m, 3, 0);
  EXPECT_EQ(h.Row(1).substr(0, 5), "saved");
}

TEST_F(ConsoleTest, WritesGoToTheActivePageWhilePageZeroIsShown) {
  SetPages(m, 7, 0);
  Locate(m, 1, 1);
  Write(m, "hidden");
  EXPECT_EQ(h.Row(1).substr(0, 6), "      ");
  CopyPage(m, 7, 0);
  EXPECT_EQ(h.Row(1).substr(0, 6), "hidden");
}

TEST_F(ConsoleTest, TextModesAndFont) {
  SetTextMode(m, 43);
  EXPECT_EQ(ScreenRows(m), 43);
  std::vector<uint8_t> glyphs(3072, 0x55);
  LoadTextFont(m, glyphs);
  EXPECT_EQ(ScreenRows(m), 33);
  EXPECT_EQ(m.screen.font.size(), 3072u);
  SetTextMode(m, 25);
  EXPECT_TRUE(m.screen.font.empty());
}

TEST_F(ConsoleTest, TheScreenTakesTheHostsColumnsFrom80To132) {
  struct Case {
    int host, columns;
  };
  // None (the window), narrower than 80 (the terminal then shows its notice),
  // in between, and wider than the widest screen (shown centred).
  for (const Case k : {Case{0, 80}, Case{60, 80}, Case{100, 100}, Case{132, 132}, {200, 132}}) {
    h.backend.SetHostTextSize({k.host, 30});
    SetTextMode(m, 25);
    EXPECT_EQ(ScreenColumns(m), k.columns) << k.host;
    EXPECT_EQ(h.Row(1).size(), static_cast<size_t>(k.columns));
    LoadTextFont(m, std::vector<uint8_t>(3072, 0));
    EXPECT_EQ(ScreenColumns(m), k.columns) << "the font's mode too, " << k.host;
  }
}

TEST_F(ConsoleTest, AWiderScreenWrapsAtItsLastColumnAndShowsOnlyBlanksBeyondTheOldOne) {
  h.backend.SetHostTextSize({100, 25});
  SetTextMode(m, 25);
  Locate(m, 2, 99);
  Write(m, "abc");  // columns 99 and 100, then the next row
  EXPECT_EQ(h.Row(2).substr(98), "ab");
  EXPECT_EQ(h.Row(3).substr(0, 1), "c");
  Locate(m, 1, 200);
  EXPECT_EQ(CursorColumn(m), 100);
  WriteClipped(m, 4, 95, "0123456789");
  EXPECT_EQ(h.Row(4).substr(94), "012345");

  // Narrower, then wider again: what the first wide screen held beyond column
  // 80 does not come back.
  h.backend.SetHostTextSize({80, 25});
  FitScreenColumns(m);
  EXPECT_EQ(h.Row(2).size(), 80u);
  EXPECT_EQ(CursorColumn(m), 80);
  h.backend.SetHostTextSize({120, 25});
  FitScreenColumns(m);
  EXPECT_EQ(h.Row(2), std::string(120, ' '));
  EXPECT_EQ(h.Row(3).substr(0, 1), "c");  // within the 80 columns kept
}

TEST_F(ConsoleTest, ReadKeyGivesCharactersAndExtendedKeysAndEndsWhenInputEnds) {
  h.backend.Keys("a").Extended(-key::kUp);
  EXPECT_EQ(KeyCode(ReadKey(m)), 'a');
  EXPECT_EQ(KeyCode(ReadKey(m)), key::kUp);
  EXPECT_THROW(ReadKey(m), platform::NoMoreInput);
  EXPECT_EQ(ReadKeyNoWait(m), "");
}

TEST_F(ConsoleTest, MouseDriverEmulation) {
  h.backend.SetMouseAvailable(true);
  int ax = 0, bx = 0, cx = 0, dx = 0;
  MouseCall(m, ax, bx, cx, dx);
  EXPECT_EQ(bx, 3);
  ax = 7, cx = 0, dx = 0;
  MouseCall(m, ax, bx, cx, dx);  // confine x to 0
  ax = 8, cx = 0, dx = 152;
  MouseCall(m, ax, bx, cx, dx);
  ax = 4, cx = 40, dx = 72;
  MouseCall(m, ax, bx, cx, dx);
  // A press, a wheel movement and a release arrive one per state query.
  m.mouseEvents = {{0, 0, 1}, {0, -8, 1}, {0, 0, 0}};
  std::vector<std::array<int, 3>> seen;
  for (int i = 0; i < 4; ++i) {
    ax = 3;
    MouseCall(m, ax, bx, cx, dx);
    seen.push_back({bx, cx, dx});
  }
  EXPECT_EQ(seen,
            (std::vector<std::array<int, 3>>{{1, 0, 72}, {1, 0, 64}, {0, 0, 64}, {0, 0, 64}}));
}

TEST_F(ConsoleTest, WindowsAnswersAsVersion4) {
  Registers r;
  r.ax = 0x160A;
  CallInterrupt(m, 0x2F, r);
  EXPECT_EQ(r.ax, 0);
  EXPECT_EQ(r.bx >> 8, 4);
}

}  // namespace
}  // namespace zub

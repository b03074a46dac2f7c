/*
 * Checks how a box lands on a text screen: its border, the title and footer set into it, and the
 * screen copy it can take first. The tests draw on a headless machine and read cells back as UTF-8
 * text or as colour attributes. A saveSlot of -1 asks DrawBox for a copy; the slot number comes
 * back in the same struct and goes to RestoreScreen, which frees the slot.
 */
#include "console/box.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/screen_cells.h"
#include "support/test_support.h"

namespace zub {
namespace {

using namespace console;

class BoxTest : public ::testing::Test {
 protected:
  test::HeadlessMachine h;
  platform::Machine& m = h.machine;

  std::string TopLine(const std::string& title, int style = 1) {
    DrawBoxArgs box{
        .column = 1, .row = 3, .width = 60, .height = 5, .style = style, .title = title};
    DrawBox(m, box);
    return test::Trimmed(h, 3);
  }
};

// Takes a string because a line character is several bytes in UTF-8, so std::string(n, ch) cannot
// repeat it.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Corners and brackets take 4 of the 60 columns. With 53 characters there is room for two blanks
// and one line character (4 + 53 + 3 = 60), 54 trades the blanks for a second line character, 55
// keeps one, and 70 is cut to 60 - 4 = 56.
TEST_F(BoxTest, TitleFitsWithBlanksThenWithoutThenIsCutAfterTheCorner) {
  const std::string t53(53, 'a'), t54(54, 'b'), t55(55, 'c'), t70(70, 'd');
  EXPECT_EQ(TopLine(t53), "╔═╡ " + t53 + " ╞╗");
  EXPECT_EQ(TopLine(t54), "╔═╡" + t54 + "╞═╗");
  EXPECT_EQ(TopLine(t55), "╔═╡" + t55 + "╞╗");
  EXPECT_EQ(TopLine(t70), "╔╡" + std::string(56, 'd') + "╞╗");
  EXPECT_EQ(TopLine(t70, 2), "┌┤" + std::string(56, 'd') + "├┐");
}

TEST_F(BoxTest, LongLineDrawingTitleReplacesTheTopLineBetweenTheCorners) {
  // 70 characters starting with a single horizontal line: cut to 58, written raw.
  EXPECT_EQ(TopLine("\xC4" + std::string(69, '\xCD')), "╔─" + Repeat("═", 57) + "╗");
  // A short one that fits is bracketed like any title.
  EXPECT_EQ(TopLine("\xC4x"), "╔" + Repeat("═", 26) + "╡ ─x ╞" + Repeat("═", 26) + "╗");
}

TEST_F(BoxTest, EmptyTitleAndFooterLeaveTheFrameUnbroken) {
  // A title of nothing but blanks counts as empty, so no brackets appear.
  DrawBoxArgs box{.column = 11, .row = 2, .width = 10, .height = 4, .style = 2, .title = "  "};
  DrawBox(m, box);
  EXPECT_EQ(test::Cells(h, 2, 11, 10), "┌────────┐");
  EXPECT_EQ(test::Cells(h, 3, 11, 10), "│        │");
  EXPECT_EQ(test::Cells(h, 5, 11, 10), "└────────┘");
  EXPECT_EQ(box.saveSlot, -99);  // no save asked
}

TEST_F(BoxTest, FooterGoesIntoTheBottomLineInTheBoxColours) {
  DrawBoxArgs box{.column = 1,
                  .row = 1,
                  .width = 20,
                  .height = 3,
                  .style = 1,
                  .foreground = 14,
                  .background = 4,
                  .footer = "Esc"};
  DrawBox(m, box);
  // The bracketed footer takes 7 of the 18 inner columns; the odd one of the 11 left over goes to
  // the left, giving 6 and 5.
  EXPECT_EQ(test::Trimmed(h, 3), "╚══════╡ Esc ╞═════╝");
  EXPECT_EQ(CellAttribute(m, 3, 10), 0x4E);
}

TEST_F(BoxTest, WithoutAFrameOnlyARawTitleIsWritten) {
  Locate(m, 1, 1);
  Write(m, std::string(80, '.'));
  DrawBoxArgs plain{.column = 1, .row = 1, .width = 60, .height = 3, .style = 0, .title = "normal"};
  DrawBox(m, plain);
  EXPECT_EQ(h.Row(1), std::string(80, '.'));
  // The raw title starts at column 2 and is cut to 60 - 2 = 58 columns, as if the corners were
  // there.
  plain.title = std::string(70, '\xC4');
  DrawBox(m, plain);
  EXPECT_EQ(h.Row(1), "." + Repeat("─", 58) + std::string(21, '.'));
}

TEST_F(BoxTest, FiveNestedBoxesSaveAndASixthDrawsWithout) {
  std::vector<std::string> before;
  std::vector<int> slots;
  for (int k = 0; k < 6; ++k) {
    before.push_back(h.Text());
    DrawBoxArgs box{.column = 1 + 3 * k,
                    .row = 1 + k,
                    .width = 30,
                    .height = 8,
                    .title = "box " + std::to_string(k),
                    .saveSlot = -1};
    DrawBox(m, box);
    slots.push_back(box.saveSlot);
  }
  EXPECT_EQ(slots, (std::vector<int>{2, 3, 4, 5, 6, -1}));
  const std::string withAll = h.Text();
  RestoreScreen(m, slots[5]);
  EXPECT_EQ(h.Text(), withAll);  // the sixth box stays
  // Last box first: each copy contains the boxes drawn before it, so restoring an outer box early
  // would let an inner copy bring it back.
  for (int k = 4; k >= 0; --k) {
    RestoreScreen(m, slots[static_cast<size_t>(k)]);
    EXPECT_EQ(h.Text(), before[static_cast<size_t>(k)]) << "box " << k;
  }
  for (int slot = 2; slot <= 6; ++slot) EXPECT_FALSE(m.slotInUse[static_cast<size_t>(slot)]);
}

TEST_F(BoxTest, RestoreOfNoSlotChangesNothingAndTheCursorStays) {
  DrawBoxArgs box{.column = 5, .row = 5, .width = 10, .height = 4, .saveSlot = -1};
  DrawBox(m, box);
  const std::string shown = h.Text();
  // The box above holds slot 2, so 3 is a usable slot that is free here; the others lie outside 2
  // to 6.
  for (int slot : {-1, -99, 3, 7, 100}) {
    RestoreScreen(m, slot);
    EXPECT_EQ(h.Text(), shown) << slot;
  }
  Locate(m, 17, 33);
  RestoreScreen(m, box.saveSlot);
  EXPECT_EQ(test::Trimmed(h, 5), "");
  EXPECT_EQ(CursorRow(m), 17);
  EXPECT_EQ(CursorColumn(m), 33);
  RestoreScreen(m, box.saveSlot);  // freed: a second restore does nothing
  EXPECT_FALSE(m.slotInUse[2]);
}

TEST_F(BoxTest, BoxesPastTheScreenEdgesDrawOnlyWhatIsOnTheScreen) {
  Locate(m, 1, 1);
  Write(m, "top row");
  // The title is centred on the full width of 60, not on the visible 31 columns: corner at 50, 25
  // line characters, bracket at 76, and "wid" ends at column 80.
  DrawBoxArgs box{.column = 50, .row = 20, .width = 60, .height = 12, .title = "wide"};
  DrawBox(m, box);
  EXPECT_EQ(test::Cells(h, 1, 1, 7), "top row");  // nothing scrolled or wrapped
  EXPECT_EQ(test::Cells(h, 20, 49, 32), " ╔═════════════════════════╡ wid");
  EXPECT_EQ(test::Cells(h, 25, 49, 32), " ║                              ");
  EXPECT_EQ(test::Trimmed(h, 21).size(), test::Trimmed(h, 22).size());
  // Covers columns -5 to 4 and rows 0 to 2, so row 1 shows the right border at column 4 and the
  // blank inside wipes out "top".
  DrawBoxArgs left{.column = -5, .row = 0, .width = 10, .height = 3};
  DrawBox(m, left);
  EXPECT_EQ(test::Cells(h, 1, 1, 8), "   ║row ");
  EXPECT_EQ(test::Cells(h, 2, 1, 5), "═══╝ ");
}

TEST(PadOrCutTest, PadsCutsOrKeeps) {
  EXPECT_EQ(PadOrCut("abc", 5), "abc  ");
  EXPECT_EQ(PadOrCut("abcdef", 4), "abcd");
  EXPECT_EQ(PadOrCut("abcd", 4), "abcd");
  EXPECT_EQ(PadOrCut("abcd", -3), "");
}

}  // namespace
}  // namespace zub

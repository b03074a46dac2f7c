/*
 * Checks how two pictures are compared to find the areas to redraw: at most one box a text row,
 * widened to whole cells of 8 pixels.
 */
#include "platform/window/picture_changes.h"

#include <gtest/gtest.h>

namespace zub::platform {
namespace {

Picture Blank() { return {640, 24, std::vector<uint32_t>(640 * 24, 0xFF000000u)}; }
void Dot(Picture& p, int x, int y) { p.pixels[static_cast<size_t>(y * 640 + x)] = 0xFFFFFFFFu; }

TEST(PictureChanges, EachTextRowGivesTheSpanOfItsChangedCells) {
  const Picture before = Blank();
  EXPECT_TRUE(ChangedAreas(before, before, 12).empty());

  Picture after = Blank();
  Dot(after, 17, 3);    // cell 2 of the first row
  Dot(after, 100, 20);  // cells 12 and 40 of the second row
  Dot(after, 327, 12);
  // Pixels 100 and 327 lie in cells 12 and 40, so the box runs from 96 to 328, a width of 232.
  EXPECT_EQ(ChangedAreas(before, after, 12), (std::vector<Box>{{16, 0, 8, 12}, {96, 12, 232, 12}}));

  // A picture of another height has no rows to compare with, so the whole of it counts as changed.
  Picture taller{640, 36, std::vector<uint32_t>(640 * 36, 0xFF000000u)};
  EXPECT_EQ(ChangedAreas(before, taller, 12), (std::vector<Box>{{0, 0, 640, 36}}));
}

}  // namespace
}  // namespace zub::platform

/*
 * Checks how a 640-pixel-wide picture is placed in a window of another size, and how a window
 * position is mapped back to a picture pixel.
 */
#include "platform/window/letterbox.h"

#include <gtest/gtest.h>

namespace zub::platform {
namespace {

TEST(Letterbox, WholeScalesCentredAndTheShapeKept) {
  struct Case {
    int windowWidth, windowHeight, pictureHeight;
    Box box;
  };
  // 1920 / 640 gives 3 and 1080 / 400 gives 2, so the smaller scale 2 wins: 1280 x 800, with (1920
  // - 1280) / 2 = 320 left over at each side.
  const Case cases[] = {
      {640, 400, 400, {0, 0, 640, 400}},
      {1280, 800, 396, {0, 4, 1280, 792}},
      {1920, 1080, 400, {320, 140, 1280, 800}},  // full-screen: bars on all sides
      {1300, 2000, 344, {10, 656, 1280, 688}},
      {320, 400, 400, {0, 100, 320, 200}},  // too small: shrunk evenly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Letterbox(c.windowWidth, c.windowHeight, 640, c.pictureHeight), c.box)
        << c.windowWidth << "x" << c.windowHeight;
  }
  int x = 1279, y = 4 + 2 * 200;
  WindowToPicture({0, 4, 1280, 792}, 640, 396, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 200);
}

}  // namespace
}  // namespace zub::platform

/*
 * Scans both pictures band by band in 8-pixel cells and gives at most one box for a band, none
 * where the band is equal.
 */
#include "platform/window/picture_changes.h"

#include <algorithm>

namespace zub::platform {
namespace {

bool CellDiffers(const Picture& a, const Picture& b, int x, int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    const size_t at = static_cast<size_t>(y * a.width + x);
    if (!std::equal(a.pixels.begin() + at, a.pixels.begin() + at + 8, b.pixels.begin() + at)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Box> ChangedAreas(const Picture& before, const Picture& after, int bandHeight) {
  // CellDiffers reads 8 pixels at a time, so a width that is no multiple of 8 would run past the
  // row's end.
  if (before.width != after.width || before.height != after.height || after.width % 8 != 0) {
    return {{0, 0, after.width, after.height}};
  }
  std::vector<Box> areas;
  for (int top = 0; top < after.height; top += bandHeight) {
    const int bottom = std::min(top + bandHeight, after.height);
    int first = -1, last = -1;
    for (int x = 0; x < after.width; x += 8) {
      if (!CellDiffers(before, after, x, top, bottom)) continue;
      if (first < 0) first = x;
      last = x;
    }
    // `last` is the left edge of its cell, hence the 8: cells at 16 and 40 give a width of 32.
    if (first >= 0) areas.push_back({first, top, last + 8 - first, bottom - top});
  }
  return areas;
}

}  // namespace zub::platform

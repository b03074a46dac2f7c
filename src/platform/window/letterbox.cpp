/*
 * Computes the picture's box in whole pixels and maps window positions back through that same box.
 */
#include "platform/window/letterbox.h"

#include <algorithm>

namespace zub::platform {

Box Letterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  // A 1000 x 700 window and a 640 x 400 picture give min(1, 1) = 1, so the box lies at 180, 150.
  int scale = std::min(windowWidth / pictureWidth, windowHeight / pictureHeight);
  Box box;
  if (scale >= 1) {
    box.width = pictureWidth * scale;
    box.height = pictureHeight * scale;
  } else if (static_cast<long long>(windowWidth) * pictureHeight <
             static_cast<long long>(windowHeight) * pictureWidth) {
    box.width = windowWidth;
    box.height = windowWidth * pictureHeight / pictureWidth;
  } else {
    // The cross products showed height as the tighter side, so it fills the window and the width
    // follows.
    box.height = windowHeight;
    box.width = windowHeight * pictureWidth / pictureHeight;
  }
  box.x = (windowWidth - box.width) / 2;
  box.y = (windowHeight - box.height) / 2;
  return box;
}

void WindowToPicture(const Box& box, int pictureWidth, int pictureHeight, int& x, int& y) {
  if (box.width <= 0 || box.height <= 0) {
    x = y = 0;
    return;
  }
  // Positions in the black border land on the nearest edge pixel.
  x = std::clamp((x - box.x) * pictureWidth / box.width, 0, pictureWidth - 1);
  y = std::clamp((y - box.y) * pictureHeight / box.height, 0, pictureHeight - 1);
}

}  // namespace zub::platform

// Where the picture lies in a window of any size: each picture pixel a block of
// the largest whole number of window pixels that lets it fit, centred, the rest
// black; so its shape never changes. A window too small for the picture at
// scale 1 gets it shrunk evenly.
#pragma once

namespace zub::platform {

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Box&) const = default;
};

Box Letterbox(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// A window position as a pixel of the picture inside `box`, kept within it.
void WindowToPicture(const Box& box, int pictureWidth, int pictureHeight, int& x, int& y);

}  // namespace zub::platform

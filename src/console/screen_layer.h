// Screens that lie one over another (the main screen, a list on it, a box over
// the list, a field in the box) each draw themselves again, lowest first, when
// the screen changes its rows or columns: a terminal resized lays out what it shows anew,
// with every selection, position and edited text as it was.
#pragma once

#include <functional>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::console {

// While it lives, `redraw` draws its screen anew over the ones below after the
// screen changed its rows. It reads its rows from the screen (or the cycle's
// ScreenHeight) as it is then. Made and ended in nested order.
class ScreenLayer {
 public:
  ScreenLayer(platform::Machine& m, std::function<void()> redraw);
  ~ScreenLayer();
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

 private:
  platform::Machine& m_;
  std::function<void()> redraw_;
};

// The lowest layer of a start: the cycle's ScreenHeight follows the screen's
// rows (unless a restart is marked).
ScreenLayer HeightFollowsScreen(platform::Machine& m, state::Cycle& c);

// The rows the screen takes for a host text area of `hostRows` (zero: none).
int RowsForHost(int hostRows);

// When the host's text area changed since the last look: it shows the screen
// anew, and when the host calls for other columns, or the screen follows the
// host's rows and they call for others, the screen takes them and every layer
// draws itself again (true then).
bool FollowHostSize(platform::Machine& m);

// The same without looking for a change: after a screen that kept a mode of its
// own while the host may have changed.
bool TakeHostSize(platform::Machine& m);

// Draws the lowest `count` layers again, in order.
void RedrawLayers(platform::Machine& m, size_t count);

}  // namespace zub::console

/*
 * Keeps a stack of redraw functions on the machine and runs it from the bottom up when the screen
 * takes new rows or columns from the host. A layer joins the stack when built and leaves it when
 * destroyed. FollowHostSize notices a change of the host and leaves the resizing and redrawing to
 * TakeHostSize.
 */
#include "console/screen_layer.h"

#include <algorithm>

#include "console/console.h"

namespace zub::console {

ScreenLayer::ScreenLayer(platform::Machine& m, std::function<void()> redraw)
    : m_(m), redraw_(std::move(redraw)) {
  // The stack holds this member's address, so a layer must never move; HeightFollowsScreen can
  // return one because it is built directly in the caller's object.
  m_.screenLayers.push_back(&redraw_);
}

ScreenLayer::~ScreenLayer() {
  auto& layers = m_.screenLayers;
  if (!layers.empty() && layers.back() == &redraw_) layers.pop_back();
  else std::erase(layers, &redraw_);
}

ScreenLayer HeightFollowsScreen(platform::Machine& m, state::Cycle& c) {
  return ScreenLayer(m, [&m, &c] {
    if (c.ScreenHeight > 0) c.ScreenHeight = ScreenRows(m);
  });
}

int RowsForHost(int hostRows) {
  return std::clamp(hostRows, platform::kMinRows, platform::kMaxRows);
}

void RedrawLayers(platform::Machine& m, size_t count) {
  for (size_t k = 0; k < std::min(count, m.screenLayers.size()); ++k) (*m.screenLayers[k])();
}

bool FollowHostSize(platform::Machine& m) {
  const platform::TextSize host = m.backend->HostTextSize();
  if (host == m.hostSeen) return false;
  m.hostSeen = host;
  // The host shows the screen anew at its new size, changed or not.
  m.presentedVersion = ~0ULL;
  return TakeHostSize(m);
}

bool TakeHostSize(platform::Machine& m) {
  const int hostRows = m.backend->HostTextSize().rows;
  // Compared after clamping, so a host beyond the row limits does not cause a redraw on every
  // call.
  const bool newRows = m.rowsFollowHost && hostRows > 0 && RowsForHost(hostRows) != ScreenRows(m);
  const bool newColumns = HostScreenColumns(m) != ScreenColumns(m);
  if (!newRows && !newColumns) return false;
  if (newRows) SetScreenRows(m, RowsForHost(hostRows));
  if (newColumns) {
    FitScreenColumns(m);
    ++m.layout;  // what the save slots hold is a picture of the old width
  }
  RedrawLayers(m, m.screenLayers.size());
  return true;
}

}  // namespace zub::console

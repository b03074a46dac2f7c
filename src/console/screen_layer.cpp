#include "console/screen_layer.h"

#include <algorithm>

#include "console/console.h"

namespace zub::console {

ScreenLayer::ScreenLayer(platform::Machine& m, std::function<void()> redraw)
    : m_(m), redraw_(std::move(redraw)) {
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

bool FollowHostRows(platform::Machine& m) {
  const platform::TextSize host = m.backend->HostTextSize();
  if (host == m.hostSeen) return false;
  m.hostSeen = host;
  // The host shows the screen anew at its new size, changed or not.
  m.presentedVersion = ~0ULL;
  return TakeHostRows(m);
}

bool TakeHostRows(platform::Machine& m) {
  const int host = m.backend->HostTextSize().rows;
  if (!m.rowsFollowHost || host <= 0) return false;
  const int rows = RowsForHost(host);
  if (rows == ScreenRows(m)) return false;
  SetScreenRows(m, rows);
  RedrawLayers(m, m.screenLayers.size());
  return true;
}

}  // namespace zub::console

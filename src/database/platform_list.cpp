#include "database/platform_list.h"

// Not built yet: the table holds PC alone.
namespace zub::database {

void LoadPlatformList(platform::Machine&, console::Cycle& c) {
  c.PlatformTable[0] = {"PC", "", "", "index.zbm"};
  c.PlatformCount = 1;
}

}  // namespace zub::database

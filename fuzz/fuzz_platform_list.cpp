// Any bytes as the "Systems" member of systems.zbm (or, with bit 7 of the first
// byte, as the whole module): the platform list must hold at most 51 rows, every
// index module name taken from it, the current platform's too, must be a bare
// file name. The first byte picks the current platform.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/module_names.h"
#include "database/platform_list.h"
#include "fuzz_drives.h"
#include "fuzz_modules.h"
#include "platform/machine.h"
#include "state/cycle.h"
#include "writer/module_writer.h"

namespace {

using namespace zub;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_platforms"};
  Place() {
    for (const char* name : {"index.zbm", "genind.zbm", "psx.zbm", "N64.ZBM"}) {
      fuzz::WriteFileOrAbort(drives.C() / "cur" / name, "module");
    }
  }
};

const char* const kPlatforms[] = {"PC", "PSX", "n64", "", "GB"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size == 0) return 0;
  std::string module = fuzz::InputModule(
      data, size,
      [](writer::ModuleWriter& w, std::string_view rest) { w.AddText("Systems", rest); });
  fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "systems.zbm", module);

  platform::Machine m;

  m.drives = place.drives.Drives();
  state::Cycle c;
  c.Platform = kPlatforms[(data[0] & 0x7F) % std::size(kPlatforms)];
  database::LoadPlatformList(m, c);
  if (c.PlatformCount < 0 || c.PlatformCount > static_cast<int>(c.PlatformTable.size())) {
    std::abort();
  }
  for (int k = 0; k < c.PlatformCount; ++k) {
    const std::string& name = c.PlatformTable[static_cast<size_t>(k)][3];
    if (!database::IsBareFileName(name)) std::abort();
  }
  if (!database::IsBareFileName(c.IndexModuleName)) std::abort();
  return 0;
}

// Bytes as the "[System]" member and the "index" member of user modules, found
// through the directory listing under hostile file names and a hostile search
// directory. Input: a choice byte (platform, count or copy mode, which names the
// modules get), a length and the "[System]" text, a length and SearchPath1, then
// the index records.
//
// Counting and copying must agree on the modules taken, take only candidates
// that are there, at most 101, copy exactly the records they count, leave no
// listing file behind and write nothing outside the scratch drives.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "database/user_modules.h"
#include "fuzz_drives.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"
#include "writer/module_writer.h"

namespace {

using namespace zub;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_users"};
};

const char* const kPlatforms[] = {"PC", "PSX", "psx", "N64"};
// Names in the current directory, one module each, as bits 3 to 7 choose them.
const char* const kNames[] = {"user1.zbm", "USER B.ZBM", "user&|x.zbm", "user\"q>.zbm",
                              "zub98dos.zbm"};

std::string_view Take(std::string_view& rest) {
  if (rest.empty()) return {};
  size_t n = std::min<size_t>(static_cast<uint8_t>(rest[0]), rest.size() - 1);
  std::string_view part = rest.substr(1, n);
  rest.remove_prefix(1 + n);
  return part;
}

std::string Module(std::string_view system, std::string_view records) {
  writer::ModuleWriter w;
  if (!system.empty()) w.AddText("[System]", system);
  std::vector<state::IndexRecordBytes> index;
  for (size_t at = 0; at + 72 <= records.size() && index.size() < 64; at += 72) {
    state::IndexRecordBytes r{};
    std::copy_n(records.data() + at, 72, r.begin());
    index.push_back(r);
  }
  w.AddIndex("index", index);
  return w.Build();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size == 0) return 0;
  place.drives.Reset();
  const uint8_t choice = data[0];
  std::string_view rest = fuzz::Bytes(data + 1, size - 1);
  std::string_view system = Take(rest);
  std::string_view searchPath = Take(rest);
  const std::string module = Module(system, rest);
  int written = 0;
  for (size_t k = 0; k < std::size(kNames); ++k) {
    if (choice & (8 << k)) {
      fuzz::WriteFileOrAbort(place.drives.C() / "cur" / kNames[k], module);
      ++written;
    }
  }
  fuzz::WriteFileOrAbort(place.drives.D() / "user9.zbm", module);

  platform::Machine m;

  m.drives = place.drives.Drives();
  state::Cycle c;
  c.Platform = kPlatforms[choice & 3];
  c.WorkDir = "C:\\TEMP\\";
  c.SearchPaths[1] = std::string(searchPath);
  c.SearchPaths[2] = "D:\\";
  int counted = -1;
  database::ScanUserModules(m, c, counted);
  if (counted < -1 || counted > written) std::abort();
  if (c.PlatformCount > static_cast<int>(c.PlatformTable.size())) std::abort();

  if (choice & 4) {
    c.IndexCache = platform::BufferedFile::Open(m.drives, "C:\\TEMP\\index.tmp", true);
    if (!c.IndexCache) std::abort();
    int entries = 0;
    std::vector<std::string> notes;
    database::ScanUserModules(m, c, entries, &notes);
    if (entries < 0 || c.IndexCache->Size() != int64_t{entries} * 72) std::abort();
    int taken = 0;
    while (taken < 101 && !c.ModuleList[taken].empty()) ++taken;
    if (taken != counted + 1) std::abort();
    c.IndexCache.reset();
  }
  if (platform::FileLength(m.drives, "C:\\TEMP\\~zub_usr.tmp")) std::abort();
  place.drives.CheckOutsideUntouched();
  return 0;
}

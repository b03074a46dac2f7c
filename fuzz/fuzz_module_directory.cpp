// Any bytes as a module file: the directory walk, member lookup and cheat list
// reading must stay inside the file and end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_files.h"
#include "modules/module_file.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zub;
  const std::string path = fuzz::WriteScratchModule("fuzz_module", data, size);
  platform::Machine machine;
  state::Cycle cycle;

  for (const char* wanted : {" INDEX ", "Systems", "\xE1menu"}) {
    std::string name = wanted;
    int32_t count = 0;
    int32_t position = modules::LookupMember(machine, cycle, path, name, count);
    // Read a cheat list from wherever the member points, as a careless caller would.
    int cheats = static_cast<int>(count % 200);
    modules::ReadCheatList(machine, cycle, path + "?", position, cheats);
    if (cheats > 101) std::abort();
  }

  auto module = platform::File::Open(machine.drives, path, platform::OpenMode::ReadBinary);
  if (!module) return 0;
  int64_t entries = 0;
  modules::VisitDirectory(*module, [&](const modules::DirectoryEntry& e) {
    if (e.offset < 0 || e.offset + 32 > static_cast<int64_t>(size)) std::abort();
    if (e.name.size() > 23) std::abort();
    ++entries;
    return false;
  });
  if (entries > static_cast<int64_t>(size / 32)) std::abort();
  return 0;
}

// Any bytes as a module file: the listing of an archive folder must stay inside
// the file, end, and give only whole 69-character lines, no more than allowed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_files.h"
#include "modules/archive_listing.h"
#include "platform/machine.h"
#include "state/cycle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zub;
  const std::string path = fuzz::WriteScratchModule("fuzz_listing", data, size);
  platform::Machine machine;
  state::Cycle cycle;
  for (const char* folder : {"", "a", "n1"}) {
    auto lines = modules::ListArchiveFolder(machine, cycle, path, folder);
    if (lines.size() > modules::kMaxListingLines) std::abort();
    // Every file listed needs at least its 32-byte header after the marker.
    if (lines.size() > size / 32) std::abort();
    for (const std::string& line : lines) {
      if (line.size() != 69) {
        std::fprintf(stderr, "listing line of %zu characters\n", line.size());
        std::abort();
      }
    }
  }
  return 0;
}

// Any bytes as the resource texts: the first byte chooses whether they are the
// member "zub98dos.res" of a well-formed resource module (so the walk over the
// records is reached at once) or the whole module file. Loading must stay inside
// the file, and every text looked up must be one the file holds, within the
// length a record can carry, without its note.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "console/resource_texts.h"
#include "fuzz_files.h"
#include "location/resource_loading.h"
#include "modules/module_file.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "state/cycle.h"
#include "writer/module_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;

struct Place {
  fs::path dir = fuzz::ScratchPath("fuzz_res");
  Place() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);  // the module is found in the current directory
  }
};

void WriteFile(const fs::path& path, const std::string& bytes) {
  fuzz::WriteFileOrAbort(path, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string module = bytes;
  if (data[0] & 1) {
    writer::ModuleWriter w;
    w.AddText("zub98dos.res", bytes);
    module = w.Build();
  }
  WriteFile(place.dir / "zub98dos.zbm", module);

  platform::Machine m;
  state::Cycle c;
  c.WorkDir = place.dir.string() + "/";
  modules::InstallLookupMember(m, c);
  try {
    location::LoadResourceTexts(m, c);
  } catch (const platform::NoMoreInput&) {
    // An empty file counts as missing: the warning box waits for a key.
  }
  const std::string fallback = "\x01 fallback \x02";
  for (int number : {-1, 0, 1, 10, 130, 255, 300, 549, 550, 0x2A2A}) {
    for (const char* language : {"E", "G"}) {
      c.SLang = language;
      std::string text = console::ResourceText(c, number, fallback);
      if (text == fallback) continue;
      if (text.size() > 32767 || text.size() > module.size()) std::abort();
      if (text.find('\xFE') != std::string::npos) std::abort();
      if (module.find(text) == std::string::npos) {
        std::fprintf(stderr, "text %d is not in the module\n", number);
        std::abort();
      }
    }
  }
  return 0;
}

// Any text as the program's command line and its settings file (the bytes after
// the first NUL), read at start-up in the scratch drives with a small resource
// module and platform list. The option help ends the program exactly when asked
// for; the later of contradicting language options wins; the output directory
// comes back with its backslash; the work directory is accepted and the
// program's own folder lies in it; nothing outside the drives is written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/program_exit.h"
#include "fuzz_drives.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/backend.h"
#include "platform/machine.h"
#include "platform/work_directory.h"
#include "shell/settings.h"
#include "state/cycle.h"
#include "writer/module_writer.h"

namespace {

using namespace zub;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_options"};
  std::string resources, systems;
  Place() {
    writer::ModuleWriter r;
    r.AddText("zub98dos.res",
              std::string("ZUB98DOS100") + std::string("\x00\x00\x04\x00Zero", 8) + "****");
    resources = r.Build();
    writer::ModuleWriter s;
    s.AddLines("Systems", {"-", "PC", "PC", "PC", "index.zbm", "-", "PSX", "P", "P", "psx.zbm"});
    systems = s.Build();
  }
  void Reset() {
    drives.Reset();
    fuzz::WriteFileOrAbort(drives.C() / "cur" / "zub98dos.zbm", resources);
    fuzz::WriteFileOrAbort(drives.C() / "cur" / "systems.zbm", systems);
    fuzz::WriteFileOrAbort(drives.C() / "cur" / "index.zbm", "module");
    fuzz::WriteFileOrAbort(drives.C() / "temp" / "index.tmp", "cache");
  }
};

bool Holds(const std::string& line, const char* option) {
  return line.find(option) != std::string::npos;
}

bool AsksForHelp(const std::string& line) {
  if (Holds(line, "?")) return true;
  for (size_t start = 0; start <= line.size();) {
    size_t stop = std::min(line.find(' ', start), line.size());
    std::string_view word(line.data() + start, stop - start);
    if (word == "-h" || word == "--help") return true;
    start = stop + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  std::string_view text = fuzz::Bytes(data, size);
  size_t nul = text.find('\0');
  std::string commandLine(text.substr(0, nul));
  place.Reset();
  if (nul != std::string_view::npos) {
    fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "ZUB98DOS.INI", text.substr(nul + 1));
  }

  platform::Machine m;

  m.drives = place.drives.Drives();
  state::Cycle c;
  modules::InstallLookupMember(m, c);
  c.CommandLine = commandLine;
  std::string settingsFile = c.SettingsFileName;
  const std::string line = platform::LowerAZ(commandLine);
  bool ended = false;
  try {
    shell::ReadSettings(m, c, settingsFile);
  } catch (const console::ProgramExit&) {
    ended = true;
  } catch (const platform::NoMoreInput&) {
    std::abort();  // nothing at start-up may wait for a key here
  }
  if (ended != AsksForHelp(line)) std::abort();
  if (!ended) {
    const char* language = Holds(line, "-b")   ? "B"
                           : Holds(line, "-g") ? "G"
                           : Holds(line, "-e") ? "E"
                                               : nullptr;
    if (language && c.Language != language) std::abort();
    const char* slang = Holds(line, "-ig") ? "G" : Holds(line, "-ie") ? "E" : nullptr;
    if (slang && c.SLang != slang) std::abort();
    if (c.OutDir.empty() || c.OutDir.back() != '\\') std::abort();
    const std::string shared = platform::LowerAZ(c.SharedWorkDir);
    if (shared != "c:\\temp\\~zub_dos.tmp\\" ||
        platform::LowerAZ(c.WorkDir).rfind(shared, 0) != 0) {
      std::abort();
    }
    if (c.PlatformCount < 1) std::abort();
  }
  c.ResourceFile.reset();
  platform::CloseWorkDirectory();  // as at the end of the program
  place.drives.CheckOutsideUntouched();
  return 0;
}

// Any bytes as the settings file: setting a key must keep every other line, with
// its text and line end, in its order, changing only the key's own line (or
// adding it under its section's header, or adding the section at the end), and
// the value must read back unless an earlier line of the same key shadows it.
// The first byte picks the section, key and value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_files.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "shell/ini_lines.h"
#include "shell/ini_store.h"
#include "state/cycle.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;
using shell::IniLine;

struct Place {
  fs::path dir = fuzz::ScratchPath("fuzz_ini");
  fs::path file = dir / "cur" / "ZUB98DOS.INI";
  Place() {
    fs::remove_all(dir);
    fs::create_directories(dir / "cur");
    fs::create_directories(dir / "work");
    fs::current_path(dir / "cur");
  }
};

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
  fuzz::WriteFileOrAbort(path, fuzz::Bytes(data, size));
}

// `after` equals `before` with `added` put in at `at` and `removed` lines taken
// out there; a kept line may only have gained a line end where it had none.
bool KeptExcept(const std::vector<IniLine>& before, const std::vector<IniLine>& after, size_t at,
                size_t removed, const std::vector<std::string>& added) {
  if (at + removed > before.size() || after.size() != before.size() - removed + added.size()) {
    return false;
  }
  auto keptSame = [](const IniLine& old, const IniLine& now, bool last) {
    return old.text == now.text && (old.end == now.end || (old.end.empty() && !last));
  };
  for (size_t i = 0; i < at; ++i) {
    if (!keptSame(before[i], after[i], false)) return false;
  }
  for (size_t i = 0; i < added.size(); ++i) {
    if (after[at + i].text != added[i]) return false;
  }
  for (size_t i = at + removed; i < before.size(); ++i) {
    size_t j = i - removed + added.size();
    if (!keptSame(before[i], after[j], j + 1 == after.size())) return false;
  }
  return true;
}

bool OnlyKeyChanged(const std::vector<IniLine>& before, const std::vector<IniLine>& after,
                    const std::string& header, const std::string& keyLine) {
  for (size_t at = 0; at <= before.size(); ++at) {
    if (KeptExcept(before, after, at, 1, {keyLine}) ||
        KeptExcept(before, after, at, 0, {keyLine})) {
      return true;
    }
  }
  return KeptExcept(before, after, before.size(), 0, {header, keyLine});
}

struct Setting {
  const char* section;
  const char* key;
  const char* value;
};
constexpr Setting kSettings[] = {
    {"Settings", "OutDir", "C:\\OUT"},
    {"settings", " Lang ", "G"},
    {"", "Key", "v=1"},
    {"A", "a", ""},
    {"New Section", "ColorScheme", "1,2,3"},
    {" Mixed Case ", "k", "value with blanks"},
    {"Settings", "SLang", "E"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size == 0) return 0;
  const Setting& s = kSettings[data[0] % std::size(kSettings)];
  WriteFile(place.file, data + 1, size - 1);
  const std::string before(reinterpret_cast<const char*>(data) + 1, size - 1);

  platform::Machine m;
  state::Cycle c;
  c.WorkDir = (place.dir / "work").string() + "/";
  std::string file = "ZUB98DOS.INI";
  const std::string unset = "\x01unset";
  std::string earlier = shell::IniRead(m, c, file, s.section, s.key, unset);
  // The sandbox has room and rights: a write it refuses is a fault of the store.
  if (!shell::IniWrite(m, c, "ZUB98DOS.INI", s.section, s.key, s.value)) {
    std::fprintf(stderr, "setting %s/%s was not written\n", s.section, s.key);
    std::abort();
  }

  auto after = platform::ReadWholeFile(m.drives, place.file.string());
  if (!after) std::abort();
  std::string keyLine = std::string(s.key) + "=" + s.value;
  std::string header = std::string("[") + s.section + "]";
  if (!OnlyKeyChanged(shell::SplitIniLines(before), shell::SplitIniLines(*after), header,
                      keyLine)) {
    std::fprintf(stderr, "setting %s/%s changed other lines\n", s.section, s.key);
    std::abort();
  }
  file = "ZUB98DOS.INI";
  std::string now = shell::IniRead(m, c, file, s.section, s.key, unset);
  if (now != s.value && (earlier == unset || now != earlier)) {
    std::fprintf(stderr, "setting %s/%s reads back as \"%s\"\n", s.section, s.key, now.c_str());
    std::abort();
  }
  if (fs::exists(place.dir / "cur" / "qlf_ini.buf") ||
      fs::exists(place.dir / "work" / "qlf_ini.buf")) {
    std::abort();
  }
  return 0;
}

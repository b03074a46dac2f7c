// The platform list: records of "Systems" in "systems.zbm" and the fallbacks.
#include "database/platform_list.h"

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub::database {
namespace {

using Row = std::array<std::string, 4>;

// One scenario: the lines of "Systems", the module files that exist and the selected platform,
// then the PlatformTable and IndexModuleName expected from them.
struct Case {
  const char* what;
  std::vector<std::string> systemsLines;  // empty: no systems.zbm
  std::vector<std::string> presentModules;
  std::string platform;
  std::vector<Row> table;
  std::string indexModuleName;
};

// The lines of one record for each key, each naming gb.zbm.
std::vector<std::string> GbRecords(const std::vector<std::string>& keys) {
  std::vector<std::string> lines;
  for (const std::string& key : keys) lines.insert(lines.end(), {"-", key, "", "", "gb.zbm"});
  return lines;
}

// A record is five lines: a "-", the key, the German title, the English title and the index
// module. It enters the table if that module file exists. A selected platform that the list lacks
// gets a row of its own with genind.zbm, which also becomes IndexModuleName, except for PC in
// exactly that spelling, which gets index.zbm there.
TEST(LoadPlatformList, RecordsAndFallbacks) {
  const std::vector<std::string> twoPlatforms = {"-", "pc",  "PC (de)", "PC (en)",     "index.zbm",
                                                 "-", "PSX", "",        "PlayStation", "psx.zbm"};
  const Case cases[] = {
      {"no systems.zbm: PC alone, IndexModuleName kept",
       {},
       {},
       "PSX",
       {{"PC", "", "", "index.zbm"}},
       "keep.zbm"},
      {"keys match ignoring case",
       twoPlatforms,
       {"index.zbm", "psx.zbm"},
       "PC",
       {{"pc", "PC (de)", "PC (en)", "index.zbm"}, {"PSX", "", "PlayStation", "psx.zbm"}},
       "index.zbm"},
      {"a record whose index module is missing is dropped but still names the module",
       twoPlatforms,
       {"index.zbm"},
       "PSX",
       {{"pc", "PC (de)", "PC (en)", "index.zbm"}},
       "psx.zbm"},
      {"a platform the list lacks gets the generic index",
       twoPlatforms,
       {"index.zbm"},
       "N64",
       {{"pc", "PC (de)", "PC (en)", "index.zbm"}, {"N64", "", "", "genind.zbm"}},
       "genind.zbm"},
      {"the last fallback compares PC exactly",
       {"-", "GB", "", "", "gb.zbm"},
       {},
       "pc",
       {{"pc", "", "", "genind.zbm"}},
       "genind.zbm"},
      {"PC itself falls back to index.zbm",
       {"-", "GB", "", "", "gb.zbm"},
       {},
       "PC",
       {{"PC", "", "", "genind.zbm"}},
       "index.zbm"},
      {"a final record of fewer than five lines is ignored",
       {"-", "GB", "", "Game Boy", "gb.zbm", "-", "GBA", "", "Advance"},
       {"gb.zbm"},
       "GB",
       {{"GB", "", "Game Boy", "gb.zbm"}},
       "gb.zbm"},
      {"an index module name with a directory is not taken",
       {"-", "GB", "", "", "..\\gb.zbm", "-", "X", "", "", "C:\\x.zbm"},
       {"gb.zbm"},
       "GB",
       {{"GB", "", "", "genind.zbm"}},
       "genind.zbm"},
      // Saved as "Platform=" + key, such a key would change the settings file's
      // lines or be read back as another.
      {"a key that would not read back as itself is not taken",
       GbRecords({"GB;touch $HOME/pwned;", "G\x1b[2JB", "G\tB", " GB", "", "GB"}),
       {"gb.zbm"},
       "GB",
       {{"GB", "", "", "gb.zbm"}},
       "gb.zbm"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir dir;
    test::ScopedCwd cwd(dir.path());
    // The text is no real module: for these files the loader goes by their presence.
    for (const std::string& name : k.presentModules) dir.write(name, "module");
    if (!k.systemsLines.empty()) {
      writer::ModuleWriter w;
      w.AddLines("Systems", k.systemsLines);
      w.WriteTo(dir.file("systems.zbm"));
    }
    test::HeadlessMachine hm;
    state::Cycle c;
    c.Platform = k.platform;
    // No record uses this name, so the result shows whether the loader replaced it; the case
    // without systems.zbm expects it untouched.
    c.IndexModuleName = "keep.zbm";
    LoadPlatformList(hm.machine, c);
    // A wrong count ends the test here, before the loop compares rows that the loader did not
    // fill.
    ASSERT_EQ(c.PlatformCount, static_cast<int>(k.table.size()));
    for (size_t r = 0; r < k.table.size(); ++r) EXPECT_EQ(c.PlatformTable[r], k.table[r]);
    EXPECT_EQ(c.IndexModuleName, k.indexModuleName);
  }
}

// Lacking the member is not the same as lacking systems.zbm: without the file the PC row names
// index.zbm, here it names genind.zbm, while IndexModuleName ends as index.zbm.
TEST(LoadPlatformList, ModuleWithoutSystemsMemberIsAnEmptyList) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  writer::ModuleWriter w;
  // A complete PC record under another member name. If it were read, the row would name index.zbm,
  // which exists.
  w.AddLines("Other", {"-", "PC", "", "", "index.zbm"});
  w.WriteTo(dir.file("systems.zbm"));
  dir.write("index.zbm", "module");
  test::HeadlessMachine hm;
  state::Cycle c;
  LoadPlatformList(hm.machine, c);
  ASSERT_EQ(c.PlatformCount, 1);
  EXPECT_EQ(c.PlatformTable[0], (Row{"PC", "", "", "genind.zbm"}));
  EXPECT_EQ(c.IndexModuleName, "index.zbm");
}

// All sixty modules exist, so it is the size of the table that limits the rows to 51. P59 is the
// last record and finds no room, yet its module becomes IndexModuleName: the selected platform is
// still matched once the table is full, and no generic index takes its place.
TEST(LoadPlatformList, TableKeepsItsFiftyOneRows) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  std::vector<std::string> lines;
  for (int k = 0; k < 60; ++k) {
    std::string key = "P" + std::to_string(k);
    lines.insert(lines.end(), {"-", key, "", "", key + ".zbm"});
    dir.write(key + ".zbm", "module");
  }
  writer::ModuleWriter w;
  w.AddLines("Systems", lines);
  w.WriteTo(dir.file("systems.zbm"));
  test::HeadlessMachine hm;
  state::Cycle c;
  c.Platform = "P59";
  LoadPlatformList(hm.machine, c);
  EXPECT_EQ(c.PlatformCount, 51);
  EXPECT_EQ(c.IndexModuleName, "P59.zbm");
}

}  // namespace
}  // namespace zub::database

// User modules: which ones a platform takes, their entries in the cache, and the
// cache rebuilds their changes cause.
#include "database/user_modules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "console/console.h"
#include "database/index_cache.h"
#include "database_fixture.h"
#include "state/index_record.h"

namespace zub::database::testing {
namespace {

namespace fs = std::filesystem;

int CountUserModules(Database& db) {
  // A new cycle for each call, so that no module list or platform of an earlier scan is left in
  // it.
  db.cycle = std::make_unique<state::Cycle>();
  db.cycle->Platform = db.settings.Platform;
  db.cycle->WorkDir = platform::ToDosPath(test::HostDrives(), db.work.path()) + "\\";
  db.cycle->SearchPaths[1] = db.settings.SearchPath1;
  db.cycle->PlatformTable[0] = {"PC", "", "", "index.zbm"};
  db.cycle->PlatformCount = 1;
  // The -1 chooses the counting mode, where the copy test passes 0. What comes back is the index
  // of the last module taken: -1 for none, 0 for one, 2 for three.
  int count = -1;
  ScanUserModules(db.hm.machine, *db.cycle, count);
  return count;
}

TEST(ScanUserModules, CountModeTakesTheModulesOfThePlatform) {
  Database db;
  EXPECT_EQ(CountUserModules(db), -1);
  db.WriteModule("user1.zbm", std::vector<Entry>{{"a"}});
  db.WriteModule("USER2.ZBM", std::vector<Entry>{{"b"}}, "pc");
  db.WriteModule("zub98dos.zbm", std::vector<Entry>{{"c"}});
  db.WriteModule("userpsx.zbm", std::vector<Entry>{{"d"}}, "PSX");
  // This one has entries too, but its name is not that of a user module, so it must not be taken.
  db.WriteModule("other.zbm", std::vector<Entry>{{"e"}});
  EXPECT_EQ(CountUserModules(db), 2);
  std::vector<std::string> accepted = {db.cycle->ModuleList[0], db.cycle->ModuleList[1],
                                       db.cycle->ModuleList[2]};
  // Sorted so that the test does not depend on the order in which the scan meets the files.
  std::sort(accepted.begin(), accepted.end());
  EXPECT_EQ(accepted, (std::vector<std::string>{"user1.zbm", "user2.zbm", "zub98dos.zbm"}));
  // The platform of another module is offered all the same.
  ASSERT_EQ(db.cycle->PlatformCount, 2);
  EXPECT_EQ(db.cycle->PlatformTable[1], (std::array<std::string, 4>{"PSX", "", "", "genind.zbm"}));
  EXPECT_FALSE(fs::exists(db.work.file("~zub_usr.tmp")));

  // The module says "PSX" and the setting "psx": platforms are compared without regard to case.
  db.settings.Platform = "psx";
  EXPECT_EQ(CountUserModules(db), 0);
  EXPECT_EQ(db.cycle->ModuleList[0], "userpsx.zbm");
}

TEST(ScanUserModules, CopyModeAppendsEntriesWithTheirModuleStatus) {
  Database db;
  db.WriteModule("user1.zbm", std::vector<Entry>{{"one", 5}, {"two"}});
  db.WriteModule("user2.zbm", std::vector<Entry>{{"three"}});
  // The counting run has to come first, because it fills the ModuleList whose numbers the copied
  // entries carry.
  CountUserModules(db);
  state::Cycle& c = *db.cycle;
  c.IndexCache = platform::BufferedFile::Open(test::HostDrives(), db.work.file("index.tmp"), true);
  // Starting from 0 chooses the copy mode, and the scan returns the number of entries it appended.
  int entries = 0;
  ScanUserModules(db.hm.machine, c, entries);
  ASSERT_EQ(entries, 3);
  // Each entry carries 100 + the number of its module in ModuleList, whatever
  // status it had ("one" was new).
  const std::map<std::string, std::string> moduleOf = {
      {"one", "user1.zbm"}, {"two", "user1.zbm"}, {"three", "user2.zbm"}};
  for (int k = 0; k < 3; ++k) {
    // EntryName also reads the record into RecordBuffer, so the status checked below belongs to
    // this entry.
    std::string name = state::EntryName(c, k);
    int module = c.ModuleList[0] == moduleOf.at(name) ? 0 : 1;
    EXPECT_EQ(c.ModuleList[module], moduleOf.at(name));
    EXPECT_EQ(c.RecordBuffer[state::record::kStatus], 100 + module) << name;
  }
}

TEST(ScanUserModules, SameNameInTwoDirectoriesIsTakenOnceFromTheFirst) {
  Database db;
  test::TempDir other;
  db.settings.SearchPath1 = platform::ToDosPath(test::HostDrives(), other.path());
  db.WriteIndex({{"game", 1}});
  // The same name in the search directory, with other entries.
  db.WriteModule("user1.zbm", std::vector<Entry>{{"there"}});
  // The copy is made before the module in the data directory is written again, so the two files
  // differ in their entry. The copy's name also differs in case and must still count as the same
  // name.
  fs::copy_file(db.data.file("user1.zbm"), other.file("USER1.zbm"));
  db.WriteModule("user1.zbm", std::vector<Entry>{{"here"}});
  db.Start();
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"game", "here"}));
  EXPECT_EQ(db.cycle->ModuleList[0], "user1.zbm");
  // An empty second place shows that the copy was not listed as a module of its own.
  EXPECT_EQ(db.cycle->ModuleList[1], "");
  // The copy in the search directory alone is found there.
  fs::remove(db.data.file("user1.zbm"));
  db.Start();
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"game", "there"}));
}

TEST(LoadIndex, UserModuleChangesRebuildWithTheirReason) {
  struct Case {
    const char* what;
    std::function<void(Database&)> change;
    const char* status;
  };
  // Adding and removing a module give the same text. "No longer available" is expected when one
  // module takes the place of another and their number stays the same.
  const Case cases[] = {
      {"module of another platform added",
       [](Database& db) { db.WriteModule("user9.zbm", std::vector<Entry>{{"x"}}, "PSX"); }, "OK"},
      {"module added", [](Database& db) { db.WriteModule("user9.zbm", std::vector<Entry>{{"x"}}); },
       "Out of date (New USER.ZBM files added)"},
      {"module removed", [](Database& db) { fs::remove(db.data.file("user2.zbm")); },
       "Out of date (New USER.ZBM files added)"},
      {"module replaced by another",
       [](Database& db) { fs::rename(db.data.file("user2.zbm"), db.data.file("user3.zbm")); },
       "Out of date (USER.ZBM file no longer available)"},
      {"module changed",
       [](Database& db) {
         db.WriteModule("user1.zbm", std::vector<Entry>{{"u1"}, {"more"}});
       },
       "Out of date (USER.ZBM file changed)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Database db;
    db.WriteIndex({{"game", 1}});
    db.WriteModule("user1.zbm", std::vector<Entry>{{"u1"}});
    db.WriteModule("user2.zbm", std::vector<Entry>{{"u2"}});
    // The first start builds the cache that the second, after the change, has to judge.
    db.Start();
    k.change(db);
    db.Start();
    EXPECT_EQ(db.Line("Cache status:"), std::string("Cache status:       ") + k.status);
  }
}

TEST(LoadIndex, ValidCacheRestoresModuleListFromItsModuleRecords) {
  Database db;
  db.WriteIndex({{"game", 1}});
  db.WriteModule("user1.zbm", std::vector<Entry>{{"u1"}});
  db.Start();
  std::string cache = db.CacheBytes();
  ASSERT_EQ(cache.size(), 5u * 72);  // two entries, a module record, the index record, the trailer
  // The two entries are records 0 and 1, so the module record starts at byte 144.
  std::string record = cache.substr(2 * 72, 72);
  EXPECT_EQ(record[0], 9);
  // Ten characters of name and question mark, then eight of the module's CRC text.
  EXPECT_EQ(record.substr(1, 18),
            "user1.zbm?" + ModuleCrcText(db.hm.machine, db.data.file("user1.zbm")));
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       OK");
  EXPECT_EQ(db.cycle->ModuleList[0], "user1.zbm");
}

TEST(LoadIndex, UserModuleWithoutIndexMemberAndTooManyModules) {
  Database db;
  db.WriteIndex({{"game", 1}});
  // Without an index member it gives no entries but still takes a place among the 101. There are
  // 103 modules, so 2 are left out, and 100 of those used give one entry each.
  db.WriteModule("user0.zbm", std::nullopt);
  for (int k = 1; k <= 102; ++k) {
    db.WriteModule("user" + std::to_string(k) + ".zbm",
                   std::vector<Entry>{{"u" + std::to_string(k)}});
  }
  db.Start();
  EXPECT_EQ(db.Line("No index member"), "No index member in user0.zbm: no entries taken from it");
  EXPECT_EQ(db.Line("Only 101"), "Only 101 user modules can be used: 2 left out");
  EXPECT_EQ(db.cycle->LastEntry, 100);  // 100 user entries and the game
  int highest = 0;
  for (int k = 0; k <= db.cycle->LastEntry; ++k) {
    state::EntryName(*db.cycle, k);
    highest = std::max<int>(highest, db.cycle->RecordBuffer[state::record::kStatus]);
  }
  // The status is 100 plus the module's number, and the last of 101 modules has number 100.
  EXPECT_EQ(highest, 200);
  // Modules left out or without entries must not make the cache look out of date at each start.
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       OK");
}

}  // namespace
}  // namespace zub::database::testing

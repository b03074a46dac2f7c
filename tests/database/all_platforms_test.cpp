// The searches over every platform: the games of each platform's index module
// and user modules, named as the game list names them; the search in cheat
// texts with each platform's own index, built when missing, made anew for the
// platform whose module changed, and none left when Esc stops the build.
#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "console/key_codes.h"
#include "database/all_platforms_names.h"
#include "database/all_platforms_texts.h"
#include "database_fixture.h"
#include "location/file_location.h"
#include "state/index_record.h"
#include "support/key_bytes.h"
#include "writer/module_writer.h"

namespace zub::database::testing {
namespace {

namespace fs = std::filesystem;
using writer::MakeEntryRecord;
using writer::ModuleWriter;

// One game with one text cheat, titled `title` in both languages.
struct Game {
  std::string name;
  std::string title;
  std::string text = "Press Start.\r\n";
};

// The texts follow the cheat lists: a text member reads on to the end of the
// file, and no title may be part of another game's text.
void WriteModule(Database& db, const std::string& file, const std::vector<Game>& games,
                 const std::string& system = "") {
  ModuleWriter w;
  std::vector<state::IndexRecordBytes> records;
  for (size_t k = 0; k < games.size(); ++k) {
    const std::string member = "tips" + std::to_string(k);
    const int32_t list =
        w.AddCheatList({{file, member, games[k].title, games[k].title, "1", "0", "B", "", ""}});
    records.push_back(
        MakeEntryRecord({.name = games[k].name, .cheatListPosition = list, .cheats = 1}));
  }
  for (size_t k = 0; k < games.size(); ++k) w.AddText("tips" + std::to_string(k), games[k].text);
  if (!system.empty()) w.AddLines("[System]", {system});
  w.AddIndex("index", records);
  w.WriteTo(db.data.file(file));
}

// Two platforms, PC the current one; the PlayStation's user module names a
// game in the Windows character set ("M\xE4dchen", which the translation table
// makes "M\x84dchen").
class AllPlatforms : public ::testing::Test {
 protected:
  AllPlatforms() {
    WriteModule(db, "index.zbm", {{"Alpha", "Infinite lives"}, {"Bravo", "Level select"}});
    WritePlayStation("Infinite ammo");
    WriteModule(db, "user1.zbm",
                {{"M\xE4"
                  "dchen",
                  "Infinite health"}},
                "PSX");
    db.Start();
    state::Cycle& c = *db.cycle;
    c.PlatformTable[0] = {"PC", "", "", "index.zbm"};
    c.PlatformTable[1] = {"PSX", "", "", "psx.zbm"};
    c.PlatformCount = 2;
  }
  void WritePlayStation(const std::string& charlie) {
    WriteModule(db, "psx.zbm", {{"Charlie", charlie}, {"Castle", "Moon jump"}});
  }

  // "Name KEY status" of each game found.
  static std::vector<std::string> Listed(const PlatformGames& found) {
    std::vector<std::string> rows;
    for (const PlatformGame& game : found.games)
      rows.push_back(game.name + " " + found.platforms[game.platform].key + " " +
                     std::to_string(game.record[state::record::kStatus]));
    return rows;
  }
  std::vector<std::string> Texts(const std::string& words) {
    const auto found = FindCheatTextsOnAllPlatforms(db.hm.machine, *db.cycle, words);
    return found ? Listed(*found) : std::vector<std::string>{"none"};
  }

  Database db;
};

using Rows = std::vector<std::string>;

TEST_F(AllPlatforms, NamesOfUserModulesAreTranslatedAndListedWithTheirPlatform) {
  state::Cycle& c = *db.cycle;
  // Without the translation "M\xE4dchen" holds no "a".
  EXPECT_EQ(Listed(FindNamesOnAllPlatforms(db.hm.machine, c, "madchen")), Rows{"M\x84"
                                                                               "dchen PSX 100"});
  EXPECT_EQ(Listed(FindNamesOnAllPlatforms(db.hm.machine, c, "a")),
            (Rows{"Alpha PC 0", "Bravo PC 0", "Castle PSX 0", "Charlie PSX 0",
                  "M\x84"
                  "dchen PSX 100"}));
  // The current platform's modules are as they were.
  EXPECT_EQ(c.IndexModuleName, "index.zbm");
  EXPECT_EQ(c.ModuleList[0], "");
}

TEST_F(AllPlatforms, CheatTextsOfEveryPlatformAndItsUserModules) {
  const struct {
    std::string words;
    Rows games;
  } cases[] = {
      {"infinite",
       {"Alpha PC 0", "Charlie PSX 0",
        "M\x84"
        "dchen PSX 100"}},
      {"lives infinite", {"Alpha PC 0"}},
      {"\"infinite ammo\"", {"Charlie PSX 0"}},
      {"\"ammo infinite\"", {}},
      {"jump", {"Castle PSX 0"}},
      {"nowhere", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.words);
    EXPECT_EQ(Texts(k.words), k.games);
  }
  // The cheat with the hit, by its place in the game's list.
  const auto found = FindCheatTextsOnAllPlatforms(db.hm.machine, *db.cycle, "moon");
  ASSERT_TRUE(found && found->games.size() == 1u);
  EXPECT_EQ(found->games[0].hits, std::vector<int>{0});
  // Each platform's own index, the one its search in cheat texts uses.
  EXPECT_TRUE(fs::exists(db.work.file("index.txi")));
  EXPECT_TRUE(fs::exists(db.work.file("psx.txi")));
  EXPECT_EQ(db.cycle->IndexModuleName, "index.zbm");
  EXPECT_EQ(db.cycle->ModuleList[-1], location::LocateFile(db.hm.machine, *db.cycle, "index.zbm"));
}

TEST_F(AllPlatforms, OnlyTheIndexOfTheChangedPlatformIsMadeAnew) {
  EXPECT_EQ(Texts("ammo"), Rows{"Charlie PSX 0"});
  EXPECT_NE(db.hm.Text().find("Building the indexes"), std::string::npos);
  const auto pc = fs::last_write_time(db.work.file("index.txi"));
  const auto psx = fs::last_write_time(db.work.file("psx.txi"));

  console::ClearScreen(db.hm.machine);
  EXPECT_EQ(Texts("ammo"), Rows{"Charlie PSX 0"});
  EXPECT_EQ(db.hm.Text().find("Building the indexes"), std::string::npos) << "nothing was stale";

  WritePlayStation("Infinite power");
  EXPECT_EQ(Texts("ammo"), Rows{});
  EXPECT_EQ(Texts("power"), Rows{"Charlie PSX 0"});
  EXPECT_NE(db.hm.Text().find("PSX"), std::string::npos) << "the line names the platform built";
  EXPECT_EQ(fs::last_write_time(db.work.file("index.txi")), pc);
  EXPECT_NE(fs::last_write_time(db.work.file("psx.txi")), psx);
}

// Two platforms that only user modules declare share the generic index
// module; each keeps an index of its own, so neither is made again.
TEST_F(AllPlatforms, PlatformsOfTheGenericIndexKeepAnIndexEach) {
  WriteModule(db, "genind.zbm", {});
  WriteModule(db, "user2.zbm", {{"Delta", "Infinite fuel"}}, "C64");
  WriteModule(db, "user3.zbm", {{"Echo", "Infinite fuel"}}, "AMIGA");
  state::Cycle& c = *db.cycle;
  c.PlatformTable[2] = {"C64", "", "", "genind.zbm"};
  c.PlatformTable[3] = {"AMIGA", "", "", "genind.zbm"};
  c.PlatformCount = 4;
  EXPECT_EQ(Texts("fuel"), (Rows{"Delta C64 100", "Echo AMIGA 100"}));
  console::ClearScreen(db.hm.machine);
  EXPECT_EQ(Texts("fuel"), (Rows{"Delta C64 100", "Echo AMIGA 100"}));
  EXPECT_EQ(db.hm.Text().find("Building the indexes"), std::string::npos) << db.hm.Text();
}

TEST_F(AllPlatforms, EscDuringTheBuildFindsNothingAndLeavesNoIndex) {
  db.hm.backend.Key(test::KeyBytes(console::key::kEsc));
  EXPECT_EQ(Texts("infinite"), Rows{"none"});
  EXPECT_FALSE(fs::exists(db.work.file("index.txi")));
  EXPECT_FALSE(fs::exists(db.work.file("psx.txi")));
  EXPECT_EQ(db.cycle->IndexModuleName, "index.zbm");
}

}  // namespace
}  // namespace zub::database::testing

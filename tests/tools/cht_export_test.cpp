// zbmdump --export-cht and the import run one after the other: the cheat files a
// database gives back import to the same games and cheats.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "modules/module_file.h"
#include "platform/files.h"
#include "state/index_record.h"
#include "support/test_support.h"
#include "tools/pack_helpers.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

test::CommandResult RunTool(const std::string& tool, const std::string& args) {
  return test::RunHost(test::ToolPath(tool) + " " + args);
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Every file below `root` by its path inside, with its bytes.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) {
      files[fs::relative(e.path(), root).string()] =
          platform::ReadWholeHostFile(e.path()).value_or("<unreadable>");
    }
  }
  return files;
}

void ImportAndExport(const fs::path& source, const fs::path& db, const fs::path& out) {
  test::CommandResult import =
      RunTool("zbmpack", "--import-cht " + Quoted(source) + " -o " + Quoted(db) + " --quiet");
  ASSERT_EQ(import.status, 0) << import.output;
  test::CommandResult exported =
      RunTool("zbmdump", "--export-cht " + Quoted(db) + " -o " + Quoted(out));
  ASSERT_EQ(exported.status, 0) << exported.output;
}

TEST(ChtExport, TheFixtureCollectionComesBackAsTheSameCheatFiles) {
  test::TempDir d;
  ImportAndExport(fs::path(ZUB_SHARED_FIXTURES) / "cht", d.path() / "db1", d.path() / "x1");
  ImportAndExport(d.path() / "x1", d.path() / "db2", d.path() / "x2");
  const auto first = Files(d.path() / "x1");
  EXPECT_EQ(first, Files(d.path() / "x2"));
  // One file per game of the collection, the parts of a split game joined again.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : first) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Nintendo - Game Boy/Tiny Tanks (World).cht",
                       "Nintendo - Super Nintendo Entertainment System/Moon Racer (Europe) "
                       "(En,Fr,De).cht",
                       "Nintendo - Super Nintendo Entertainment System/Star Quest (USA).cht",
                       "Sony - PlayStation/Big List (USA).cht",
                       "Sony - PlayStation/Kaiju Panic - The Very Long Subtitle of the Special "
                       "Collector's.cht",
                       "Unknown Corp - Dreamboy/Pixel Farm.cht"}));
  const std::string& big = first.at("Sony - PlayStation/Big List (USA).cht");
  EXPECT_EQ(big.rfind("cheats = 130\n", 0), 0u);
  EXPECT_NE(big.find("cheat129_desc = \"Code 130\"\n"), std::string::npos);
  const std::string& kaiju = first.at(
      "Sony - PlayStation/Kaiju Panic - The Very Long Subtitle of the Special Collector's.cht");
  for (const char* line :
       {"cheat0_desc = \"Infinite health\n(press Select to refill)\"\n",
        "cheat2_desc = \"Caf\xC3\xA9 level select\"\n",
        "cheat2_code = \"D00B2000 0100+800B2002 0001\"\n", "cheat2_enable = false\n"}) {
    EXPECT_NE(kaiju.find(line), std::string::npos) << line << "\n" << kaiju;
  }
  const std::string& tanks = first.at("Nintendo - Game Boy/Tiny Tanks (World).cht");
  for (const char* line : {"cheat0_address = \"49152\"\n", "cheat0_repeat_count = \"2\"\n",
                           "cheat0_memory_search_size = \"3\"\n", "cheat0_handler = \"1\"\n"}) {
    EXPECT_NE(tanks.find(line), std::string::npos) << line << "\n" << tanks;
  }
}

TEST(ChtExport, AnUnusedIndexRecordIsNoGame) {
  test::TempDir d;
  ImportAndExport(fs::path(ZUB_SHARED_FIXTURES) / "cht", d.path() / "db", d.path() / "x1");
  ASSERT_TRUE(fs::exists(d.path() / "x1" / "Nintendo - Game Boy" / "Tiny Tanks (World).cht"));
  {
    // The Game Boy's one game: its record marked unused, as a deleted entry is.
    auto module = platform::File::OpenHost(d.path() / "db" / "gb.zbm", platform::OpenMode::Binary);
    ASSERT_TRUE(module);
    const auto index = modules::FindMember(*module, "index");
    ASSERT_TRUE(index);
    const uint8_t unused = 0;
    module->WriteAt(int64_t{index->position} * state::kIndexRecordSize + state::record::kInUse,
                    &unused, 1);
    ASSERT_TRUE(module->Close());
  }
  test::CommandResult exported = RunTool(
      "zbmdump", "--export-cht " + Quoted(d.path() / "db") + " -o " + Quoted(d.path() / "x2"));
  ASSERT_EQ(exported.status, 0) << exported.output;
  EXPECT_FALSE(fs::exists(d.path() / "x2" / "Nintendo - Game Boy" / "Tiny Tanks (World).cht"));
  EXPECT_TRUE(fs::exists(d.path() / "x2" / "Sony - PlayStation" / "Big List (USA).cht"));
}

TEST(ChtExport, TheSampleDatabaseGivesOnlyDeviceCodesAndSaysWhatHadNone) {
  test::TempDir d;
  test::CommandResult run =
      RunTool("zbmdump", "--export-cht " + Quoted(fs::path(ZUB_BINARY_DIR) / "sample") + " -o " +
                             Quoted(d.path() / "out"));
  EXPECT_EQ(run.status, 0) << run.output;
  // The sample's tips hold no device codes: nothing is guessed from its texts.
  EXPECT_NE(run.output.find("0 games with 0 cheats of 4 platforms"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find(" text cheats held device codes; "), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(d.path() / "out"));
}

TEST(ChtExport, AFolderWithoutAPlatformListIsRefused) {
  test::TempDir d;
  test::CommandResult run =
      RunTool("zbmdump", "--export-cht " + Quoted(d.path()) + " -o " + Quoted(d.path() / "out"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("has no platform list"), std::string::npos) << run.output;
  EXPECT_EQ(RunTool("zbmdump", "--export-cht " + Quoted(d.path())).status, 64);  // no -o
}

}  // namespace
}  // namespace zub

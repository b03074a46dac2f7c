// Importing cheat collections: the untidy files of the fixtures and a few more,
// imported once and read back through the program's own readers (directory
// lookup, index records, cheat lists, the extractor the viewer runs, the
// platform list); updates that rewrite only what changed; the text and key rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "database/platform_list.h"
#include "modules/module_file.h"
#include "platform/files.h"
#include "rar/extractor.h"
#include "state/index_record.h"
#include "support/restricted_child.h"
#include "support/test_support.h"
#include "tools/pack_helpers.h"
#include "writer/cht_import.h"
#include "writer/cht_systems.h"
#include "writer/cht_text.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

// One cheat as it comes back from a written module: the row that ReadCheatList left in the cheat
// table, and the text unpacked through the member name in row[1].
struct ImportedCheat {
  state::CheatRow row;
  std::string text;
};

// One index record with its cheats in cheat table order. A game whose cheats are split over two
// records gives two of these.
struct ImportedEntry {
  std::string name;
  std::vector<ImportedCheat> cheats;
};

// What one run of the importer left behind. The status starts at -1, so a result that was never
// filled in cannot pass for the 0 of a good run.
struct ImportResult {
  int status = -1;
  std::string out, err;
};

ImportResult Import(const fs::path& source, const fs::path& out, const std::string& system = {},
                    bool update = false, bool quiet = false) {
  writer::ChtImportRequest r{source.string(), out.string(), system, update, 2, {}, quiet};
  std::ostringstream o, e;
  ImportResult result;
  result.status = writer::RunChtImport(r, o, e);
  result.out = o.str();
  result.err = e.str();
  return result;
}

// Every entry of an index module, its cheats and their texts, read as the
// program reads them.
class ModuleReader {
 public:
  // The work folder takes the unpacked texts and is created here, before the extractor is pointed
  // at it.
  explicit ModuleReader(fs::path work) : work_(std::move(work)) { fs::create_directories(work_); }

  std::vector<ImportedEntry> Entries(const std::string& module) {
    std::string member = "index";
    int32_t count = 0;
    const int32_t first = modules::LookupMember(hm_.machine, cycle_, module, member, count);
    std::vector<ImportedEntry> entries;
    auto file = platform::File::Open(test::HostDrives(), module, platform::OpenMode::ReadBinary);
    if (first <= 0 || !file) return entries;
    for (int k = 0; k < count; ++k) {
      state::IndexRecordBytes r{};
      if (file->ReadAt(72LL * (first + k), r.data(), r.size()) != r.size()) break;
      ImportedEntry e{state::RecordName(r), {}};
      int cheats = state::RecordInt16(r, state::record::kCount);
      const int wanted = cheats;
      modules::ReadCheatList(hm_.machine, cycle_, module,
                             state::RecordInt32(r, state::record::kPosition), cheats);
      EXPECT_EQ(cheats, wanted) << e.name;
      for (int c = 0; c < cheats; ++c) {
        e.cheats.push_back({cycle_.CheatTable[c], Text(module, cycle_.CheatTable[c].dataName)});
      }
      entries.push_back(std::move(e));
    }
    return entries;
  }

 private:
  // The text cheat's member unpacked by the extractor, as the viewer has it done.
  std::string Text(const std::string& module, std::string member) {
    int32_t number = 0;
    if (modules::LookupMember(hm_.machine, cycle_, module, member, number) != -2) return "<none>";
    const fs::path target = work_ / std::to_string(number);
    fs::remove(target);
    rar::RunExtractor(hm_.machine.drives,
                      {"e", module, std::to_string(number), "-o+", work_.string(), "-kb", "-pany"},
                      [](std::string_view) {});
    return platform::ReadWholeHostFile(target).value_or("");
  }

  fs::path work_;
  // The machine and the cycle are shared by all lookups of one reader, so cycle_.CheatTable holds
  // the latest list only.
  test::HeadlessMachine hm_;
  state::Cycle cycle_;
};

// The shared fixtures plus a few files that show one more untidy case each.
void WriteCollection(const fs::path& root) {
  // The tests work on a copy, so the file added below never lands in the shared fixtures.
  fs::copy(fs::path(ZUB_SHARED_FIXTURES) / "cht", root, fs::copy_options::recursive);
  // Copying carries the permissions along. From a read-only source tree the folders would come out
  // read-only too, and the new file could not be created in them.
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
  }
  // Binary mode writes the bytes as given. The folder must already exist; the Game Boy one comes
  // with the fixtures.
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
  };
  write("Nintendo - Game Boy/Odd Keys (USA).cht",
        "Cheats = 4\n"
        "this line has no equals sign\n"
        "CHEAT2_DESC = \"Gap before me\"\n"  // no cheat1: indexes with gaps
        "cheat2_code = \" 0A1-B2C ; + 0C3-D4E \"\n"
        "cheat0_desc = ~E\n"  // a line the viewer takes for a marker
        "cheat0_code = 01FF20C0\n"
        "cheat3_enable = true\n"  // nothing but the switch: no cheat
        "cheat4_desc = \"Left open\n"
        "cheat4_code = 010203\n");
}

// One import serves the whole suite, and the tests only read its result. A test that changed the
// db folder would disturb those that run after it.
class ChtImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new test::TempDir;
    WriteCollection(dir->path() / "src");
    result = new ImportResult(Import(dir->path() / "src", dir->path() / "db"));
  }
  static void TearDownTestSuite() {
    delete result;
    delete dir;
  }
  // A fatal failure here keeps the test body from running, so after a failed import each test
  // shows the importer's messages and not a string of follow-up errors.
  void SetUp() override { ASSERT_EQ(result->status, 0) << result->err; }

  // Each call starts with a fresh machine and cycle, but all calls share one work folder.
  std::vector<ImportedEntry> Entries(const std::string& module) {
    return ModuleReader(dir->path() / "work").Entries(dir->file("db/" + module));
  }

  static test::TempDir* dir;
  static ImportResult* result;
};

test::TempDir* ChtImport::dir = nullptr;
ImportResult* ChtImport::result = nullptr;

TEST_F(ChtImport, UntidyFilesKeepEveryCheatWithItsTitleAndText) {
  struct Case {
    const char* what;
    const char* module;
    const char* entry;
    size_t cheats;
    size_t k;
    const char* title;        // CP437
    const char* description;  // CP437
    const char* text;         // CP437, CR LF lines
  };
  const Case cases[] = {
      {"tidy quoted values, codes joined by +", "snes.zbm", "Star Quest (USA)", 3, 1,
       "Start on stage", "Start on stage 5", "Start on stage 5\r\n\r\nC2A8-6D04\r\nDDA8-6D64\r\n"},
      {"BOM, CR LF, bare values, comment, no final line end", "snes.zbm",
       "Moon Racer (Europe) (En,Fr,De)", 2, 0, "Always first", "Always first place",
       "Always first place\r\n\r\n7E0A1201\r\n"},
      {"UTF-8 umlaut in code page 437", "snes.zbm", "Moon Racer (Europe) (En,Fr,De)", 2, 1,
       "Unendlich Nitro", "Unendlich Nitro (f\x81r Spieler 1)",
       "Unendlich Nitro (f\x81r Spieler 1)\r\n\r\n7E0B3063\r\n"},
      {"quoted value over two lines; a name cut to 63 characters", "psx.zbm",
       "Kaiju Panic - The Very Long Subtitle of the Special Collector's", 3, 0, "Infinite health",
       "Infinite health (press Select to refill)",
       "Infinite health\r\n(press Select to refill)\r\n\r\n800A1C2E 03E7\r\n"},
      {"Japanese text has no code page 437 form", "psx.zbm",
       "Kaiju Panic - The Very Long Subtitle of the Special Collector's", 3, 1, "???? (Japanese",
       "???? (Japanese text)", "???? (Japanese text)\r\n\r\n800A1C30 0063\r\n"},
      {"a byte that is not UTF-8, read as Windows-1252", "psx.zbm",
       "Kaiju Panic - The Very Long Subtitle of the Special Collector's", 3, 2, "Caf\x82 level",
       "Caf\x82 level select", "Caf\x82 level select\r\n\r\nD00B2000 0100\r\n800B2002 0001\r\n"},
      {"130 cheats split, the first part", "psx.zbm", "Big List (USA) (1/2)", 65, 64, "Code 065",
       "Code 065", "Code 065\r\n\r\n80000040 0001\r\n"},
      {"130 cheats split, the second part", "psx.zbm", "Big List (USA) (2/2)", 65, 64, "Code 130",
       "Code 130", "Code 130\r\n\r\n80000081 0001\r\n"},
      {"memory cheat in words, rumble keys left out", "gb.zbm", "Tiny Tanks (World)", 2, 0,
       "Infinite ammo", "Infinite ammo",
       "Infinite ammo\r\n\r\nAddress:     49152 (C000h)\r\nValue:       99 (63h)\r\n"
       "Size:        8 bits\r\nAction:      set to the value\r\n"
       "Applied by:  the frontend, in memory\r\n"
       "Repeat:      2 times, address +1 and value +0 each time\r\n"},
      {"no count line", "dreamboy.zbm", "Pixel Farm", 1, 0, "Money", "Money",
       "Money\r\n\r\n00FF:0F\r\n"},
      {"a marker-like description stays text", "gb.zbm", "Odd Keys (USA)", 3, 0, "~E", "~E",
       " ~E\r\n\r\n01FF20C0\r\n"},
      {"upper-case keys, a gap in the numbers, blanks around codes", "gb.zbm", "Odd Keys (USA)", 3,
       1, "Gap before me", "Gap before me", "Gap before me\r\n\r\n0A1-B2C ;\r\n0C3-D4E\r\n"},
      {"a quote no line closes ends with its line", "gb.zbm", "Odd Keys (USA)", 3, 2, "Left open",
       "Left open", "Left open\r\n\r\n010203\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ImportedEntry> entries = Entries(c.module);
    auto e = std::find_if(entries.begin(), entries.end(),
                          [&](const ImportedEntry& x) { return x.name == c.entry; });
    ASSERT_NE(e, entries.end());
    ASSERT_EQ(e->cheats.size(), c.cheats);
    const ImportedCheat& cheat = e->cheats[c.k];
    EXPECT_EQ(cheat.row, (state::CheatRow{c.module, cheat.row.dataName, c.title, c.title, "1", "0",
                                          "B", c.description, c.description}));
    EXPECT_EQ(cheat.text, c.text);
  }
}

TEST_F(ChtImport, EveryCheatHasATextOfItsOwn) {
  std::set<std::string> members;
  size_t cheats = 0;
  for (const char* module : {"gb.zbm", "snes.zbm", "psx.zbm", "dreamboy.zbm"}) {
    for (const ImportedEntry& e : Entries(module)) {
      EXPECT_LE(e.name.size(), 63u);
      EXPECT_LE(e.cheats.size(), 101u) << e.name;
      for (const ImportedCheat& c : e.cheats) {
        EXPECT_NE(c.text, "<none>") << e.name;
        members.insert(std::string(module) + "/" + c.row.dataName);
        ++cheats;
      }
    }
  }
  // 2 + 3 + 5 + 130 + 3 + 1 cheats in the files; the switch-only cheat is none.
  EXPECT_EQ(cheats, 144u);
  EXPECT_EQ(members.size(), cheats);
  EXPECT_NE(result->out.find("Imported 4 systems: 7 files, 7 games in 8 entries, 144 cheats"),
            std::string::npos)
      << result->out;
}

TEST_F(ChtImport, ProblemsAndSkippedFilesAreReportedWithFileAndLine) {
  const std::string odd = (dir->path() / "src/Nintendo - Game Boy/Odd Keys (USA).cht").string();
  for (const std::string& expected :
       {odd + ":2: warning: not a \"key = value\" line; skipped",
        odd + ":8: warning: quoted value not closed; taken to the end of its line",
        odd + ": warning: cheat3 has no description and no code; skipped",
        odd + ":1: warning: \"cheats = 4\" but 3 cheats found; all found are kept",
        std::string("(GameShark).cht:12: warning: byte E9h is not UTF-8; read as Windows-1252"),
        std::string("Pixel Farm.cht: warning: no \"cheats\" count; 1 cheats found")}) {
    EXPECT_NE(result->err.find(expected), std::string::npos) << expected << "\n" << result->err;
  }
  for (const char* expected :
       {"skipped 1 (files outside the system folders): README.md",
        "  7 warnings about 3 files (on the error output)",
        "skipped 2 (not cheat files (*.cht)): Sony - PlayStation/Kaiju Panic (Japan).txt, "
        "Unknown Corp - Dreamboy/README.md"}) {
    EXPECT_NE(result->out.find(expected), std::string::npos) << expected << "\n" << result->out;
  }
  // Quiet: the same warnings, and nothing else.
  ImportResult quiet = Import(dir->path() / "src", dir->path() / "quiet", {}, false, true);
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, result->err);
}

TEST_F(ChtImport, ThePlatformListAndSettingsStartTheProgramOnTheFirstPlatform) {
  test::ScopedCwd cwd(dir->path() / "db");
  test::HeadlessMachine hm;
  state::Cycle cycle;
  cycle.Platform = "psx";
  database::LoadPlatformList(hm.machine, cycle);
  ASSERT_EQ(cycle.PlatformCount, 4);
  using Row = std::array<std::string, 4>;
  EXPECT_EQ(cycle.PlatformTable[0],
            (Row{"GB", "Nintendo Game Boy", "Nintendo Game Boy", "gb.zbm"}));
  EXPECT_EQ(cycle.PlatformTable[2],
            (Row{"PSX", "Sony PlayStation", "Sony PlayStation", "psx.zbm"}));
  EXPECT_EQ(cycle.PlatformTable[3], (Row{"DREAMBOY", "Unknown Corp - Dreamboy",
                                         "Unknown Corp - Dreamboy", "dreamboy.zbm"}));
  EXPECT_EQ(cycle.IndexModuleName, "psx.zbm");
  EXPECT_EQ(dir->read("db/ZUB98DOS.INI"), "[Settings]\r\nPlatform=GB\r\n");
}

TEST(ChtImportUpdate, RewritesOnlyWhatChangedAndOneSystemKeepsTheOthers) {
  test::TempDir d;
  const fs::path src = d.path() / "src", db = d.path() / "db";
  d.write("src/Nintendo - Game Boy/A.cht", "cheats = 1\ncheat0_desc = \"A\"\ncheat0_code = 1\n");
  d.write("src/Sega - Game Gear/B.cht", "cheats = 1\ncheat0_desc = \"B\"\ncheat0_code = 2\n");
  ASSERT_EQ(Import(src, db, "sega - game gear").status, 0);  // by folder name, any case
  ASSERT_EQ(Import(src, db, "gb").status, 0);                // by key; Game Gear stays listed
  EXPECT_NE(d.read("db/systems.zbm").find("gg.zbm"), std::string::npos);
  EXPECT_NE(d.read("db/systems.zbm").find("gb.zbm"), std::string::npos);
  // The source has no such folder yet, so the import is refused; further down the folder is added
  // and the same call succeeds.
  EXPECT_EQ(Import(src, db, "Atari - Lynx").status, 1);

  // An update after one file changed: only that platform's module is written.
  auto stamp = [&](const char* f) { return fs::last_write_time(db / f); };
  // Sets the file's time back an hour, so that a rewrite shows even where the file system keeps
  // coarse times. The time is read back, so rounding by the file system cannot upset the
  // comparison.
  auto age = [&](const char* f) {
    fs::last_write_time(db / f, stamp(f) - std::chrono::hours(1));
    return stamp(f);
  };
  const auto gb = age("gb.zbm"), gg = age("gg.zbm"), systems = age("systems.zbm");
  const std::string oldGg = d.read("db/gg.zbm");
  d.write("src/Sega - Game Gear/B.cht",
          "cheats = 2\ncheat0_desc = \"B\"\ncheat0_code = 2\n"
          "cheat1_desc = \"C\"\ncheat1_code = 3\n");
  ImportResult r = Import(src, db, {}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Imported 1 system: 1 file, 1 game in 1 entry, 2 cheats; 1 unchanged"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(stamp("gb.zbm"), gb);
  // The list of platforms keeps its time as well: a new cheat in a known system changes nothing in
  // it.
  EXPECT_EQ(stamp("systems.zbm"), systems);
  EXPECT_NE(stamp("gg.zbm"), gg);
  EXPECT_NE(d.read("db/gg.zbm"), oldGg);
  ModuleReader reader(d.path() / "work");
  std::vector<ImportedEntry> entries = reader.Entries((db / "gg.zbm").string());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].cheats.size(), 2u);

  // A system gone from the source leaves the list; its module stays.
  d.write("src/Atari - Lynx/C.cht", "cheat0_desc = \"C\"\ncheat0_code = 4\n");
  // Importing this one system puts lynx.zbm on the list, which the update after the folder's
  // removal must take off again.
  ASSERT_EQ(Import(src, db, "Atari - Lynx").status, 0);
  fs::remove_all(src / "Atari - Lynx");
  r = Import(src, db, {}, true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("skipped 1 (systems no longer in the source; their modules stay): "
                       "Atari - Lynx"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(d.read("db/systems.zbm").find("lynx.zbm"), std::string::npos);
  EXPECT_TRUE(fs::exists(db / "lynx.zbm"));
}

// More files than one batch of the workers converts, and a game split in parts
// among them: every entry keeps its own cheats and texts, numbered on across the
// batches. Imported again, the modules hold the same bytes and stay untouched,
// and no scratch file is left in the database's folder.
TEST(ChtImportBatches, GamesAcrossBatchesKeepTheirCheatsAndAnImportAgainChangesNothing) {
  test::TempDir d;
  const fs::path src = d.path() / "src", db = d.path() / "db";
  auto code = [](int file, int k) {
    char text[16];
    std::snprintf(text, sizeof text, "01%02X%02XC0", file, k);
    return std::string(text);
  };
  auto cheatsOf = [](int file) { return file == 140 ? 205 : file % 5 + 1; };
  for (int file = 0; file < 300; ++file) {
    std::string text = "cheats = " + std::to_string(cheatsOf(file)) + "\n";
    for (int k = 0; k < cheatsOf(file); ++k) {
      text += "cheat" + std::to_string(k) + "_desc = \"G" + std::to_string(file) + " C" +
              std::to_string(k) + "\"\ncheat" + std::to_string(k) + "_code = " + code(file, k) +
              "\n";
    }
    char name[32];
    std::snprintf(name, sizeof name, "Game %03d.cht", file);
    d.write("src/Nintendo - Game Boy/" + std::string(name), text);
  }
  ImportResult r = Import(src, db);  // two workers: batches of 128 files
  ASSERT_EQ(r.status, 0) << r.err;

  std::vector<ImportedEntry> entries =
      ModuleReader(d.path() / "work").Entries((db / "gb.zbm").string());
  ASSERT_EQ(entries.size(), 302u);  // game 140 in three parts
  std::set<std::string> members;
  size_t at = 0;  // the entry of the file's next cheat
  for (int file = 0; file < 300; ++file) {
    char name[32];
    std::snprintf(name, sizeof name, "Game %03d", file);
    for (int k = 0; k < cheatsOf(file); ++at) {
      ASSERT_LT(at, entries.size());
      const ImportedEntry& e = entries[at];
      EXPECT_EQ(e.name.substr(0, 8), name);
      for (const ImportedCheat& c : e.cheats) {
        const std::string desc = "G" + std::to_string(file) + " C" + std::to_string(k);
        EXPECT_EQ(c.row.descriptionEnglish, desc);
        EXPECT_EQ(c.text, desc + "\r\n\r\n" + code(file, k) + "\r\n");
        members.insert(c.row.dataName);
        ++k;
      }
    }
  }
  size_t cheats = 0;
  for (int file = 0; file < 300; ++file) cheats += static_cast<size_t>(cheatsOf(file));
  EXPECT_EQ(members.size(), cheats);  // a text of its own each

  fs::last_write_time(db / "gb.zbm", fs::last_write_time(db / "gb.zbm") - std::chrono::hours(1));
  const auto stamp = fs::last_write_time(db / "gb.zbm");
  r = Import(src, db);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(Nintendo - Game Boy), unchanged"), std::string::npos) << r.out;
  EXPECT_EQ(fs::last_write_time(db / "gb.zbm"), stamp);
  for (const auto& e : fs::directory_iterator(db)) {
    EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << e.path();
  }
}

TEST(ChtImportLimits, PlatformsBeyondTheTableAndFilesThatCannotBeImported) {
  test::TempDir d;
  for (int k = 1; k <= 53; ++k) {
    d.write("src/Maker - System " + std::to_string(100 + k) + "/G.cht",
            "cheat0_desc = \"x\"\ncheat0_code = 1\n");
  }
  d.write("src/Maker - System 101/Empty.cht", "# nothing here\n");
  d.write("src/Maker - System 101/Sub/Deeper.cht", "cheat0_code = 1\n");
  ImportResult r = Import(d.path() / "src", d.path() / "db");
  ASSERT_EQ(r.status, 0) << r.err;
  test::ScopedCwd cwd(d.path() / "db");
  test::HeadlessMachine hm;
  state::Cycle cycle;
  cycle.Platform = "SYSTEM10";
  database::LoadPlatformList(hm.machine, cycle);
  EXPECT_EQ(cycle.PlatformCount, 51);
  EXPECT_NE(r.out.find("skipped 2 (systems beyond the 51 rows of the platform list): "
                       "Maker - System 152, Maker - System 153"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("skipped 1 (files without cheats): Maker - System 101/Empty.cht"),
            std::string::npos);
  EXPECT_NE(r.out.find("skipped 1 (folders inside a system folder): Maker - System 101/Sub"),
            std::string::npos);
  int modules = 0;
  for (const auto& e : fs::directory_iterator(d.path() / "db"))
    modules += e.path().extension() == ".zbm";
  EXPECT_EQ(modules, 51 + 4);  // and systems, news, support and the patch list

  // A record of an earlier import never makes the next one write elsewhere.
  d.write("db/chtimport.lst", "Maker - System 101\tUSER1\tx\tx\t../evil.zbm\t0\t1\t1\t1\t1\n");
  ASSERT_EQ(Import(d.path() / "src", d.path() / "db", "Maker - System 101").status, 0);
  EXPECT_FALSE(fs::exists(d.path() / "evil.zbm"));
}

// A module the disk cannot take (the file-size limit, as a full disk) is
// reported and the import fails; the module of the earlier import stays whole
// and no scratch file is left.
TEST(ChtImportLimits, AModuleTheDiskRefusesLeavesTheOldOne) {
  test::TempDir d;
  const fs::path src = d.path() / "src", db = d.path() / "db";
  auto write = [&](int cheats) {
    std::string text;
    for (int k = 0; k < cheats; ++k) {
      text += "cheat" + std::to_string(k) + "_desc = \"Cheat " + std::to_string(k) + "\"\ncheat" +
              std::to_string(k) + "_code = 01FF20C0\n";
    }
    d.write("src/Nintendo - Game Boy/A.cht", text);
  };
  write(10);
  ASSERT_EQ(Import(src, db).status, 0);
  const std::string old = d.read("db/gb.zbm");
  write(3000);  // a module of about 1 MB
  const int status = test::RunWithFileSizeLimit(256 << 10, [&] {
    const ImportResult r = Import(src, db);
    if (r.status != 2) return 1;
    return r.err.find("cannot be written: File too large") == std::string::npos ? 2 : 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(d.read("db/gb.zbm") == old);
  for (const auto& e : fs::directory_iterator(db)) {
    EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << e.path();
  }
}

TEST(ChtImportCommand, OptionsErrorsAndTheDefaultResourceModule) {
  test::TempDir d;
  d.write("src/Nintendo - Game Boy/A.cht", "cheat0_desc = \"A\"\ncheat0_code = 1\n");
  const std::string src = d.file("src"), out = d.file("db");
  struct Case {
    std::string args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"--import-cht " + src, 64, "give --import-cht SRC and -o OUTDIR"},
      {"--import-cht " + src + " -o " + out + " --jobs 0", 64, "--jobs needs a number"},
      {"--import-cht " + src + " -o " + out + " --clean", 64, "does not go with --import-cht"},
      {"--import-cht " + d.file("none") + " -o " + out, 1, "is not a folder"},
      {"--import-cht " + src + " -o " + out + " --system N64", 1, "no system folder N64"},
  };
  for (const Case& c : cases) {
    test::CommandResult r = test::RunZbmpack(c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  EXPECT_FALSE(fs::exists(d.path() / "db"));
  test::CommandResult r = test::RunZbmpack("--import-cht " + src + " -o " + out + " --jobs 3");
  ASSERT_EQ(r.status, 0) << r.output;
  const fs::path sampleResources = fs::path(ZUB_BINARY_DIR) / "sample" / "zub98dos.zbm";
  if (fs::exists(sampleResources)) {
    EXPECT_EQ(d.read("db/zub98dos.zbm"), platform::ReadWholeHostFile(sampleResources));
  }
}

TEST(ChtText, ConvertsToCodePage437) {
  struct Case {
    const char* in;
    const char* out;
    // The first byte that is not valid UTF-8, or -1. "Caf\xE9 \x93ok\x94" has three such bytes and
    // reports E9h.
    int badByte;
  };
  // Some literals are split because a hex escape takes in every hex digit that follows: "\x9F"
  // directly before an "e" would be read as one longer escape. Joining the pieces would change or
  // break the test.
  const Case cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\x81\xE1"
       "e",
       -1},  // in code page 437
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz",
       -1},  // letters it lacks
      {"\xC3\x86on \xE2\x80\x99s \xE2\x80\x93 \xE2\x84\xA2", "AEon 's - (TM)", -1},
      {"\xEF\xBC\xA1\xEF\xBC\x92", "A2", -1},  // full-width forms
      {"\xE4\xBD\x93", "?", -1},
      {"Caf\xE9 \x93ok\x94", "Caf\x82 \"ok\"", 0xE9},  // Windows-1252
      {"\xC0\xAF", "A?", 0xC0},                        // an over-long "/" is no "/"
      {"a\tb\x07"
       "c\xC2\xA0"
       "d",
       "a b c d", -1},  // controls, codes shown as others
  };
  for (const Case& c : cases) {
    writer::ChtTextResult r = writer::ChtTextToCp437(c.in);
    EXPECT_EQ(r.cp437, c.out) << c.in;
    EXPECT_EQ(r.badByte, c.badByte) << c.in;
  }
}

TEST(ChtSystems, KnownNamesDerivedKeysAndSafeModuleNames) {
  std::set<std::string> taken;
  struct Case {
    const char* folder;
    const char* key;
    const char* module;
  };
  const Case cases[] = {
      {"Nintendo - Nintendo 64", "N64", "n64.zbm"},
      {"Unknown Corp - Dreamboy", "DREAMBOY", "dreamboy.zbm"},
      {"Unknown Corp - Dreamboy Advance", "DA", "da.zbm"},
      {"Other Corp - Dreamboy Advance", "DA2", "da2.zbm"},
      // Variants keep what makes them one: the name's marks, then the variant.
      {"Nintendo - Nintendo 64 (iQue)", "N64IQUE", "n64ique.zbm"},
      {"Nintendo - Nintendo DS (Download Play)", "NDSDP", "ndsdp.zbm"},
      {"Sony - PlayStation Portable (PSN)", "PSPPSN", "psppsn.zbm"},
      {"Microsoft - MSX2", "MSX2", "msx2.zbm"},
      {"Maker - Userbox", "XUSERBOX", "xuserbox.zbm"},  // user*.zbm are user modules
      {"Maker - Systems", "XSYSTEMS", "xsystems.zbm"},
      {"../../etc", "ETC", "etc.zbm"},
      {"\xE3\x83\x86 - \xE3\x83\x86", "SYSTEM", "system.zbm"},
  };
  for (const Case& c : cases) {
    writer::ChtPlatform p = writer::ChtPlatformFor(c.folder, taken);
    EXPECT_EQ(p.key, c.key) << c.folder;
    EXPECT_EQ(p.module, c.module) << c.folder;
  }
}

// Codes on the lines their platforms' devices show, read back from the modules.
TEST(ChtImportLayout, CodesAsEachPlatformsDevicesWriteThem) {
  struct Case {
    const char* what;
    const char* folder;
    const char* module;
    const char* code;   // as the collection writes it
    const char* lines;  // the text's lines after the description
  };
  const Case cases[] = {
      {"PSX address and value pairs", "Sony - PlayStation", "psx.zbm",
       "80097C00+423F+80097C02+000F", "80097C00 423F\r\n80097C02 000F\r\n"},
      {"PSX pairs already with a blank", "Sony - PlayStation", "psx.zbm",
       "D00B2000 0100+800B2002 0001", "D00B2000 0100\r\n800B2002 0001\r\n"},
      {"N64 GameShark", "Nintendo - Nintendo 64", "n64.zbm", "8033B21D+0064", "8033B21D 0064\r\n"},
      {"Saturn Action Replay", "Sega - Saturn", "saturn.zbm", "F6000914+C305+B6002800+0000",
       "F6000914 C305\r\nB6002800 0000\r\n"},
      {"NDS Action Replay, four pairs", "Nintendo - Nintendo DS", "nds.zbm",
       "94000130+FCFF0000+021D7F18+0000270F+D2000000+00000000+021D7F1C+00000063",
       "94000130 FCFF0000\r\n021D7F18 0000270F\r\nD2000000 00000000\r\n"
       "021D7F1C 00000063\r\n"},
      {"GBA, values of 4 and 8 digits", "Nintendo - Game Boy Advance", "gba.zbm",
       "82025A50+0063+02025A52+00000001", "82025A50 0063\r\n02025A52 00000001\r\n"},
      {"PSP CWCheat lines", "Sony - PlayStation Portable", "psp.zbm",
       "_L 0x20123456 0x00000063+_L 0x20123458 0x00000001",
       "_L 0x20123456 0x00000063\r\n_L 0x20123458 0x00000001\r\n"},
      {"NES Game Genie, one a line", "Nintendo - Nintendo Entertainment System", "nes.zbm",
       "SXIOPO+APZLGG", "SXIOPO\r\nAPZLGG\r\n"},
      {"SNES Game Genie and Pro Action Replay", "Nintendo - Super Nintendo Entertainment System",
       "snes.zbm", "C2A8-6D04+7E0DBE09", "C2A8-6D04\r\n7E0DBE09\r\n"},
      {"a PSX code of another shape stays as written", "Sony - PlayStation", "psx.zbm",
       "80097C00+42+3F", "80097C00+42+3F\r\n"},
      {"an unknown platform's code stays as written", "Maker - Strange Box", "sb.zbm",
       "00FF:0F+0100:01", "00FF:0F+0100:01\r\n"},
  };
  test::TempDir d;
  std::map<std::string, std::string> files;  // folder: cheat file
  std::map<std::string, int> counts;
  for (const Case& c : cases) {
    const int k = counts[c.folder]++;
    files[c.folder] += "cheat" + std::to_string(k) + "_desc = \"" + c.what + "\"\ncheat" +
                       std::to_string(k) + "_code = \"" + c.code + "\"\n";
  }
  for (const auto& [folder, text] : files) d.write("src/" + folder + "/Game.cht", text);
  ImportResult r = Import(d.path() / "src", d.path() / "db");
  ASSERT_EQ(r.status, 0) << r.err;
  ModuleReader reader(d.path() / "work");
  counts.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ImportedEntry> entries = reader.Entries(d.file(std::string("db/") + c.module));
    ASSERT_EQ(entries.size(), 1u);
    const size_t k = static_cast<size_t>(counts[c.folder]++);
    ASSERT_LT(k, entries[0].cheats.size());
    EXPECT_EQ(entries[0].cheats[k].text, std::string(c.what) + "\r\n\r\n" + c.lines);
  }
}

// Names and descriptions with HTML character references, and a game in more
// parts than nine: its parts' numbers sort in order.
TEST(ChtImportLayout, EntitiesDecodedAndPartsNumberedInOrder) {
  test::TempDir d;
  d.write("src/Nintendo - Game Boy/Pok&eacute;mon &amp; Friends (USA).cht",
          "cheat0_desc = \"&quot;Max&quot; money &lt;99&gt; &#233;&#xE9;&nbsp;&bogus; &amp\"\n"
          "cheat0_code = 01FF20C0\n");
  std::string many;
  for (int k = 0; k < 1111; ++k) {
    many += "cheat" + std::to_string(k) + "_desc = \"C" + std::to_string(k) + "\"\ncheat" +
            std::to_string(k) + "_code = 010203\n";
  }
  d.write("src/Nintendo - Game Boy/Big.cht", many);
  ImportResult r = Import(d.path() / "src", d.path() / "db");
  ASSERT_EQ(r.status, 0) << r.err;
  ModuleReader reader(d.path() / "work");
  std::vector<ImportedEntry> entries = reader.Entries(d.file("db/gb.zbm"));
  std::vector<std::string> names;
  for (const ImportedEntry& e : entries) names.push_back(e.name);
  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names[0], "Big (01/11)");
  EXPECT_EQ(names[9], "Big (10/11)");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end() - 1)) << "parts out of order";
  EXPECT_EQ(names[11], "Pok\x82mon & Friends (USA)");
  EXPECT_EQ(entries[11].cheats[0].row.titleGerman, "\"Max\" money");
  EXPECT_EQ(entries[11].cheats[0].text,
            "\"Max\" money <99> \x82\x82 &bogus; &amp\r\n\r\n01FF20C0\r\n");
}

// The credits come from the collection's own files, or from the repository it
// lies in; a password in the repository's address is never written.
TEST(ChtImportCredits, FromTheCollectionOrItsRepositoryWithoutPasswords) {
  test::TempDir d;
  d.write("repo/.git/config",
          "[core]\n\tbare = false\n[remote \"origin\"]\n"
          "\turl = https://ann:s3cret@example.org/cheats.git\n");
  d.write("repo/COPYING", "CC BY-SA 4.0 International\n");
  d.write("repo/cht/Nintendo - Game Boy/A.cht", "cheat0_desc = \"A\"\ncheat0_code = 1\n");
  ImportResult r = Import(d.path() / "repo" / "cht", d.path() / "db");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string systems = d.read("db/systems.zbm");
  EXPECT_NE(systems.find("the collection \"cht\""), std::string::npos) << systems;
  EXPECT_NE(systems.find("Source:  https://example.org/cheats.git"), std::string::npos);
  EXPECT_NE(systems.find("Licence: CC BY-SA 4.0 International"), std::string::npos);
  for (const char* file : {"db/systems.zbm", "db/support.zbm", "db/news.zbm"}) {
    EXPECT_EQ(d.read(file).find("s3cret"), std::string::npos) << file;
  }

  // Files of the collection's own win over the repository's.
  d.write("repo/cht/README.md", "See <http://user@cheats.example/list> and more.\n");
  ASSERT_EQ(Import(d.path() / "repo" / "cht", d.path() / "db").status, 0);
  systems = d.read("db/systems.zbm");
  EXPECT_NE(systems.find("Source:  http://cheats.example/list"), std::string::npos) << systems;
  EXPECT_NE(systems.find("Licence: Creative Commons Attribution-ShareAlike (CC BY-SA)"),
            std::string::npos);
}

}  // namespace
}  // namespace zub

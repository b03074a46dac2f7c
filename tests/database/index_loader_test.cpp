// Loading the game list: the progress lines, the cache and when it is rebuilt,
// the filters, and the bounds (missing members, damaged cache files).
#include "database/index_loader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "database/index_cache.h"
#include "database_fixture.h"
#include "platform/byte_codec.h"
#include "platform/file_identity.h"
#include "state/index_record.h"
#include "writer/module_writer.h"

namespace zub::database::testing {
namespace {

using namespace std::chrono_literals;

// New entries, so that every view but the user view keeps them.
const std::vector<Entry> kThreeGames = {{"Zork", 1}, {"alpha", 2}, {"Mario", 3}};

// The index record's name for the file at `path` as it is now.
std::string IdentityText(const std::string& path) {
  auto file = platform::File::OpenHost(path, platform::OpenMode::ReadBinary);
  // The qualifier is needed: it picks the platform function that formats an identity, not this
  // one, which takes a path.
  return platform::IdentityText(platform::IdentityOf(*file).value());
}

// The order alpha, Mario, Zork shows that sorting ignores case: by byte value the lower-case alpha
// would come last. The second start finds the cache of the first, skips the sort and leaves the
// bytes as they were.
TEST(LoadIndex, FirstStartBuildsAndPrintsProgressThenSecondStartReusesTheCache) {
  Database db;
  db.WriteIndex(kThreeGames);
  db.Start();
  EXPECT_EQ(db.Line("Index file date:"), "Index file date:    Issue 1 (2026-01-01)");
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       No cache found");
  EXPECT_EQ(db.Line("Creating new cache:"),
            "Creating new cache: Loading INDEX.ZBM             3    / 3");
  EXPECT_EQ(db.Line("Please wait"), "Please wait while sorting...");
  EXPECT_EQ(db.Line("Sort time:"), "Sort time: 0");
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"alpha", "Mario", "Zork"}));
  EXPECT_EQ(db.cycle->ModuleList[-1], "index.zbm");

  std::string built = db.CacheBytes();
  ASSERT_EQ(built.size(), 5u * 72);  // three entries, the index record and the trailer
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       OK");
  EXPECT_EQ(db.Line("Please wait"), "(no line Please wait)");
  EXPECT_EQ(db.cycle->LastEntry, 2);
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"alpha", "Mario", "Zork"}));
  EXPECT_EQ(db.CacheBytes(), built);
}

// Language and ViewTyp differ from the fixture's defaults, so the trailer bytes must come from
// these settings. Status 5 keeps the one entry in view 1. The records then start at 0 (the game),
// 72 (the index record) and 144 (the trailer).
TEST(LoadIndex, TrailerLayout) {
  Database db;
  db.settings.Language = "G";
  db.settings.ViewTyp = 1;
  db.WriteIndex({{"New game", 5}});
  db.Start();
  std::string cache = db.CacheBytes();
  ASSERT_EQ(cache.size(), 3u * 72);
  // The index record: the index module's size, CRC-32, time, device and inode.
  const std::string identity = IdentityText(db.data.file("index.zbm"));
  EXPECT_EQ(identity.substr(0, identity.find(' ')),
            "#" + std::to_string(std::filesystem::file_size(db.data.file("index.zbm"))) + "?" +
                ModuleCrcText(db.hm.machine, db.data.file("index.zbm")));
  // The record begins with a length byte, followed by 63 bytes of name padded with blanks, so the
  // name of this second record fills bytes 73 to 135.
  EXPECT_EQ(cache[72], static_cast<char>(identity.size()));
  EXPECT_EQ(cache.substr(73, 63), identity + std::string(63 - identity.size(), ' '));
  std::string trailer = cache.substr(2 * 72);
  EXPECT_EQ(trailer[0], ' ');
  // CacheSignature: "[CompDate]" & issue name & short issue name.
  EXPECT_EQ(trailer.substr(1, 63), std::string("2026-01-01&Issue 1&I1").append(42, ' '));
  EXPECT_EQ(TrailerLastEntry(cache), 0);
  EXPECT_EQ(trailer[68], 1);                                     // ViewTyp
  EXPECT_EQ(trailer[69], 'G');                                   // Language
  EXPECT_EQ(trailer.substr(70, 2), std::string("\xff\xff", 2));  // no module records: -1
}

// A cache made by hand after the layout, as another build would write it, is
// taken as it is; one of the layout without the index record is out of date.
TEST(LoadIndex, CacheWrittenByAnotherBuildIsReusedAndTheOldLayoutIsNot) {
  Database db;
  db.WriteIndex(kThreeGames);
  // This name is not in the index module, so finding it in the list proves that the cache was read
  // and not rebuilt.
  state::IndexRecordBytes entry = writer::MakeEntryRecord({.name = "Handmade", .status = 4});
  state::IndexRecordBytes index{}, trailer{};
  state::SetRecordName(index, IdentityText(db.data.file("index.zbm")));
  trailer[0] = ' ';
  state::SetRecordName(trailer, "2026-01-01&Issue 1&I1");
  state::SetRecordInt32(trailer, 64, 0);
  trailer[68] = 0;
  trailer[69] = 'B';
  state::SetRecordInt16(trailer, 70, -1);
  auto bytes = [](const state::IndexRecordBytes& r) { return std::string(r.begin(), r.end()); };
  db.work.write("index.tmp", bytes(entry) + bytes(index) + bytes(trailer));
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       OK");
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"Handmade"}));
  EXPECT_EQ(db.cycle->RecordBuffer[state::record::kStatus], 4);

  db.cycle.reset();
  // Entry and trailer alone make 144 bytes, while LastEntry 0 calls for three records, 216 bytes.
  db.work.write("index.tmp", bytes(entry) + bytes(trailer));
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"),
            "Cache status:       Out of date (settings changed or Index.zbm changed)");
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"alpha", "Mario", "Zork"}));
}

// Each case builds a cache with a first start, makes one change and starts again; the status line
// tells whether the second start took the cache. The changes leave three games in the list, so the
// count at the end is the same either way.
TEST(LoadIndex, EachChangeRebuildsWithItsReason) {
  struct Case {
    const char* what;
    std::function<void(Database&)> change;
    const char* status;
  };
  const char* settingsChanged = "Out of date (settings changed or Index.zbm changed)";
  const Case cases[] = {
      {"nothing", [](Database&) {}, "OK"},
      {"Language", [](Database& db) { db.settings.Language = "E"; }, settingsChanged},
      {"ViewTyp", [](Database& db) { db.settings.ViewTyp = 1; }, settingsChanged},
      {"interface language selects other issue texts",
       [](Database& db) { db.settings.SLang = "G"; }, settingsChanged},
      {"index module of another issue", [](Database& db) { db.WriteIndex(kThreeGames, "Issue 2"); },
       settingsChanged},
      // Another database's index module of the same name and issue texts.
      {"index module of other games",
       [](Database& db) {
         // Only a name differs, so the signature in the trailer still matches and the index record
         // has to give the change away.
         db.WriteIndex({{"Zork", 1}, {"Beta", 2}, {"Mario", 3}});
       },
       settingsChanged},
      // The same bytes at another time, or copied: the cache stays.
      {"index module touched",
       [](Database& db) {
         const auto path = db.data.file("index.zbm");
         // The new time alters the identity text but not the size and CRC-32, so the cache still
         // counts as current.
         std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + 5s);
       },
       "OK"},
      {"index module copied", [](Database& db) { db.WriteIndex(kThreeGames); }, "OK"},
      // Other bytes of the same size and time in another file put in its place.
      {"index module of other games, its size and time",
       [](Database& db) {
         const auto path = db.data.file("index.zbm");
         const auto time = std::filesystem::last_write_time(path);
         const auto size = std::filesystem::file_size(path);
         // Alpha for alpha keeps the length, so size and time can agree and the contents have to
         // tell the two modules apart.
         db.WriteIndex({{"Zork", 1}, {"Alpha", 2}, {"Mario", 3}}, "Issue 1", "other.zbm");
         std::filesystem::last_write_time(db.data.file("other.zbm"), time);
         ASSERT_EQ(std::filesystem::file_size(db.data.file("other.zbm")), size);
         std::filesystem::rename(db.data.file("other.zbm"), path);
       },
       settingsChanged},
      {"cache emptied by a search", [](Database& db) { db.work.write("index.tmp", ""); },
       "No cache found"},
      {"cache cut short",
       [](Database& db) { std::filesystem::resize_file(db.work.file("index.tmp"), 4 * 72 - 9); },
       settingsChanged},
      {"cache shorter than a record", [](Database& db) { db.work.write("index.tmp", "abc"); },
       settingsChanged},
      {"cache of garbage",
       [](Database& db) { db.work.write("index.tmp", std::string(5000, '\x9c')); },
       settingsChanged},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Database db;
    db.WriteIndex(kThreeGames);
    db.Start();
    k.change(db);
    db.Start();
    EXPECT_EQ(db.Line("Cache status:"), std::string("Cache status:       ") + k.status);
    EXPECT_EQ(db.Names().size(), 3u);
    EXPECT_EQ(TrailerLastEntry(db.CacheBytes()), 2);
    // Taken or rebuilt, the cache names the index module as it is now.
    std::string identity = IdentityText(db.data.file("index.zbm"));
    identity.resize(63, ' ');
    // The index record follows the three games at 3 * 72 = 216, and its name starts one byte
    // later. After a touch the cache is kept, yet this text must carry the new time, so the record
    // has to be updated even when nothing is rebuilt.
    EXPECT_EQ(db.CacheBytes().substr(3 * 72 + 1, 63), identity);
  }
}

// A new cache is built aside and renamed into place: another running copy that
// has the old one open keeps reading it whole, and nothing of the build stays.
TEST(LoadIndex, RebuiltCacheReplacesTheOldOneWithoutTouchingItsReaders) {
  Database db;
  db.WriteIndex(kThreeGames);
  db.Start();
  const std::string old = db.CacheBytes();
  auto reader =
      platform::File::Open(test::HostDrives(), db.CachePath(), platform::OpenMode::ReadBinary);
  ASSERT_TRUE(reader);
  db.settings.ViewTyp = 1;
  // Status 0 drops alpha from view 1, so the new cache has four records, 288 bytes against the old
  // 360. An overwrite in place would show in the reader's size as well as in its bytes.
  db.WriteIndex({{"Zork", 1}, {"alpha", 0}, {"Mario", 3}});
  db.Start();
  EXPECT_NE(db.Line("Creating new cache:"), "(no line Creating new cache:)");
  EXPECT_EQ(TrailerLastEntry(db.CacheBytes()), 1);
  std::string seen(old.size(), '\0');
  EXPECT_EQ(reader->ReadAt(0, seen.data(), seen.size()), old.size());
  EXPECT_EQ(reader->Size(), static_cast<int64_t>(old.size()));
  EXPECT_EQ(seen, old);
  for (const auto& entry : std::filesystem::directory_iterator(db.work.path())) {
    EXPECT_EQ(entry.path().filename(), "index.tmp");
  }
}

TEST(LoadIndex, TrailerThatDoesNotDescribeTheFileRebuilds) {
  Database db;
  db.WriteIndex(kThreeGames);
  db.Start();
  std::string cache = db.CacheBytes();
  // LastEntry past the end of the file, at the end of the number range, below -1.
  for (int32_t lastEntry : {40, INT32_MAX, -2}) {
    std::string damaged = cache;
    // The trailer is the last 72 bytes and LastEntry lies 64 into it: 360 - 72 + 64 = 352. A value
    // of 40 would need 43 records where the file has 5, and adding 1 to INT32_MAX overflows 32
    // bits, so a size check must allow for that.
    platform::bytes::Store32(platform::bytes::Data(damaged) + damaged.size() - 72 + 64,
                             static_cast<uint32_t>(lastEntry));
    db.cycle.reset();
    db.work.write("index.tmp", damaged);
    db.Start();
    EXPECT_EQ(db.Line("Cache status:"),
              "Cache status:       Out of date (settings changed or Index.zbm changed)");
    EXPECT_EQ(db.cycle->LastEntry, 2);
  }
}

// A second start with unchanged settings would otherwise report OK. In view 3 it reports that a
// search is not cached, and for genind.zbm it reports no cache although the first start left
// genind.tmp behind.
TEST(LoadIndex, SearchCacheAndGenericIndexAreNeverTrusted) {
  Database db;
  db.settings.ViewTyp = 3;
  db.settings.ViewTypSearch = "MAR";
  db.WriteIndex(kThreeGames);
  db.Start();
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"Mario"}));
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       Search mode: Not cached");

  Database generic;
  generic.WriteIndex(kThreeGames, "Issue 1", "genind.zbm");
  for (int start = 0; start < 2; ++start) {
    generic.Start("genind.zbm");
    EXPECT_EQ(generic.Line("Cache status:"), "Cache status:       No cache found");
    EXPECT_TRUE(std::filesystem::exists(generic.work.file("genind.tmp")));
  }
}

// Language code 1 is German, 2 English, 3 and 0 both. View 0 does not filter by status, view 1
// keeps 7 and 99 but not 0 or 150, view 2 keeps 150, and view 3 searches the name ignoring case. A
// leading "!" passes the view filters but not the language filter: !Deutsch is gone under E.
// Unused has inUse 0 and appears in no list.
TEST(LoadIndex, LanguageAndViewFilters) {
  const std::vector<Entry> games = {{"German", 0, 1},    {"English", 0, 2},     {"Both", 0, 3},
                                    {"Zero code", 0, 0}, {"New", 7, 3},         {"User", 150, 3},
                                    {"!Always", 0, 3},   {"!Deutsch", 0, 1},    {"Unused", 0, 3, 0},
                                    {"Last new", 99, 3}, {"Dragon QUEST", 0, 3}};
  struct Case {
    const char* language;
    int viewTyp;
    const char* search;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"B",
       0,
       "",
       {"!Always", "!Deutsch", "Both", "Dragon QUEST", "English", "German", "Last new", "New",
        "User", "Zero code"}},
      {"E",
       0,
       "",
       {"!Always", "Both", "Dragon QUEST", "English", "Last new", "New", "User", "Zero code"}},
      {"G",
       0,
       "",
       {"!Always", "!Deutsch", "Both", "Dragon QUEST", "German", "Last new", "New", "User",
        "Zero code"}},
      {"B", 1, "", {"!Always", "!Deutsch", "Last new", "New"}},
      {"B", 2, "", {"!Always", "!Deutsch", "User"}},
      {"E", 2, "", {"!Always", "User"}},
      {"B", 3, "quest", {"!Always", "!Deutsch", "Dragon QUEST"}},
      {"B", 3, "zzz", {"!Always", "!Deutsch"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.language) + " view " + std::to_string(k.viewTyp));
    Database db;
    db.settings.Language = k.language;
    db.settings.ViewTyp = k.viewTyp;
    db.settings.ViewTypSearch = k.search;
    db.WriteIndex(games);
    db.Start();
    EXPECT_EQ(db.Names(), k.kept);
  }
}

// In code page 437, 0x82 is a small e with acute accent and 0x90 the capital one. Folding works
// both ways: a plain search finds the accented name, and an accented search finds Cafe Racer.
// Pokal shares its first three letters with the search and must stay out.
TEST(LoadIndex, NameSearchIgnoresAccents) {
  const std::pair<const char*, const char*> cases[] = {
      {"pokemon", "Pok\x82mon Red"}, {"Pok\x90mon", "Pok\x82mon Red"}, {"CAF\x82", "Cafe Racer"}};
  for (const auto& [search, found] : cases) {
    SCOPED_TRACE(search);
    Database db;
    db.settings.ViewTyp = 3;
    db.settings.ViewTypSearch = search;
    db.WriteIndex({{"Pok\x82mon Red", 0, 3}, {"Pokal", 0, 3}, {"Cafe Racer", 0, 3}});
    db.Start();
    EXPECT_EQ(db.Names(), std::vector<std::string>{found});
  }
}

// Byte 0xE4, a with umlaut in Latin-1, becomes 0x84, its place in code page 437; 0xEF becomes an
// apostrophe and trailing 0xFF bytes are dropped. The literal is split after \xe4 because the d
// and c that follow would be read as further hex digits.
TEST(LoadIndex, NamesAreTranslatedAndLanguageCodeZeroIsStoredAsBoth) {
  Database db;
  db.WriteIndex({{"Zero code", 0, 0},
                 {"M\xe4"
                  "dchen\xef"
                  "s",
                  0, 3},
                 {"Tail\xff\xff", 0, 3}});
  db.Start();
  EXPECT_EQ(db.Names(), (std::vector<std::string>{"M\x84"
                                                  "dchen's",
                                                  "Tail", "Zero code"}));
  // Called for its effect: it loads the record of entry 2, Zero code, into RecordBuffer. The
  // module was written with code 0, the cache holds 3.
  state::EntryName(*db.cycle, 2);
  EXPECT_EQ(db.cycle->RecordBuffer[state::record::kLanguage], 3);
}

TEST(LoadIndex, IndexWithNoEntryKept) {
  Database db;
  db.settings.ViewTyp = 1;
  // Status 0 is left out of view 1, so no game remains and the cache is just the index record and
  // the trailer, 144 bytes.
  db.WriteIndex({{"Old"}});
  db.Start();
  EXPECT_EQ(TrailerLastEntry(db.CacheBytes()), -1);
  EXPECT_EQ(db.cycle->LastEntry, -1);  // an empty list, not the trailer shown as a game
  EXPECT_EQ(db.CacheBytes().size(), 2u * 72);
  // An empty cache is a valid one: the next start takes it without a rebuild.
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       OK");
  EXPECT_EQ(db.cycle->LastEntry, -1);
}

TEST(LoadIndex, IndexModuleWithoutIndexMemberGivesNoEntriesAndSaysSo) {
  Database db;
  // WriteModule adds no issue members either, which leaves both the issue name and the date in the
  // brackets empty.
  db.WriteModule("index.zbm", std::nullopt);
  db.Start();
  EXPECT_EQ(db.Line("No index member"), "No index member in index.zbm: no entries taken from it");
  EXPECT_EQ(TrailerLastEntry(db.CacheBytes()), -1);
  EXPECT_EQ(db.Line("Index file date:"), "Index file date:     ()");
}

TEST(LoadIndex, WorkDirThatCannotHoldTheCacheGivesAnEmptyList) {
  Database db;
  db.WriteIndex(kThreeGames);
  // The index module lies in the other directory and can still be read; only the cache has nowhere
  // to go.
  std::filesystem::remove_all(db.work.path());
  db.Start();
  EXPECT_EQ(db.Line("Cache status:"), "Cache status:       No cache found");
  EXPECT_NE(db.Line("Cannot create the index cache"), "(no line Cannot create the index cache)");
  EXPECT_EQ(db.cycle->LastEntry, -1);
  EXPECT_TRUE(db.Names().empty());
}

TEST(IssueText, KindsAndLanguages) {
  Database db;
  // Kind 0 gives the date, 1 the issue name and 2 the short name; 7, which is none of these, gives
  // the date as well.
  db.WriteIndex(kThreeGames, "Spring");
  db.Start();
  state::Cycle& c = *db.cycle;
  EXPECT_EQ(IssueText(db.hm.machine, c, 0), "2026-01-01");
  EXPECT_EQ(IssueText(db.hm.machine, c, 1), "Spring");
  EXPECT_EQ(IssueText(db.hm.machine, c, 2), "I1");
  EXPECT_EQ(IssueText(db.hm.machine, c, 7), "2026-01-01");
  // The text is looked up at the time of the call from SLang and IndexModuleName, so changing the
  // cycle is enough without a new start. A module that does not exist gives an empty text.
  c.SLang = "G";
  EXPECT_EQ(IssueText(db.hm.machine, c, 1), "Spring (de)");
  c.IndexModuleName = "absent.zbm";
  EXPECT_EQ(IssueText(db.hm.machine, c, 1), "");
}

}  // namespace
}  // namespace zub::database::testing

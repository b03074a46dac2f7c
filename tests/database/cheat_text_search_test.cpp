// The search through the cheats (view 4): which games it lists for which words
// and languages, the index of the cheat texts in WorkDir (made once, used again,
// made anew after a module changed or the file was damaged), and the words as
// the search folds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "database/cheat_list.h"
#include "database/text_index/text_index.h"
#include "database_fixture.h"
#include "modules/archive_password.h"
#include "modules/cheat_words.h"
#include "rar/entry_cipher.h"
#include "support/key_bytes.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"

namespace zub::database::testing {
namespace {

using namespace text_index;

namespace fs = std::filesystem;
using writer::MakeEntryRecord;
using writer::ModuleWriter;

// One game with one cheat: the cheat's nine fields and, for a stored text, the
// text of its member.
struct Game {
  std::string name;
  state::CheatRow cheat;
  std::string text;
};

// index.zbm: Alpha to Foxtrot; Charlie's text is packed in the archive part,
// Delta's is the last member before the directory, whose entry "zebra" follows.
void WriteIndexModule(Database& db, const std::string& foxtrotText = "geheim level\r\n") {
  ModuleWriter w(writer::WriteRarArchive(
      {{.name = "5", .data = "~E\r\nDebug menu: hold L\r\n~G\r\nDebugmen\x81\r\n"}},
      modules::ArchivePassword()));
  const std::vector<Game> games = {
      {"Alpha",
       {"index.zbm", "tips-a", "Levelwahl", "Level Select", "1", "0", "B", "", ""},
       "Nothing here.\r\n"},
      {"Bravo",
       {"index.zbm", "tips-b", "Tipps", "Tips", "1", "0", "M", "Unendlich Munition",
        "Infinite AMMO for all guns"},
       "~E\r\nselect the level\r\n~G\r\nW\x84hle den Fu\xE1\r\n"},
      {"Charlie", {"index.zbm", "tips-c", "Men\x81", "Menu", "1", "0", "B", "", ""}, ""},
      {"Foxtrot", {"index.zbm", "tips-f", "Geheim", "", "1", "0", "G", "", ""}, foxtrotText},
      // A module name the extractor's command line would read as syntax.
      {"Golf", {"x&y.zbm", "tips-c", "", "Golf", "1", "0", "B", "", ""}, "-"},
      {"Delta", {"index.zbm", "tips-d", "Warp", "Warp", "1", "0", "B", "", ""}, "warp"},
  };
  std::vector<state::IndexRecordBytes> records;
  for (const Game& g : games) {
    int32_t list = w.AddCheatList({g.cheat});
    records.push_back(MakeEntryRecord({.name = g.name, .cheatListPosition = list, .cheats = 1}));
  }
  for (const Game& g : games) {
    if (g.text.empty()) w.AddPacked(g.cheat.dataName, 5);
    else if (g.text != "-") w.AddText(g.cheat.dataName, g.text);
  }
  w.AddEntry("zebra", 0, 0);
  w.AddLines("[CompDate]", {"2026-01-01"});
  w.AddLines("[IssueE]", {"Issue 1"});
  w.AddIndex("index", records);
  w.WriteTo(db.data.file("index.zbm"));
  w.WriteTo(db.data.file("x&y.zbm"));
}

// Echo's cheat, listed in the languages `listed` gives.
void WriteUserModule(Database& db, const std::string& text, const std::string& listed = "E") {
  ModuleWriter w;
  int32_t list = w.AddCheatList({{"user1.zbm", "combo", "", "Combo", "1", "0", listed, "", ""}});
  w.AddText("combo", text);
  w.AddIndex("index", {MakeEntryRecord({.name = "Echo", .cheatListPosition = list, .cheats = 1})});
  w.WriteTo(db.data.file("user1.zbm"));
}

class CheatTextSearch : public ::testing::Test {
 protected:
  CheatTextSearch() {
    WriteIndexModule(db);
    WriteUserModule(db, "Ultra combo\r\n");
    db.settings.ViewTyp = 4;
  }
  // A start with view 4; when it finds no current index, the index is built as
  // the user would ask for it and the program starts again.
  std::vector<std::string> Search(const std::string& words, const std::string& language = "B") {
    db.settings.ViewTypSearch = words;
    db.settings.Language = language;
    db.Start();
    built = db.cycle->CheatTextIndexMissing;
    if (built) {
      EXPECT_EQ(db.Names(), Names{});
      std::vector<std::string> notes;
      EXPECT_TRUE(MakeCheatTextIndex(db.hm.machine, *db.cycle, notes));
      db.Start();
      EXPECT_FALSE(db.cycle->CheatTextIndexMissing);
    }
    return db.Names();
  }
  std::string IndexPath() const { return db.work.file("index.txi"); }

  using Names = std::vector<std::string>;
  Database db;
  bool built = false;  // the last search had to build the index
};

using Names = std::vector<std::string>;

TEST_F(CheatTextSearch, ListsTheGamesWhoseCheatsHoldEveryWord) {
  struct Case {
    std::string words, language;
    Names games;
  };
  const std::vector<Case> cases = {
      {"level select", "B", {"Alpha", "Bravo"}},  // a title; a text
      {"\"level select\"", "B", {"Alpha"}},       // a phrase keeps its order
      {"\"select the\" level", "B", {"Bravo"}},
      {"LEVEL", "B", {"Alpha", "Bravo", "Foxtrot"}},
      {"nothing level", "B", {"Alpha"}},  // title and text of one cheat
      {"nothing warp", "B", {}},          // words of two cheats
      {"ammo guns", "E", {"Bravo"}},      // a description
      {"munition", "E", {}},              // the German description
      {"munition", "G", {"Bravo"}},
      {"fuss", "B", {"Bravo"}},  // sharp s spelt out
      {"FU\xE1", "B", {"Bravo"}},
      {"waehle", "G", {"Bravo"}},  // umlaut spelt out
      {"w\x84hle", "B", {"Bravo"}},
      {"fuss", "E", {}},                 // in the German section only
      {"debug menu", "E", {"Charlie"}},  // a packed text
      {"debugmen\x81", "E", {}},
      {"golf", "E", {"Golf"}},  // its title, but not the text
      {"menu hold golf", "E", {}},
      {"warp", "B", {"Delta"}},
      {"zebra", "B", {}},        // the directory after the text
      {"ultra", "B", {"Echo"}},  // a user module
      {"geheim", "E", {}},       // a German cheat
      {"geheim", "G", {"Foxtrot"}},
      {"\"\"", "B", {}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Search(k.words, k.language), k.games) << k.words << " with Language " << k.language;
  }
}

// Section lines stand alone on a line, after any line end; a "~E" inside a line
// is words, and a phrase runs across a line end but not across a section line.
TEST_F(CheatTextSearch, SectionLinesSplitATextIntoLanguages) {
  WriteUserModule(db, "~e\r\nalpha\n~G\rbeta ~E gamma\r\n~X\r\ndelta\n\n~B\r\nepsilon\rzeta~M",
                  "B");
  const std::vector<std::tuple<std::string, std::string, Names>> cases = {
      {"alpha", "E", {"Echo"}},
      {"alpha", "G", {}},
      {"beta", "G", {"Echo"}},
      {"beta", "E", {}},
      {"gamma", "G", {"Echo"}},
      {"delta", "G", {"Echo"}},
      {"delta", "E", {}},
      {"epsilon", "E", {"Echo"}},
      {"\"alpha beta\"", "B", {}},
      {"\"beta e gamma x delta\"", "G", {"Echo"}},
      {"\"epsilon zeta m\"", "E", {"Echo"}},
  };
  for (const auto& [words, language, games] : cases)
    EXPECT_EQ(Search(words, language), games) << words << " with Language " << language;
}

// Cheats that hold a word once, a few times and many times, near together and
// far apart, one after another (with others between, so that the step to the
// next is two bytes long): the search steps over each cheat's places to the
// next, and a step too short or too long would misread every cheat after.
TEST_F(CheatTextSearch, CheatsThatHoldAWordManyTimesAreReadOneAfterAnother) {
  ModuleWriter w;
  std::vector<state::IndexRecordBytes> records;
  Names all;
  auto addGame = [&](const std::string& name, int repeats, int k) {
    const std::string member = "t" + std::to_string(k);
    std::string text = k % 2 ? "~G\r\n" : "~E\r\n";
    for (int n = 0; n < repeats; ++n) {
      text += "drop ";
      // From no filler word to 40: places one and two bytes long.
      for (int f = 0; f < (n * 7 + k) % 41; ++f) text += "filler ";
    }
    w.AddText(member, text + "mark" + std::to_string(k) + "\r\n");
    const int32_t list = w.AddCheatList({{"user1.zbm", member, "", "", "1", "0", "B", "", ""}});
    records.push_back(MakeEntryRecord({.name = name, .cheatListPosition = list, .cheats = 1}));
    all.push_back(name);
    for (int q = 0; q < 70; ++q) {
      const std::string quiet = member + "q" + std::to_string(q);
      w.AddText(quiet, "quiet\r\n");
      const int32_t other = w.AddCheatList({{"user1.zbm", quiet, "", "", "1", "0", "B", "", ""}});
      records.push_back(
          MakeEntryRecord({.name = "Quiet", .cheatListPosition = other, .cheats = 1}));
    }
  };
  const std::vector<int> repeats = {1, 3, 9, 40, 2, 17, 1, 64, 8};
  for (int k = 0; k < static_cast<int>(repeats.size()); ++k)
    addGame("Game" + std::to_string(k), repeats[static_cast<size_t>(k)], k);
  // Many more with eight places or more, each ending at another byte of a word.
  for (int k = 10; k < 40; ++k) addGame("Many" + std::to_string(k), 8 + (k * 13) % 37, k);
  w.AddIndex("index", records);
  w.WriteTo(db.data.file("user1.zbm"));

  const std::vector<std::tuple<std::string, std::string, Names>> cases = {
      {"drop", "B", all},
      {"drop mark7", "B", {"Game7"}},
      {"drop mark8", "E", {"Game8"}},
      {"drop mark8", "G", {}},
      {"drop mark39", "B", {"Many39"}},
      {"\"drop mark3\"", "B", {}},  // mark3 follows filler words
      {"\"drop mark0\"", "B", {"Game0"}},
      {"\"drop drop\" mark7", "B", {"Game7"}},
      {"\"drop drop\" mark8", "B", {}},
  };
  for (const auto& [words, language, games] : cases)
    EXPECT_EQ(Search(words, language), games) << words << " with Language " << language;
  const Names english = Search("drop", "E"), german = Search("drop", "G");
  EXPECT_EQ(english.size() + german.size(), all.size());
  EXPECT_EQ(english.front(), "Game0");
  EXPECT_EQ(german.front(), "Game1");

  // The cheat lists read in runs on several threads, each run's postings of a
  // word joined to the runs' before: the index is the one a single run makes.
  const std::string written = db.work.read("index.txi");
  for (const unsigned threads : {1u, 2u, 5u, 64u}) {
    auto contents =
        BuildCheatTextIndex(db.hm.machine, *db.cycle, db.data.file("index.zbm"), nullptr, threads);
    ASSERT_TRUE(contents);
    EXPECT_EQ(EncodeIndex(*contents), written) << threads << " threads";
  }
}

// A text is the member a lookup of the directory finds: the first of its name,
// a marked "\xE1news" standing for "news", whatever order the cheats name them in.
TEST_F(CheatTextSearch, CheatsTakeTheMemberTheDirectoryLookupFinds) {
  ModuleWriter w;
  const int32_t list = w.AddCheatList({{"user1.zbm", "dup", "", "One", "1", "0", "E", "", ""},
                                       {"user1.zbm", "news", "", "Two", "1", "0", "E", "", ""},
                                       {"user1.zbm", "later", "", "Three", "1", "0", "E", "", ""}});
  w.AddText("later", "kilo\r\n");
  w.AddText("\xE1news", "marked lima\r\n");
  w.AddText("news", "plain mike\r\n");
  w.AddText("dup", "first november\r\n");
  w.AddText("dup", "second oscar\r\n");
  w.AddIndex("index", {MakeEntryRecord({.name = "Echo", .cheatListPosition = list, .cheats = 3})});
  w.WriteTo(db.data.file("user1.zbm"));
  const std::vector<std::pair<std::string, Names>> cases = {
      {"lima", {"Echo"}}, {"mike", {}}, {"november", {"Echo"}}, {"oscar", {}}, {"kilo", {"Echo"}}};
  for (const auto& [words, games] : cases) EXPECT_EQ(Search(words), games) << words;

  // A user module without a directory has no members and no entries.
  db.data.write("user1.zbm", "not a module");
  EXPECT_EQ(Search("kilo"), Names{});
  EXPECT_EQ(Search("warp"), Names{"Delta"});
}

TEST_F(CheatTextSearch, IndexIsMadeOnceAndUsedWhileTheModulesAreUnchanged) {
  EXPECT_EQ(Search("ultra"), Names{"Echo"});
  EXPECT_TRUE(built);
  EXPECT_EQ(db.Line("Cheat text index:"), "Cheat text index:   OK");
  const std::string index = db.work.read("index.txi");
  // The texts are not in it, packed or stored.
  EXPECT_EQ(index.find("Debug menu"), std::string::npos);
  EXPECT_EQ(index.find("select the level"), std::string::npos);

  EXPECT_EQ(Search("combo"), Names{"Echo"});
  EXPECT_FALSE(built);

  WriteUserModule(db, "Mega combo\r\n");
  EXPECT_EQ(Search("mega"), Names{"Echo"});
  EXPECT_TRUE(built);
  EXPECT_EQ(Search("ultra"), Names{});
  EXPECT_FALSE(built);

  fs::remove(db.data.file("user1.zbm"));
  EXPECT_EQ(Search("mega"), Names{});
  EXPECT_TRUE(built);

  // Another database's index module of the same name, issue texts and size.
  const auto size = fs::file_size(db.data.file("index.zbm"));
  WriteIndexModule(db, "geheim lovel\r\n");
  ASSERT_EQ(fs::file_size(db.data.file("index.zbm")), size);
  EXPECT_EQ(Search("lovel"), Names{"Foxtrot"});
  EXPECT_TRUE(built);
}

TEST_F(CheatTextSearch, DamagedOrForeignIndexIsMadeAnew) {
  Search("warp");
  const std::string sound = db.work.read("index.txi");
  const uint64_t postings = static_cast<uint8_t>(sound[48]) | static_cast<uint8_t>(sound[49]) << 8;
  struct Damage {
    std::string what;
    std::string bytes;
  };
  std::string garbledPostings = sound;
  for (size_t k = postings; k < garbledPostings.size(); ++k) garbledPostings[k] ^= 0x5A;
  std::string garbledHeader = sound;
  garbledHeader[13] ^= 1;
  std::string garbledCheats = sound;
  garbledCheats[postings - 1] ^= 0x10;
  const std::vector<Damage> damages = {
      {"cut short", sound.substr(0, sound.size() / 2)},
      {"cut to its header", sound.substr(0, 20)},
      {"empty", ""},
      {"foreign", std::string(4096, 'x')},
      {"postings garbled", garbledPostings},
      {"header garbled", garbledHeader},
      {"grown", sound + "more"},
      {"word table garbled", garbledCheats},
  };
  for (const Damage& d : damages) {
    std::ofstream(IndexPath(), std::ios::binary | std::ios::trunc) << d.bytes;
    EXPECT_EQ(Search("warp"), Names{"Delta"}) << d.what;
    EXPECT_EQ(db.work.read("index.txi"), sound) << d.what;
  }

  // Any one byte changed anywhere: the index is refused, or the search reads
  // only sound parts and finds what the sound index finds.
  const std::string copy = db.work.write("copy.txi", sound);
  std::fstream file(copy, std::ios::binary | std::ios::in | std::ios::out);
  auto search = [&](const std::string& words) {
    file.flush();
    auto index = IndexReader::Open(test::HostDrives(), copy);
    return index ? SearchCheatTexts(*db.cycle, *index, words) : std::nullopt;
  };
  for (const std::string words : {"warp", "\"level select\" nothing"}) {
    const auto right = search(words);
    ASSERT_TRUE(right);
    for (size_t k = 0; k < sound.size(); ++k) {
      file.seekp(static_cast<std::streamoff>(k));
      file.put(static_cast<char>(sound[k] ^ (1 << (k % 8))));
      const auto found = search(words);
      if (found) {
        EXPECT_EQ(*found, *right) << "byte " << k << ", " << words;
      }
      file.seekp(static_cast<std::streamoff>(k));
      file.put(sound[k]);
    }
  }
}

TEST_F(CheatTextSearch, EscWhileTheIndexIsBuiltListsNothingAndLeavesNoIndex) {
  db.settings.ViewTypSearch = "warp";
  db.Start();
  ASSERT_TRUE(db.cycle->CheatTextIndexMissing);
  EXPECT_EQ(db.Line("Cheat text index:"), "Cheat text index:   Missing");
  EXPECT_EQ(db.Names(), Names{});
  db.hm.backend.Key(test::KeyBytes(console::key::kEsc));
  std::vector<std::string> notes;
  EXPECT_FALSE(MakeCheatTextIndex(db.hm.machine, *db.cycle, notes));
  EXPECT_TRUE(notes.empty());
  EXPECT_FALSE(fs::exists(IndexPath()));
  EXPECT_FALSE(fs::exists(db.work.file("~zub_txi.tmp")));
  EXPECT_EQ(Search("warp"), Names{"Delta"});
}

// Packed texts are read as the extractor gives them: of two archive files of
// one number the last, in each of the archive ciphers; a text whose CRC-32 does
// not match gives nothing.
TEST_F(CheatTextSearch, PackedTextsAreWhatTheExtractorGives) {
  using rar::CipherKind;
  for (const CipherKind cipher :
       {CipherKind::None, CipherKind::Aes, CipherKind::Rar20, CipherKind::Rar15}) {
    const std::string password = cipher == CipherKind::None ? "" : modules::ArchivePassword();
    ModuleWriter w(writer::WriteRarArchive({{.name = "7", .data = "early words\r\n"},
                                            {.name = "7", .data = "later words\r\n"},
                                            {.name = "8", .data = "spoiled words\r\n"}},
                                           password,
                                           cipher == CipherKind::None ? CipherKind::Aes : cipher));
    std::vector<state::IndexRecordBytes> records;
    for (const auto& [game, member, number] :
         {std::tuple{"Kilo", "p7", 7}, std::tuple{"Lima", "p8", 8}}) {
      const int32_t list =
          w.AddCheatList({{"user1.zbm", member, "", "Tip", "1", "0", "B", "", ""}});
      records.push_back(MakeEntryRecord({.name = game, .cheatListPosition = list, .cheats = 1}));
      w.AddPacked(member, number);
    }
    w.AddIndex("index", records);
    w.WriteTo(db.data.file("user1.zbm"));
    if (cipher == CipherKind::None) {
      // One byte of the third file's data changed: its CRC-32 no longer matches.
      std::string bytes = db.data.read("user1.zbm");
      const size_t at = bytes.find("spoiled");
      ASSERT_NE(at, std::string::npos);
      bytes[at] = 'x';
      db.data.write("user1.zbm", bytes);
    }
    EXPECT_EQ(Search("later"), Names{"Kilo"}) << rar::CipherName(cipher);
    EXPECT_EQ(Search("early"), Names{}) << rar::CipherName(cipher);
    const bool spoiled = cipher == CipherKind::None;
    EXPECT_EQ(Search(spoiled ? "xpoiled" : "spoiled"), spoiled ? Names{} : Names{"Lima"})
        << rar::CipherName(cipher);
  }
}

TEST_F(CheatTextSearch, MatchingCheatsAreMarkedInTheCheatList) {
  Search("level");
  state::Cycle& c = *db.cycle;
  ASSERT_EQ(state::EntryName(c, 1), "Bravo");
  const auto hits = CheatTextHitsOf(c, c.RecordBuffer[state::record::kStatus],
                                    state::RecordInt32(c.RecordBuffer, state::record::kPosition));
  EXPECT_EQ(hits, std::vector<int>{0});
  c.CheatTable[0] = {"index.zbm", "tips-b", "Tipps", "Tips", "1", "0", "E", "", "desc"};
  c.CheatTable[1] = {"index.zbm", "bin", "Datei", "File", "2", "0", "E", "", "desc"};
  const auto rows = BuildCheatRows(c, 2, 3, {0, 1});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line.substr(0, 16), "*Tips (E)      \xB3");
  EXPECT_EQ(rows[1].line.substr(0, 16), "BIN: *File (E) \xB3");
}

TEST(CheatWords, FoldCaseUmlautsAndSharpS) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"Fu\xE1", {"fuss"}},
      {"F\x9aSSE, \x8erger!", {"fuesse", "aerger"}},
      {"Caf\x90 LEVEL-2", {"caf\x82", "level", "2"}},
      {"  ", {}},
      {std::string(40, 'a'), {std::string(modules::kMaxWordBytes, 'a')}},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(modules::FoldedWords(text), words) << text;
}

TEST(CheatWords, SearchTermsAreWordsAndQuotedPhrases) {
  auto terms = [](const std::string& search) {
    std::vector<std::vector<std::string>> out;
    for (const auto& t : modules::ParseSearchTerms(search)) out.push_back(t.words);
    return out;
  };
  using Terms = std::vector<std::vector<std::string>>;
  EXPECT_EQ(terms("level \"Debug  Menu\" F-Zero"),
            (Terms{{"level"}, {"debug", "menu"}, {"f", "zero"}}));
  EXPECT_EQ(terms("\"open phrase"), (Terms{{"open", "phrase"}}));
  EXPECT_EQ(terms("!!! \"\" -"), Terms{});
}

TEST(CheatWords, FirstSpellingInTheTextIsTheViewersSearch) {
  test::TempDir dir;
  const std::string file =
      dir.write("text.txt", "Heading\r\nDie FUSSE und der Fu\xE1\r\nlevel select\r\n");
  const platform::DriveMap drives;
  EXPECT_EQ(modules::FirstSpellingInFile(drives, file, modules::ParseSearchTerms("fu\xE1")),
            "fu\xE1");
  EXPECT_EQ(
      modules::FirstSpellingInFile(drives, file, modules::ParseSearchTerms("select level fusse")),
      "fusse");
  EXPECT_EQ(
      modules::FirstSpellingInFile(drives, file, modules::ParseSearchTerms("\"level select\"")),
      "level select");
  EXPECT_EQ(modules::FirstSpellingInFile(drives, file, modules::ParseSearchTerms("nowhere")), "");
}

}  // namespace
}  // namespace zub::database::testing

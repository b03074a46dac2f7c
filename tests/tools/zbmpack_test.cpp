// zbmpack on a small source tree: every module read back member by member with
// the program's own readers, the archive part read by independent tools, and the
// update archive, font and resource texts in place.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "console/resource_texts.h"
#include "database/member_text.h"
#include "database/platform_list.h"
#include "location/resource_loading.h"
#include "modules/archive_password.h"
#include "modules/module_file.h"
#include "platform/files.h"
#include "rar/extractor.h"
#include "state/index_record.h"
#include "tools/pack_helpers.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

// One byte pattern per font row, so that a moved or cut font shows.
std::string FontBytes() {
  // The factor 7 is odd, so the values repeat only after 256 bytes: 3, 10, 17 and so on, with byte
  // 37 wrapping from 262 to 6. A shift by fewer than 256 bytes therefore changes every byte.
  std::string font(3072, '\0');
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7 + 3);
  return font;
}

// The tests below compare against texts, counts and names that come from this tree, so an edit
// here usually needs an edit there. It mixes CRLF and LF sources on purpose of coverage: the
// members read back have CRLF either way.
void WriteSourceTree(const test::TempDir& d) {
  d.write("src/systems.txt",
          "# platforms\n=== PC\nen: PC (DOS)\nde: PC (DOS)\nindex: index.zbm\n\n"
          "=== N64\nen: Nintendo 64\nde: Nintendo 64\nindex: n64.zbm\n");
  // The date and issue lines come back as the members [CompDate], [IssueE], [IssueG], [ShortE] and
  // [ShortG].
  d.write("src/pc/module.txt",
          "kind: index\nfile: index.zbm\ndate: 1998-11-20 14:30\ncompdate: 20.11.1998\n"
          "issue-en: Issue 11/98\nissue-de: Ausgabe 11/98\nshort-en: 11/98\nshort-de: 11/98\n");
  // Six cheats, each with another type. In the text of the first, the blank lines after --- and
  // before the next heading are dropped, and \=== is an escaped line that comes out as === instead
  // of starting a new cheat.
  d.write("src/pc/games/doom2.game",
          "# comment\r\nname: Doom II\r\nlanguage: both\r\nnew: yes\r\n\r\n"
          "=== god\r\ntype: text\r\nlanguage: M\r\ntitle-en: God mode\r\ntitle-de: Gott-Modus\r\n"
          "desc-en: All keys\r\ndesc-de: Alle Schlüssel\r\nupdated: 2\r\n---\r\n\r\n"
          "~E\r\nType IDDQD.\r\n~G\r\nIDDQD eintippen.\r\n\\===\r\n\r\n"
          "=== saves\r\ntype: binary\r\ntitle: Saves\r\nfolder: doomsav\r\n"
          "=== web\r\ntype: html\r\nlanguage: E\r\ntitle: Guide\r\nfolder: doomweb\r\n"
          "=== link\r\ntype: link\r\ntitle: Site\r\nurl: http://example.com/doom2/\r\n"
          "=== credits\r\ntype: scroll\r\nlanguage: none\r\ntitle: Credits\r\n---\r\nRoll.\r\n"
          "=== elsewhere\r\ntype: 5\r\ntitle: On CD\r\nmodule: cdrom\r\ndata: doomcd\r\n");
  // The line "packed: no" keeps this text in the module itself rather than in the archive part,
  // and "member:" gives it a name of its own in place of a numbered one such as t1.
  d.write("src/pc/games/b/special.game",
          "name: !Spiel\nlanguage: german\nnew: 7\n=== x\ntype: note\ntitle: Notiz\n"
          "member: Plain-Note\npacked: no\n---\nGespeichert.\n");
  // The explicit length 9 keeps the zero byte in the middle and the four letters after it.
  d.write("src/pc/files/doomsav/SAVE0.DSG", std::string("save\0game", 9));
  d.write("src/pc/files/doomweb/INDEX.HTM", "<html></html>");
  d.write("src/n64/module.txt", "kind: user\nfile: usern64.zbm\nsystem: N64\n");
  d.write("src/n64/mario.game",
          "name: Mario 64\nlanguage: english\n=== a\ntype: text\n"
          "title: Lives\n---\nPress L.\n");
  d.write("src/news/module.txt", "kind: news\nfile: news.zbm\n");
  d.write("src/news/menu.txt", "~E\nWelcome|welcome\n~G\nWillkommen|willkommen\n");
  d.write("src/news/texts/welcome.txt", "Hello.\n");
  d.write("src/news/texts/willkommen.txt", "Grüß dich.\n");
  d.write("src/patch/module.txt", "kind: patchlist\nfile: patchlst.zbm\n");
  d.write("src/patch/patchlst.txt", "Patches\nSound fix|Doom II|1.9|1 MB\n");
  d.write("src/res/module.txt", "kind: resources\nfile: zub98dos.zbm\n");
  // Text 30 has no German line and text 2 is absent altogether; the resource test relies on both
  // to see the fallbacks.
  d.write("src/res/texts.txt",
          "=== 30\nen: \"BIN: \"\n=== 1\nen: Press a key\nde: Taste\n"
          "note: footer\n");
  // A folder with update.txt becomes an archive: the module below it goes into upd1198.zbu and
  // does not appear in the output folder.
  d.write("src/upd/update.txt", "file: upd1198.zbu\ndate: 1998-12-01\n");
  d.write("src/upd/psx/module.txt", "kind: user\nfile: userpsx.zbm\nsystem: PSX\n");
  d.write("src/upd/psx/g.game",
          "name: Tekken\nlanguage: both\n=== a\ntype: text\ntitle: T\n"
          "---\nX\n");
  d.write("font.fnt", FontBytes());
}

// Packs the tree once for the whole suite and lets the tests read the result. The folder is
// shared, so a test that writes uses a subfolder of its own, such as work, alone or again, and
// leaves out and upd as they were. The machine and the cycle are new for each test.
class ZbmpackTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new test::TempDir;
    WriteSourceTree(*dir);
    // Modules and update archives go to different folders, so that each can be checked for what
    // must not be in it.
    packed = new test::CommandResult(
        test::RunZbmpack(dir->file("src") + " -o " + dir->file("out") + " --update-out " +
                         dir->file("upd") + " --font " + dir->file("font.fnt") + " --quiet"));
  }
  static void TearDownTestSuite() {
    delete packed;
    delete dir;
  }
  // The exit status is checked here rather than during the suite's set-up, so that after a failed
  // run each test stops with zbmpack's output before its body looks for modules.
  void SetUp() override { ASSERT_EQ(packed->status, 0) << packed->output; }

  std::string Module(const std::string& name) const { return dir->file("out/" + name); }
  // What comes back depends on the kind of member. For an index the result is the number of its
  // first record and size the count of records; for a stored text they are the byte offset and the
  // length; for a packed text the result is -2 and size holds the number that names the file in
  // the archive part. Size starts at -1, so a value left over from an earlier lookup cannot pass.
  int32_t Lookup(const std::string& module, std::string member, int32_t& size) {
    size = -1;
    return modules::LookupMember(hm.machine, cycle, Module(module), member, size);
  }
  std::string FirstLine(const std::string& module, const std::string& member) {
    // The placeholder keeps a missing member apart from one whose first line is empty.
    return database::MemberFirstLine(hm.machine, cycle, Module(module), member).value_or("<none>");
  }
  // The program's own extractor with the command line the viewer uses.
  std::string ExtractText(const std::string& module, int32_t number, const std::string& password,
                          int* code) {
    fs::path work = dir->path() / "work";
    fs::create_directories(work);
    // An earlier extraction may have left a file with this number; without the removal a failed
    // run would hand back the old text.
    fs::remove(work / std::to_string(number));
    *code = rar::RunExtractor(
        test::HostDrives(),
        {"e", Module(module), std::to_string(number), "-o+", work.string(), "-kb", "-p" + password},
        [](std::string_view) {});
    // An empty string means that no file was written; callers look at *code to learn why.
    return fs::exists(work / std::to_string(number)) ? dir->read("work/" + std::to_string(number))
                                                     : "";
  }

  // Static because the suite's set-up and tear-down run without a test object. Both pointers are
  // null outside that span.
  static test::TempDir* dir;
  static test::CommandResult* packed;
  test::HeadlessMachine hm;
  state::Cycle cycle;
};

test::TempDir* ZbmpackTree::dir = nullptr;
test::CommandResult* ZbmpackTree::packed = nullptr;

// Follows the path the program takes: from the member index to the records, from each record to a
// position, and from there to the cheat rows.
TEST_F(ZbmpackTree, IndexModuleReadsBackThroughTheProgramsLookups) {
  EXPECT_EQ(FirstLine("index.zbm", "[CompDate]"), "20.11.1998");
  EXPECT_EQ(FirstLine("index.zbm", "[IssueE]"), "Issue 11/98");
  EXPECT_EQ(FirstLine("index.zbm", "[IssueG]"), "Ausgabe 11/98");
  EXPECT_EQ(FirstLine("index.zbm", "[ShortE]"), "11/98");
  EXPECT_EQ(FirstLine("index.zbm", "[ShortG]"), "11/98");

  int32_t count = 0;
  int32_t first = Lookup("index.zbm", "index", count);
  ASSERT_GT(first, 0);
  // One record for each .game file below src/pc, in subfolders too.
  ASSERT_EQ(count, 2);
  auto file =
      platform::File::Open(test::HostDrives(), Module("index.zbm"), platform::OpenMode::ReadBinary);
  ASSERT_TRUE(file);
  struct Entry {
    const char* name;
    int status, language, cheats;
  };
  // Status 7 is the number given in "new: 7", while "new: yes" gives 1. Language is 1 for german
  // and 3 for both. The file b/special.game sorts before doom2.game, which puts !Spiel first.
  const Entry expected[] = {{"!Spiel", 7, 1, 1}, {"Doom II", 1, 3, 6}};  // files in byte order
  std::vector<int32_t> positions;
  for (int k = 0; k < 2; ++k) {
    state::IndexRecordBytes r{};
    // first counts records of 72 bytes, not bytes: if it were 10, the two records would be read at
    // 720 and 792. The LL suffix makes the product 64 bits wide.
    ASSERT_EQ(file->ReadAt(72LL * (first + k), r.data(), r.size()), r.size());
    SCOPED_TRACE(expected[k].name);
    EXPECT_EQ(r[state::record::kInUse], 1);
    EXPECT_EQ(state::RecordName(r), expected[k].name);
    EXPECT_EQ(r[state::record::kStatus], expected[k].status);
    EXPECT_EQ(r[state::record::kLanguage], expected[k].language);
    EXPECT_EQ(state::RecordInt16(r, state::record::kCount), expected[k].cheats);
    // Collected in index order, so positions[0] belongs to !Spiel and positions[1] to Doom II.
    positions.push_back(state::RecordInt32(r, state::record::kPosition));
  }

  int n = 6;
  modules::ReadCheatList(hm.machine, cycle, Module("index.zbm"), positions[1], n);
  ASSERT_EQ(n, 6);
  using Row = state::CheatRow;
  // The German title and description stand before the English ones, and a plain "title:" fills
  // both. Only the text and the scroll cheat take numbered names, t1 and t2; the others carry
  // their folder, address or data name. An entry without a language line gets B from "language:
  // both", whereas "language: none" leaves the field empty.
  const Row rows[] = {
      {"index.zbm", "t1", "Gott-Modus", "God mode", "1", "2", "M", "Alle Schl\x81ssel", "All keys"},
      {"index.zbm", "doomsav", "Saves", "Saves", "2", "0", "B", "", ""},
      {"index.zbm", "doomweb", "Guide", "Guide", "3", "0", "E", "", ""},
      {"index.zbm", "http://example.com/doom2/", "Site", "Site", "4", "0", "B", "", ""},
      {"index.zbm", "t2", "Credits", "Credits", "6", "0", "", "", ""},
      {"cdrom", "doomcd", "On CD", "On CD", "5", "0", "B", "", ""},
  };
  for (int k = 0; k < 6; ++k) EXPECT_EQ(cycle.CheatTable[static_cast<size_t>(k)], rows[k]) << k;

  // Reads the other list into the same table, so row 0 now holds the note instead of the God mode
  // row.
  n = 1;
  modules::ReadCheatList(hm.machine, cycle, Module("index.zbm"), positions[0], n);
  EXPECT_EQ(cycle.CheatTable[0].dataName, "Plain-Note");
  EXPECT_EQ(cycle.CheatTable[0].language, "G");  // from the entry's language
}

// Covers both ways a text can be held: packed, where the lookup only leads to a file number, and
// stored, where it leads straight to the bytes.
TEST_F(ZbmpackTree, TextCheatsArePackedUnderThePasswordAndStoredOnesAreInPlace) {
  int32_t number = 0;
  // Asked for in capitals although the member is t1, as names are found without regard to case.
  ASSERT_EQ(Lookup("index.zbm", "T1", number), -2);
  int code = -1;
  EXPECT_EQ(ExtractText("index.zbm", number, modules::ArchivePassword(), &code),
            "~E\r\nType IDDQD.\r\n~G\r\nIDDQD eintippen.\r\n===\r\n");
  EXPECT_EQ(code, rar::kExitExtracted);
  // A wrong password is not noticed as such; it shows in the checksum of what was decrypted. The
  // returned text is ignored for that reason, and only the code counts.
  ExtractText("index.zbm", number, "wrong-password!!", &code);
  EXPECT_EQ(code, rar::kExitCrc);

  ASSERT_EQ(Lookup("index.zbm", "t2", number), -2);
  EXPECT_EQ(ExtractText("index.zbm", number, modules::ArchivePassword(), &code), "Roll.\r\n");

  int32_t size = 0;
  int32_t at = Lookup("index.zbm", "plain-note", size);
  ASSERT_GT(at, 0);
  auto bytes = platform::ReadWholeFile(test::HostDrives(), Module("index.zbm"));
  ASSERT_TRUE(bytes);
  // The 12 characters of the source line are followed by CR and LF, so the member is 14 bytes long
  // although the source had a bare LF.
  EXPECT_EQ(bytes->substr(static_cast<size_t>(at), static_cast<size_t>(size)), "Gespeichert.\r\n");
}

// Uses readers that share no code with the writer, so that a mistake made alike in our writer and
// our extractor would still show.
TEST_F(ZbmpackTree, IndependentReadersListTheArchivePartAndTheEngineExtractsIt) {
  auto listed = test::RunHost("lsar -l " + Module("index.zbm"));
  ASSERT_EQ(listed.status, 0) << listed.output;
  // The blank before and the line end after 1 and 2 make these match a whole file name, not a
  // digit inside a size or a date.
  for (const char* name : {"doomsav/SAVE0.DSG", "doomweb/INDEX.HTM", " 1\n", " 2\n"}) {
    EXPECT_NE(listed.output.find(name), std::string::npos) << name << " in\n" << listed.output;
  }
  // The text files are encrypted (flag E), the folder files are not.
  EXPECT_NE(listed.output.find("---E-"), std::string::npos) << listed.output;
  // No password is given here, so getting the content back shows that the folder files are not
  // encrypted.
  auto plain = test::RunHost("bsdtar -xOf " + Module("index.zbm") + " doomweb/INDEX.HTM");
  EXPECT_EQ(plain.output, "<html></html>");

  std::string engine = test::RealRarEngine();
  // Stands after the lsar and bsdtar checks, so those still run where the engine cannot be
  // installed.
  if (engine.empty()) GTEST_SKIP() << test::kNoNodeUnrar;
  int status = -1;
  auto files = test::ExtractWithRealEngine(*dir, engine, Module("index.zbm"),
                                           modules::ArchivePassword(), &status);
  EXPECT_EQ(status, 0);
  const std::map<std::string, std::string> expected = {
      {"1", "~E\r\nType IDDQD.\r\n~G\r\nIDDQD eintippen.\r\n===\r\n"},
      {"2", "Roll.\r\n"},
      {"doomsav/SAVE0.DSG", std::string("save\0game", 9)},
      {"doomweb/INDEX.HTM", "<html></html>"}};
  // Compares the whole map, so a file too many fails as well. The stored note has to be absent,
  // since it is not in the archive part.
  EXPECT_EQ(files, expected);
}

// The archive part in each cipher, as the real engine and our extractor read it.
TEST(ZbmpackCipher, EachCipherIsReadByTheRealEngineAndOurExtractor) {
  // Looked up once for all ciphers. This test packs its own trees because the shared one was built
  // without a cipher option.
  const std::string engine = test::RealRarEngine();
  // The number is the compression version that lsar has to report for the cipher, which shows that
  // the option really changed the archive.
  const std::pair<const char*, int> ciphers[] = {{"aes", 29}, {"rar20", 20}, {"rar15", 15}};
  for (const auto& [cipher, version] : ciphers) {
    SCOPED_TRACE(cipher);
    test::TempDir dir;
    WriteSourceTree(dir);
    auto run = test::RunZbmpack("--module " + dir.file("src/pc") + " -o " + dir.file("out") +
                                " --cipher " + cipher + " --quiet");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string module = dir.file("out/index.zbm");
    auto listed = test::RunHost("lsar -L " + module);
    EXPECT_NE(listed.output.find("RARCompressionVersion:          " + std::to_string(version)),
              std::string::npos)
        << listed.output;
    fs::create_directories(dir.path() / "work");
    int code = rar::RunExtractor(
        test::HostDrives(), {"e", module, "1", dir.file("work"), "-p" + modules::ArchivePassword()},
        [](std::string_view) {});
    EXPECT_EQ(code, rar::kExitExtracted);
    EXPECT_EQ(dir.read("work/1"), "~E\r\nType IDDQD.\r\n~G\r\nIDDQD eintippen.\r\n===\r\n");
    // Continues instead of skipping, so that without the engine the remaining ciphers are still
    // checked with lsar and our extractor.
    if (engine.empty()) continue;
    int status = -1;
    auto files =
        test::ExtractWithRealEngine(dir, engine, module, modules::ArchivePassword(), &status);
    EXPECT_EQ(status, 0);
    // A missing file makes the map return an empty string, which fails the comparison.
    EXPECT_EQ(files["2"], "Roll.\r\n");
  }
  EXPECT_EQ(test::RunZbmpack("src -o out --cipher des").status, 64);
}

TEST_F(ZbmpackTree, PlatformListIsReadByTheProgram) {
  // The loader names its modules without a folder, so the output folder has to be the current one.
  test::ScopedCwd cwd(dir->path() / "out");
  // Lower case on purpose of the check: the list says N64, and its index module is still found.
  cycle.Platform = "n64";
  database::LoadPlatformList(hm.machine, cycle);
  // n64.zbm is not built, so only PC stays; the current platform's index is still named.
  ASSERT_EQ(cycle.PlatformCount, 1);
  EXPECT_EQ(cycle.PlatformTable[0],
            (std::array<std::string, 4>{"PC", "PC (DOS)", "PC (DOS)", "index.zbm"}));
  EXPECT_EQ(cycle.IndexModuleName, "n64.zbm");
}

TEST_F(ZbmpackTree, UserNewsPatchAndResourceModules) {
  EXPECT_EQ(FirstLine("usern64.zbm", "[System]"), "N64");
  int32_t count = 0;
  EXPECT_GT(Lookup("usern64.zbm", "index", count), 0);
  EXPECT_EQ(count, 1);

  // Menu members carry the mark character; plain names find them.
  EXPECT_EQ(FirstLine("news.zbm", "menuindex"), "~E");
  int32_t number = 0;
  // Here the mark character is part of the name asked for, and the lookup accepts that form as
  // well as the plain one used above.
  ASSERT_EQ(Lookup("news.zbm", "\xE1willkommen", number), -2);
  int code = -1;
  // The UTF-8 source has been turned into the DOS character set, where ü is 81 and ß is E1.
  EXPECT_EQ(ExtractText("news.zbm", number, modules::ArchivePassword(), &code),
            "Gr\x81\xE1 dich.\r\n");
  EXPECT_EQ(FirstLine("patchlst.zbm", "\xE1index"), "Patches");

  // The resource module as the program loads it at start-up.
  test::ScopedCwd cwd(dir->path() / "out");
  fs::create_directories(dir->path() / "res-work");
  cycle.WorkDir = (dir->path() / "res-work").string() + "/";
  modules::InstallLookupMember(hm.machine, cycle);
  location::LoadResourceTexts(hm.machine, cycle);
  cycle.SLang = "E";
  EXPECT_EQ(console::ResourceText(cycle, 30, "default"), "BIN: ");
  EXPECT_EQ(console::ResourceText(cycle, 1, "default"), "Press a key");
  // Text 2 is not in the source, so the caller's default comes back.
  EXPECT_EQ(console::ResourceText(cycle, 2, "default"), "default");
  cycle.SLang = "G";
  // Text 30 has only an English line, which serves for German as well.
  EXPECT_EQ(console::ResourceText(cycle, 30, "default"), "BIN: ");
  EXPECT_EQ(console::ResourceText(cycle, 1, "default"), "Taste");
  location::SetupScreenFont(hm.machine, cycle);
  EXPECT_EQ(cycle.ScreenHeight, 33);
  EXPECT_EQ(std::string(hm.machine.screen.font.begin(), hm.machine.screen.font.end()), FontBytes());
  // Read like a user module of PC, it adds no entry.
  EXPECT_GT(Lookup("zub98dos.zbm", "index", count), 0);
  // The lookup helper resets count to -1 first, so this 0 was really written by the lookup: the
  // index exists but holds no records.
  EXPECT_EQ(count, 0);
}

// Packs the same module a second time by itself and compares bytes, which shows that going through
// the update archive changes nothing in it.
TEST_F(ZbmpackTree, UpdateArchiveHoldsTheModuleAsBuiltAlone) {
  auto listed = test::RunHost("lsar " + dir->file("upd/upd1198.zbu"));
  EXPECT_NE(listed.output.find("userpsx.zbm"), std::string::npos) << listed.output;
  EXPECT_FALSE(fs::exists(dir->path() / "out" / "userpsx.zbm"));
  auto alone = test::RunZbmpack("--module " + dir->file("src/upd/psx") + " -o " +
                                dir->file("alone") + " --quiet");
  ASSERT_EQ(alone.status, 0) << alone.output;
  auto inArchive = test::RunHost("bsdtar -xOf " + dir->file("upd/upd1198.zbu") + " userpsx.zbm");
  EXPECT_EQ(inArchive.output, dir->read("alone/userpsx.zbm"));
}

TEST_F(ZbmpackTree, SameSourcesGiveTheSameBytes) {
  // Here modules and update archive share one folder. That does no harm, because the loop walks
  // the first run's folder and only looks up the same names in this one.
  auto again =
      test::RunZbmpack(dir->file("src") + " -o " + dir->file("again") + " --update-out " +
                       dir->file("again") + " --font " + dir->file("font.fnt") + " --quiet");
  ASSERT_EQ(again.status, 0) << again.output;
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir->path() / "out")) {
    std::string name = e.path().filename().string();
    EXPECT_EQ(dir->read("out/" + name), dir->read("again/" + name)) << name;
    names.insert(name);
  }
  // Guards the loop above, which would pass on an empty folder. It also pins what is not built
  // there: no n64.zbm, which has no source folder, and no userpsx.zbm.
  EXPECT_EQ(names, (std::set<std::string>{"index.zbm", "news.zbm", "patchlst.zbm", "systems.zbm",
                                          "usern64.zbm", "zub98dos.zbm"}));
  EXPECT_EQ(dir->read("upd/upd1198.zbu"), dir->read("again/upd1198.zbu"));
}

TEST(ZbmpackClean, RemovesOnlyModuleFilesThisRunDidNotWrite) {
  test::TempDir d;
  d.write("src/m/module.txt", "kind: user\nfile: userme.zbm\n");
  d.write("src/m/g.game", "name: G\nlanguage: both\n=== a\ntype: link\nurl: u\n");
  // Three leftovers: a module and an update archive that this run does not write, which have to
  // go, and a file of another kind, which has to stay.
  d.write("out/userold.zbm", "stale");
  d.write("out/notes.txt", "mine");
  d.write("out/old.zbu", "stale archive");
  auto run = test::RunZbmpack(d.file("src") + " -o " + d.file("out") + " --clean --quiet");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(fs::exists(d.path() / "out" / "userme.zbm"));
  EXPECT_TRUE(fs::exists(d.path() / "out" / "notes.txt"));
  EXPECT_FALSE(fs::exists(d.path() / "out" / "userold.zbm"));
  EXPECT_FALSE(fs::exists(d.path() / "out" / "old.zbu"));
}

}  // namespace
}  // namespace zub

// Opening cheats from real modules: texts stored as they are and packed in the
// encrypted archive part, language sections, the heading, the whole-file text,
// folders extracted into OutDir, hyperlinks, the error boxes, and names from
// modules that try to make the command lines do more.
#include "modules/open_cheat.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "modules/archive_password.h"
#include "modules/packed_member.h"
#include "platform/buffered_file.h"
#include "platform/byte_codec.h"
#include "platform/crc32_table.h"
#include "shown_frames.h"
#include "state/index_record.h"
#include "support/key_bytes.h"
#include "support/restricted_child.h"
#include "support/test_support.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"

namespace zub::modules {
namespace {

namespace fs = std::filesystem;
namespace key = console::key;
using writer::ModuleWriter;
using writer::RarMember;

class OpenCheatTest : public ::testing::Test {
 protected:
  OpenCheatTest() : cwd_(data.path()) {
    c.WorkDir = platform::ToDosPath(test::HostDrives(), work.path()) + "\\";
    c.OutDir = platform::ToDosPath(test::HostDrives(), data.path() / "OUT") + "\\";
    // The game list's cache, holding one game.
    auto cache = platform::BufferedFile::Open(test::HostDrives(), work.file("index.tmp"), true);
    const auto record = writer::MakeEntryRecord({.name = "Doom II"});
    EXPECT_TRUE(cache->WriteAt(0, record.data(), record.size()));
    c.IndexCache = std::move(*cache);
    c.LastEntry = 0;
    backend.Watch(Scratch());
    console::SetColor(machine, 7, 1);
    console::ClearScreen(machine);
    console::Write(machine, "the game list");
  }

  std::string Scratch() const { return work.file("~zub_vw.tmp"); }
  std::string ScreenNow() const { return platform::ScreenText(machine.screen); }

  struct Outcome {
    std::string moduleFile, dataName, language;
  };
  Outcome Open(std::string moduleFile, std::string dataName, const std::string& type,
               std::string language = "E", int entry = 0, const std::string& title = "Tips",
               const std::string& description = "") {
    // Entry 0 is the game of the cache; -1 no game.
    const auto game = entry >= 0 ? std::optional(state::EntryName(c, entry)) : std::nullopt;
    OpenCheat(machine, c, moduleFile, dataName, type, title, description, language, game);
    return {moduleFile, dataName, language};
  }

  // Opens a text cheat, leaves the viewer with Esc and returns what it was given.
  std::string ViewerText(const std::string& moduleFile, const std::string& dataName,
                         const std::string& language = "E", int entry = -1,
                         const std::string& title = "Tips", const std::string& type = "1") {
    backend.Key(test::KeyBytes(key::kEsc));
    Open(moduleFile, dataName, type, language, entry, title);
    EXPECT_FALSE(fs::exists(Scratch())) << "the scratch file is deleted after viewing";
    return backend.Seen(Scratch());
  }

  std::vector<std::string> FilesIn(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      names.push_back(fs::relative(e.path(), dir).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir data, work, dir_tools;
  test::ShownFramesBackend backend;
  platform::Machine machine{backend};
  state::Cycle c;

 private:
  test::ScopedCwd cwd_;
};

const char* const kSections =
    "common \xEF\r\n"
    "~E\r\nenglish\r\n"
    "~G\r\ngerman\r\n"
    "~M\r\nshared\r\n"
    "~E \r\n"  // a blank after the marker makes it an ordinary line
    "after the blank marker\r\n"
    "~g\r\ngerman again\r\n"
    "~B\r\nend\r\n";

TEST_F(OpenCheatTest, LanguageSectionsOfAStoredMember) {
  ModuleWriter w;
  w.AddText("tips", kSections);
  w.WriteTo(data.file("game.zbm"));
  const std::string common = "common '\r\n";
  const std::string tail = "shared\r\n~E \r\nafter the blank marker\r\n";
  const std::string english = common + "english\r\n" + tail + "end\r\n";
  const std::string german = common + "german\r\n" + tail + "german again\r\nend\r\n";
  const std::string neither = common + tail + "end\r\n";
  struct Case {
    const char* language;
    const char* slang;
    const char* languageSetting;
    std::string expected;
    const char* languageAfter;
  };
  const Case cases[] = {
      {"E", "G", "G", english, "E"}, {"g", "E", "E", german, "g"},  // letters compare in upper case
      {"B", "G", "E", german, "G"},                                 // "B" is the interface language
      {"", "E", "G", german, "G"},   // no letter: the Language setting
      {"", "E", "B", neither, "B"},  // "B" setting: only the common lines
  };
  for (const Case& k : cases) {
    c.SLang = k.slang;
    c.Language = k.languageSetting;
    backend.Key(test::KeyBytes(key::kEsc));
    const Outcome out = Open("game", "TIPS ", "1", k.language, -1);
    EXPECT_EQ(backend.Seen(Scratch()), k.expected) << k.language << "/" << k.languageSetting;
    EXPECT_EQ(out.language, k.languageAfter);
    EXPECT_EQ(out.dataName, "tips");  // the lookup's lower-case form comes back
    EXPECT_EQ(out.moduleFile, "game.ZBM");
  }
}

TEST_F(OpenCheatTest, HeadingIsCentredAndUnderlined) {
  ModuleWriter w;
  w.AddText("tips", "text\r\n");
  w.WriteTo(data.file("game.zbm"));
  // "Doom II [" + title + "]": 14 to 17 characters, and one longer than the row.
  const std::pair<std::string, size_t> cases[] = {
      {"Tips", 32}, {"Tips1", 31}, {"Tips12", 31}, {"Tips123", 31}, {std::string(90, 't'), 0}};
  for (const auto& [title, indent] : cases) {
    const std::string heading = "Doom II [" + title + "]";
    const std::string pad(indent, ' ');
    EXPECT_EQ(
        ViewerText("game", "tips", "E", 0, title),
        pad + heading + "\r\n" + pad + std::string(heading.size(), '\xC4') + "\r\n\r\ntext\r\n")
        << heading.size();
  }
  // News texts (no game) have no heading.
  EXPECT_EQ(ViewerText("game", "tips", "E", -1), "text\r\n");
  // The viewer shows the file: the heading of 15 characters starts in column 32.
  ViewerText("game", "tips", "E", 0, "Tips1");
  EXPECT_TRUE(backend.Showed(std::string(31, ' ') + "Doom II [Tips1]"));
}

TEST_F(OpenCheatTest, ScrollingTextStartsWithTheSpeedHint) {
  ModuleWriter w;
  w.AddText("tips", "~E\r\nroll\r\n");
  w.WriteTo(data.file("game.zbm"));
  backend.Key("x");  // ends the scrolling at once
  Open("game", "tips", "6", "E", 0);
  EXPECT_EQ(backend.Seen(Scratch()), "Use + and - to adjust speed\r\n\r\nroll\r\n");
  EXPECT_FALSE(fs::exists(Scratch()));
  EXPECT_EQ(platform::ScreenRowText(machine.screen, 1).substr(0, 13), "the game list");
}

TEST_F(OpenCheatTest, EmptyDataNameShowsTheWholeFileUnchanged) {
  const std::string text = "~E\r\nraw \xEF line\r\n~G\r\nroh\r\n";
  data.write("readme.txt", text);
  EXPECT_EQ(ViewerText("readme.txt", "", "E", 0), text);
  // The same with a name holding a blank, which the command line quotes.
  data.write("read me.txt", text);
  EXPECT_EQ(ViewerText("read me.txt", "", "E", 0), text);
}

// A text cheat shown as a whole file that is empty opens the viewer on line 0,
// and the empty file is found and stays (an empty module counts as missing).
TEST_F(OpenCheatTest, AnEmptyWholeFileOpensTheViewerOnLineZero) {
  data.write("empty.txt", "");
  backend.Key(test::KeyBytes(key::kEsc));
  Open("empty.txt", "", "5", "E", 0);
  const std::string last = backend.frames.empty() ? ScreenNow() : backend.frames.back();
  EXPECT_TRUE(backend.Showed("MVIEW - ZUB98-DOS")) << last;
  EXPECT_TRUE(backend.Showed("Line: 0 ")) << last;
  EXPECT_FALSE(backend.Showed("not found"));
  EXPECT_TRUE(fs::exists(data.path() / "empty.txt"));
  EXPECT_FALSE(fs::exists(Scratch()));
  // A member name makes the file a module: an empty one is missing.
  backend.Key(" ");
  Open("empty.txt", "tips", "1", "E", 0);
  EXPECT_TRUE(backend.Showed("Module 'empty.txt' not found!"));
}

// A text with nothing in the wanted language still opens the viewer: empty rows
// and line 0.
TEST_F(OpenCheatTest, ATextWithNothingToShowOpensTheViewerOnLineZero) {
  ModuleWriter w;
  w.AddText("german", "~G\r\nnur deutsch\r\n");
  w.WriteTo(data.file("cheats.zbm"));
  backend.Key(test::KeyBytes(key::kEsc));
  Open("cheats.zbm", "german", "1", "E", -1);
  const std::string last = backend.frames.empty() ? ScreenNow() : backend.frames.back();
  EXPECT_TRUE(backend.Showed("MVIEW - ZUB98-DOS")) << last;
  EXPECT_TRUE(backend.Showed("Line: 0 ")) << last;
  EXPECT_FALSE(backend.Showed("No textfile found"));
  EXPECT_FALSE(fs::exists(Scratch()));
}

TEST_F(OpenCheatTest, PackedMemberIsUnpackedIntoWorkDirAndDeleted) {
  const std::string password = ArchivePassword();
  ModuleWriter w(writer::WriteRarArchive(
      {{.name = "37", .data = "~E\r\npacked text\r\n~G\r\ngepackt\r\n"}}, password));
  w.AddPacked("tips", 37);
  w.AddPacked("gone", 38);  // a number the archive does not hold
  w.WriteTo(data.file("game.zbm"));
  backend.Watch(work.file("37"));

  EXPECT_EQ(ViewerText("game", "tips", "E", -1), "packed text\r\n");
  EXPECT_EQ(backend.Seen(work.file("37")), "~E\r\npacked text\r\n~G\r\ngepackt\r\n");
  EXPECT_FALSE(fs::exists(work.file("37")));

  backend.Key("x");
  Open("game", "gone", "1");
  EXPECT_TRUE(backend.Showed("No textfile found"));
  // Only the game list cache and the entry index of the module's archive part stay.
  EXPECT_EQ(FilesIn(work.path()), (std::vector<std::string>{"game.rxi", "index.tmp"}));

  // The password is never on the screen nor left in a file.
  for (const std::string& frame : backend.frames) {
    EXPECT_EQ(frame.find(password), std::string::npos);
  }
}

// A stored text ends where the next member in the file starts, or where the
// directory starts.
TEST_F(OpenCheatTest, StoredMemberEndsAtTheNextMemberOrTheDirectory) {
  ModuleWriter w;
  w.AddText("first", "first text\r\n");
  w.AddText("tips", "tips text\r\n");
  w.AddText("last", "last line without end");
  w.WriteTo(data.file("game.zbm"));
  EXPECT_EQ(ViewerText("game", "first"), "first text\r\n");
  EXPECT_EQ(ViewerText("game", "tips"), "tips text\r\n");
  EXPECT_EQ(ViewerText("game", "last"), "last line without end\r\n");
}

TEST_F(OpenCheatTest, ErrorBoxes) {
  ModuleWriter w;
  w.AddText("tips", "text\r\n");
  w.AddEntry("beyond", 1'000'000, 0);  // a member past the end of the file
  w.AddEntry("negative", -5, 0);
  w.AddEntry("signed", -2, -1);  // a packed member with a negative number
  w.WriteTo(data.file("game.zbm"));
  struct Case {
    const char* module;
    const char* data;
    const char* type;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"nothere", "tips", "1", "*** ERROR ***", "Module 'nothere.ZBM' not found!"},
      {"", "tips", "1", "*** ERROR ***", "Module '' not found!"},
      {"nothere", "doomsav", "2", "*** ERROR ***", "Module 'nothere.ZBM' not found!"},
      {"game", "missing", "1", "*** BUG IN ZBM ***", "Cheat 'missing' of game 'Doom II'"},
      {"game", "negative", "5", "*** BUG IN ZBM ***", "Cheat 'negative'"},
      {"game", "signed", "1", "*** BUG IN ZBM ***", "Cheat 'signed'"},
      {"game", "beyond", "1", "*** ERROR ***", "No textfile found"},
      {"game", "tips", "9", "*** BUG IN ZBM ***", "Cheat of unnone type! 9"},
      {"game", "tips", "text", "*** BUG IN ZBM ***", "Cheat of unnone type! text"},
  };
  const std::string before = ScreenNow();
  for (const Case& k : cases) {
    backend.frames.clear();
    backend.Key("x");
    Open(k.module, k.data, k.type);
    EXPECT_TRUE(backend.Showed(k.title)) << k.text;
    EXPECT_TRUE(backend.Showed(k.text)) << k.text;
    EXPECT_EQ(ScreenNow(), before) << "the box is gone: " << k.text;
    EXPECT_TRUE(backend.ScriptDone()) << "one key closes the box: " << k.text;
  }
  EXPECT_FALSE(fs::exists(Scratch()));
}

// A text that does not fit into the work file (here past a file-size limit, as on
// a full disk) is named in an error box rather than shown in part.
TEST_F(OpenCheatTest, TextTheWorkFileCannotTakeIsNotShownInPart) {
  ModuleWriter w;
  w.AddText("tips", std::string(200000, 'x') + "\r\n");
  w.WriteTo(data.file("game.zbm"));
  const int status = test::RunWithFileSizeLimit(100000, [&] {
    backend.Key("x");
    Open("game", "tips", "1");
    if (!backend.Showed("*** ERROR ***") || !backend.Showed("could not be written")) return 1;
    if (backend.Showed("MVIEW")) return 2;
    return backend.ScriptDone() && !fs::exists(Scratch()) ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
}

TEST_F(OpenCheatTest, HyperlinkIsShownOnly) {
  backend.Key("x");
  const Outcome out =
      Open("", "http://www.example.com/doom2/", "4", "E", 0, "Publisher", "The maker's site");
  EXPECT_TRUE(backend.Showed("Doom II [Publisher]"));
  EXPECT_TRUE(backend.Showed("You can only view the link."));
  EXPECT_TRUE(backend.Showed("http://www.example.com/doom2/"));
  EXPECT_TRUE(backend.Showed("The maker's site"));
  EXPECT_EQ(out.dataName, "http://www.example.com/doom2/");
  EXPECT_EQ(platform::ScreenRowText(machine.screen, 1).substr(0, 13), "the game list");
}

std::string FolderModule() {
  ModuleWriter w(writer::WriteRarArchive({
      {.name = "doomsav", .isFolder = true},
      {.name = "doomsav\\a.sav", .data = "AAA"},
      {.name = "doomsav\\b.sav", .data = "BB"},
      {.name = "other\\c.txt", .data = "C"},
  }));
  return w.Build();
}

TEST_F(OpenCheatTest, FolderIsListedAndExtractedIntoOutDir) {
  data.write("game.zbm", FolderModule());
  const std::string before = ScreenNow();
  backend.Key(test::KeyBytes(key::kEnter)).Key("x");  // confirm, then leave the extractor's report
  Open("game", "doomsav", "2", "E", 0, "Saved games", "Before every boss");
  EXPECT_TRUE(backend.Showed("Doom II [Saved games]"));
  EXPECT_TRUE(backend.Showed("Target dir:  " + c.OutDir + "doomsav"));
  EXPECT_TRUE(backend.Showed("Description: Before every boss"));
  EXPECT_TRUE(backend.Showed(" Filename             │      Size │    Packed │ Date       │ Time"));
  EXPECT_TRUE(
      backend.Showed(" a.sav                │         3 │         3 │ 24-12-1999 │ 17:30:10"));
  EXPECT_TRUE(backend.Showed("Press Enter to extract or Esc to abort"));
  EXPECT_TRUE(backend.Showed("Press any key to return to ZUB98-DOS"));
  EXPECT_TRUE(backend.Showed("a.sav"));
  EXPECT_EQ(FilesIn(data.path() / "OUT"),
            (std::vector<std::string>{"doomsav", "doomsav/a.sav", "doomsav/b.sav"}));
  EXPECT_EQ(data.read("OUT/doomsav/a.sav"), "AAA");
  EXPECT_EQ(ScreenNow(), before);

  // Esc at the question extracts nothing.
  fs::remove_all(data.path() / "OUT");
  backend.Key(test::KeyBytes(key::kEsc));
  Open("game", "doomsav", "3");
  EXPECT_FALSE(fs::exists(data.path() / "OUT"));
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(OpenCheatTest, LongListingEndsWithTheCountOfTheRest) {
  std::vector<RarMember> files;
  for (int k = 0; k < 30; ++k)
    files.push_back({.name = "many\\f" + std::to_string(k) + ".dat", .data = "x"});
  data.write("game.zbm", ModuleWriter(writer::WriteRarArchive(files)).Build());
  backend.Key(test::KeyBytes(key::kEsc));
  Open("game", "many", "2");
  // 25 rows leave room for 12 files and the line that counts the other 18.
  EXPECT_TRUE(backend.Showed(" f11.dat "));
  EXPECT_FALSE(backend.Showed(" f12.dat "));
  EXPECT_TRUE(backend.Showed(" ... 18 more"));
  EXPECT_TRUE(backend.Showed("Press Enter to extract or Esc to abort"));
}

// A RAR archive of one file whose header declares `declared` unpacked bytes
// (the high half in the large-file field) and holds `data`, stored or marked
// as compressed (`method` 0x30 or 0x33).
std::string ArchiveDeclaring(const std::string& name, uint64_t declared, const std::string& data,
                             uint8_t method = 0x30) {
  auto le = [](uint64_t v, int n) {
    std::string out;
    platform::bytes::AppendLittle(out, v, n);
    return out;
  };
  std::string body = std::string("\x74", 1) + le(0x8100, 2) + le(32 + 8 + name.size(), 2) +
                     le(data.size(), 4) + le(declared & 0xFFFFFFFF, 4) + std::string(1, '\0') +
                     le(platform::Crc32(data), 4) + le(0x27985A25, 4) + std::string(1, '\x14') +
                     static_cast<char>(method) + le(name.size(), 2) + le(0x20, 4) + le(0, 4) +
                     le(declared >> 32, 4) + name;
  const std::string header = le(platform::Crc32(body) & 0xFFFF, 2) + body;
  return std::string("Rar!\x1A\x07\x00\xCF\x90\x73\x00\x00\x0D\x00", 14) + std::string(6, '\0') +
         header + data + std::string("\xC4\x3D\x7B\x00\x40\x07\x00", 7);
}

TEST_F(OpenCheatTest, ATextDeclaringMoreThanTheLimitIsNeverUnpacked) {
  // A stand-in for the host's unpacker that only leaves a sign that it ran.
  dir_tools.write("unar", "#!/bin/sh\ntouch \"" + dir_tools.file("ran") + "\"\nexit 1\n");
  fs::permissions(dir_tools.file("unar"), fs::perms::owner_all);
  test::ScopedEnv onlyThem("ZUB98_RAR_TOOLS", dir_tools.path().string());
  for (uint64_t declared : {kMaxPackedTextSize + 1, uint64_t{1} << 40}) {
    SCOPED_TRACE(declared);
    ModuleWriter w(ArchiveDeclaring("37", declared, "compressed?", 0x33));
    w.AddPacked("tips", 37);
    w.WriteTo(data.file("game.zbm"));
    backend.frames.clear();
    backend.Key("x");
    Open("game", "tips", "1");
    EXPECT_TRUE(backend.Showed("No textfile found"));
    EXPECT_FALSE(fs::exists(dir_tools.file("ran"))) << "the unpacker ran";
  }
  // At the limit the unpacker is asked.
  ModuleWriter w(ArchiveDeclaring("37", kMaxPackedTextSize, "compressed?", 0x33));
  w.AddPacked("tips", 37);
  w.WriteTo(data.file("game.zbm"));
  backend.Key("x");
  Open("game", "tips", "1");
  EXPECT_TRUE(fs::exists(dir_tools.file("ran")));
}

TEST_F(OpenCheatTest, FilesLargerThanTheFreeSpaceOfOutDirAreNotExtracted) {
  const uint64_t declared = uint64_t{1} << 60;
  data.write("game.zbm", ModuleWriter(ArchiveDeclaring("big\\a.bin", declared, "x")).Build());
  backend.Key(test::KeyBytes(key::kEnter)).Key("x");  // confirm, then close the box
  Open("game", "big", "2");
  EXPECT_TRUE(backend.Showed("Not enough free space in the target dir to extract this cheat."));
  EXPECT_TRUE(backend.Showed("Needed: " + std::to_string(declared) + " bytes"));
  EXPECT_TRUE(backend.Showed("Free:   "));
  EXPECT_FALSE(backend.Showed("Press any key to return to ZUB98-DOS"));
  EXPECT_FALSE(fs::exists(data.path() / "OUT"));
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(OpenCheatTest, HostileFolderNamesAreRefused) {
  data.write("game.zbm", FolderModule());
  const auto filesBefore = FilesIn(data.path());
  const char* const names[] = {"a\"b",     "doomsav>x", "doomsav|sort", "a&b",
                               "..",       ".",         "...",          "\\doomsav",
                               "/doomsav", "C:doomsav", "C:\\x",        "doom sav",
                               "*",        "doom?av",   "-ep",          "doomsav\\..\\..",
                               "",         "doomsav\t", ".ssh",         ".doomsav"};
  for (const char* name : names) {
    backend.frames.clear();
    backend.Key("x");
    Open("game", name, "2");
    EXPECT_TRUE(backend.Showed("*** BUG IN ZBM ***")) << name;
    EXPECT_FALSE(backend.Showed("Press Enter to extract")) << name;
    EXPECT_TRUE(backend.ScriptDone()) << name;
  }
  EXPECT_EQ(FilesIn(data.path()), filesBefore);
  EXPECT_EQ(FilesIn(work.path()), std::vector<std::string>{"index.tmp"});
}

TEST_F(OpenCheatTest, HostileModuleNamesAreRefused) {
  data.write("game.zbm", "text\r\n");
  data.write("my game.zbm", "text\r\n");
  data.write("sub/game.zbm", "text\r\n");
  const auto filesBefore = FilesIn(data.path());
  const char* const names[] = {"game.zbm>evil", "game.zbm\">evil", "game.zbm|sort",
                               "game.zbm&x",    "*.zbm",           "game.zb?"};
  for (const char* name : names) {
    backend.frames.clear();
    backend.Key("x");
    Open(name, "", "1");
    EXPECT_TRUE(backend.Showed("not found!")) << name;
  }
  // A module name reaches no file outside the search directories, however it
  // points there: up, down, from the root or through a drive.
  test::TempDir outside;
  outside.write("secret.txt", "not for the viewer\r\n");
  const std::string outsideName = outside.path().filename().string();
  const std::string absolute =
      platform::ToDosPath(test::HostDrives(), outside.path() / "secret.txt");
  const std::vector<std::string> escaping = {"..\\" + outsideName + "\\secret.txt",
                                             "../" + outsideName + "/secret.txt",
                                             absolute,
                                             absolute.substr(2),
                                             "C:" + absolute.substr(2),
                                             "sub\\game.zbm",
                                             "..",
                                             "."};
  for (const std::string& name : escaping) {
    backend.frames.clear();
    backend.Key("x");
    Open(name, "", "1");
    EXPECT_TRUE(backend.Showed("not found!")) << name;
    EXPECT_FALSE(backend.Showed("not for the viewer")) << name;
    EXPECT_EQ(backend.Seen(Scratch()), "") << name;
  }
  // Without long names nothing is quoted, so a blank would split the name.
  c.CommandLine = "-nolfn";
  backend.Key("x");
  Open("my game.zbm", "", "1");
  EXPECT_TRUE(backend.Showed("Module 'my game.zbm' not found!"));
  EXPECT_EQ(FilesIn(data.path()), filesBefore);
  EXPECT_EQ(FilesIn(work.path()), std::vector<std::string>{"index.tmp"});
}

}  // namespace
}  // namespace zub::modules

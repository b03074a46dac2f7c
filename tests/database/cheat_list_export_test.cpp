// F5 in a cheat list: the game's cheats written as a cheat file, the box that
// names it, in a database of its own and in one the import made.
#include <gtest/gtest.h>

#include "console/key_codes.h"
#include "database/cheat_list.h"
#include "database_fixture.h"
#include "modules/cht_cheat.h"
#include "platform/headless_backend.h"
#include "support/key_bytes.h"
#include "writer/module_writer.h"

namespace zub::database {
namespace {

namespace key = console::key;

using state::CheatRow;

// Builds a cheat row whose German and English title and description are the same and whose
// languages are "B", so no test result hangs on which language's field is read. The member must
// also be added to the module as a text, as WriteGame does from its list of pairs.
CheatRow TextCheat(const std::string& member, const std::string& title,
                   const std::string& description = "") {
  return {"index", member, title, title, "1", "0", "B", description, description};
}

class CheatListExportTest : public ::testing::Test {
 protected:
  // Writes a one-game index.zbm and starts the database on it. A second call in one test replaces
  // the module and starts again. It sets Language and Platform itself, but not SLang, so a test
  // may choose that beforehand.
  void WriteGame(const std::string& name, const std::vector<CheatRow>& cheats,
                 const std::vector<std::pair<std::string, std::string>>& texts) {
    writer::ModuleWriter w;
    // The cheat list goes in before the index because the game's record must carry the position it
    // got.
    const int32_t p = w.AddCheatList(cheats);
    for (const auto& [member, text] : texts) w.AddText(member, text);
    w.AddLines("[IssueE]", {"Issue 1"});
    w.AddIndex("index", {writer::MakeEntryRecord({.name = name,
                                                  .cheatListPosition = p,
                                                  .cheats = static_cast<int>(cheats.size())})});
    w.WriteTo(db.data.file("index.zbm"));
    db.settings.Language = "E";
    db.settings.Platform = "SNES";
    db.Start();
  }
  // F5, then the box stays on the screen until the keys run out.
  std::string PressF5(int entry = 0) {
    // The key is queued before the list opens. The list takes it, shows the box and asks for
    // another key; with none left the backend throws NoMoreInput, and the screen is read as it
    // stood then.
    db.hm.backend.Extended(-key::kF5);
    try {
      ShowCheatList(db.hm.machine, *db.cycle, entry, 3);
    } catch (const platform::NoMoreInput&) {
      return db.hm.Text();
    }
    // Reached only when the list returns by itself. The text matches none of the expected screen
    // parts, so a check on it fails and prints it.
    return "(the list ended)";
  }

  testing::Database db;
};

TEST_F(CheatListExportTest, TextCheatsGiveOnlyTheirDeviceCodesEachUnderItsHeading) {
  // The codes text has three code lines but gives two cheats: the two lines under "Infinite lives"
  // are joined with "+", and "7E0A1201" falls under "Start on stage 5". The "~E" line is no
  // heading, and 1234-5678 inside a sentence is no code. The tips text is the one counted as
  // without a code.
  WriteGame("Star Quest (USA)", {TextCheat("codes", "Codes"), TextCheat("tips", "Tips")},
            {{"codes",
              "~E\r\nInfinite lives\r\nC2A8-6D04\r\nDDA8-6D64\r\n\r\nStart on stage 5\r\n"
              "7E0A1201\r\nPress 1234-5678 twice\r\n"},
             {"tips", "Jump early.\r\n"}});
  const std::string screen = PressF5();
  EXPECT_NE(screen.find("Cheats written to:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("ZUB_OUT\\CHT\\Star Quest (USA).cht"), std::string::npos) << screen;
  EXPECT_NE(screen.find("2 codes found, 1 texts without a code"), std::string::npos) << screen;
  EXPECT_EQ(db.data.read("ZUB_OUT/CHT/Star Quest (USA).cht"),
            "cheats = 2\n"
            "\ncheat0_desc = \"Infinite lives\"\ncheat0_code = \"C2A8-6D04+DDA8-6D64\"\n"
            "cheat0_enable = false\n"
            "\ncheat1_desc = \"Start on stage 5\"\ncheat1_code = \"7E0A1201\"\n"
            "cheat1_enable = false\n");
}

TEST_F(CheatListExportTest, AnImportedGameGoesBackToItsSystemFolderAsItWasRead) {
  // The row ties SNES to the long system name, which becomes the extra folder under CHT in the
  // expected path.
  db.data.write("chtimport.lst",
                "Nintendo - Super Nintendo Entertainment System\tSNES\tSNES\tSNES\tsnes.zbm\tf\t1"
                "\t1\t1\t2\n");
  modules::ChtCheat memory;
  memory.description = {"Infinite ammo"};
  // A cheat with memory fields and no device code. Its fields are expected back in the order
  // address, memory_search_size, value, not as listed here.
  memory.memory = {{"address", "49152"}, {"value", "99"}, {"memory_search_size", "3"}};
  // Turns a cheat into the text lines an import stores, so the export has to read its own kind of
  // text back.
  auto text = [](const modules::ChtCheat& cheat) {
    std::string joined;
    for (const std::string& line : modules::ChtCheatText(cheat)) joined += line + "\r\n";
    return joined;
  };
  modules::ChtCheat codes;
  // Two description lines must come back with the line break between them. The row's description
  // has a space there and its title is shorter, so neither could give the expected text.
  codes.description = {"Start on stage 5", "(hold L)"};
  codes.codes = {"C2A8-6D04", "DDA8-6D64"};
  // Turns the box's messages German, while WriteGame still sets Language to "E".
  db.settings.SLang = "G";
  WriteGame("Moon Racer",
            {TextCheat("c1", "Start on stage", "Start on stage 5 (hold L)"),
             TextCheat("c2", "Infinite ammo", "Infinite ammo")},
            {{"c1", text(codes)}, {"c2", text(memory)}});
  const std::string screen = PressF5();
  const std::string file =
      "ZUB_OUT/CHT/Nintendo - Super Nintendo Entertainment System/Moon Racer.cht";
  EXPECT_NE(screen.find("Cheats geschrieben in:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("2 Cheats"), std::string::npos) << screen;
  EXPECT_EQ(
      db.data.read(file),
      "cheats = 2\n"
      "\ncheat0_desc = \"Start on stage 5\n(hold L)\"\ncheat0_code = \"C2A8-6D04+DDA8-6D64\"\n"
      "cheat0_enable = false\n"
      "\ncheat1_desc = \"Infinite ammo\"\ncheat1_address = \"49152\"\n"
      "cheat1_memory_search_size = \"3\"\ncheat1_value = \"99\"\ncheat1_enable = false\n");
}

TEST_F(CheatListExportTest, EveryPartOfASplitGameGoesIntoOneFile) {
  writer::ModuleWriter w;
  w.AddText("one", "First\r\n7E0A1201\r\n");
  w.AddText("two", "Second\r\n7E0A1202\r\n");
  // Each part has a cheat list of its own, so "cheats = 2" below shows that both were gathered,
  // whichever part F5 was pressed in.
  const int32_t first = w.AddCheatList({TextCheat("one", "One")});
  const int32_t second = w.AddCheatList({TextCheat("two", "Two")});
  w.AddLines("[IssueE]", {"Issue 1"});
  w.AddIndex(
      "index",
      {writer::MakeEntryRecord({.name = "Big (1/2)", .cheatListPosition = first, .cheats = 1}),
       writer::MakeEntryRecord({.name = "Big (2/2)", .cheatListPosition = second, .cheats = 1}),
       writer::MakeEntryRecord({.name = "Big (3/2)", .cheatListPosition = second, .cheats = 1})});
  w.WriteTo(db.data.file("index.zbm"));
  db.settings.Platform = "SNES";
  db.Start();
  const std::string screen = PressF5(1);  // from the second part
  EXPECT_NE(screen.find("ZUB_OUT\\CHT\\Big.cht"), std::string::npos) << screen;
  EXPECT_NE(db.data.read("ZUB_OUT/CHT/Big.cht").find("cheats = 2\n"), std::string::npos);
  EXPECT_NE(db.Line("┌").find("┤ Big (2/2) ├"), std::string::npos) << "the list stays the part's";
  // A name that only looks like a part is the game's own.
  PressF5(2);
  // Part 3 of 2 cannot exist, so the name is kept whole, with the slash turned into "_" for the
  // file name. The file holds this entry's one cheat, though the list is shared with "Big (2/2)".
  EXPECT_NE(db.data.read("ZUB_OUT/CHT/Big (3_2).cht").find("cheats = 1\n"), std::string::npos);
}

TEST_F(CheatListExportTest, NoCodesWritesNoFileAndAFailedWriteIsShown) {
  WriteGame("Tips Only", {TextCheat("tips", "Tips")}, {{"tips", "Jump early.\r\n"}});
  std::string screen = PressF5();
  EXPECT_NE(screen.find("No cheats found to write."), std::string::npos) << screen;
  EXPECT_NE(screen.find("0 codes found, 1 texts without a code"), std::string::npos) << screen;
  // Not even the folder is made when there is nothing to write. This check must come before the
  // second half, which creates the folder itself.
  EXPECT_FALSE(std::filesystem::exists(db.data.path() / "ZUB_OUT" / "CHT"));

  WriteGame("Star Quest", {TextCheat("codes", "Codes")}, {{"codes", "Lives\r\n7E0A1201\r\n"}});
  // A folder where the file should go: it cannot be replaced by the file.
  std::filesystem::create_directories(db.data.path() / "ZUB_OUT" / "CHT" / "Star Quest.cht");
  screen = PressF5();
  EXPECT_NE(screen.find("The cheat file could not be written:"), std::string::npos) << screen;
}

}  // namespace
}  // namespace zub::database

// The cheat list of a game: which cheats become rows in which language, the
// row and frame lines, and the list on the screen over a real index and cache.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_codes.h"
#include "database/cheat_list.h"
#include "database_fixture.h"
#include "platform/headless_backend.h"
#include "support/key_bytes.h"
#include "writer/module_writer.h"

namespace zub::database {
namespace {

namespace key = console::key;

using state::CheatRow;
using testing::Database;

CheatRow Cheat(const std::string& letter, const std::string& de, const std::string& en,
               const std::string& type = "1", const std::string& descDe = "",
               const std::string& descEn = "") {
  return {"game", "tips", de, en, type, "0", letter, descDe, descEn};
}

// The title column of a row without its padding.
std::string Title(const CheatListRow& row) {
  std::string t = row.line.substr(0, 15);
  return t.erase(t.find_last_not_of(' ') + 1);
}

class CheatRowsTest : public ::testing::Test {
 protected:
  std::vector<CheatListRow> Rows(const std::vector<CheatRow>& cheats, int mode = 3) {
    for (size_t k = 0; k < cheats.size(); ++k) c.CheatTable[k] = cheats[k];
    return BuildCheatRows(c, static_cast<int>(cheats.size()), mode);
  }
  std::vector<std::string> Titles(const std::vector<CheatRow>& cheats, int mode = 3) {
    std::vector<std::string> titles;
    for (const auto& row : Rows(cheats, mode)) titles.push_back(Title(row) + "/" + row.letter);
    return titles;
  }
  state::Cycle c;
};

TEST_F(CheatRowsTest, LanguagesDecideRowsMarksAndLetters) {
  const std::vector<CheatRow> cheats = {Cheat("E", "e-de", "e-en"), Cheat("G", "g-de", "g-en"),
                                        Cheat("", "n-de", "n-en"),  Cheat("X", "x-de", "x-en"),
                                        Cheat("B", "b-de", "b-en"), Cheat("Mixed", "m-de", "m-en")};
  struct Case {
    const char* language;
    const char* slang;
    int mode;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      // One language wanted: other letters are dropped, an "M" cheat is one row.
      {"E", "E", 3, {"e-en/", "b-en/", "m-en/"}},
      {"G", "G", 3, {"g-de/", "b-de/", "m-de/"}},
      {"G", "E", 3, {"g-en/", "b-en/", "m-en/"}},  // titles in the interface language
      // Both wanted: an "M" cheat gives two rows, English first; a "B" cheat opens
      // in the interface language, so its letter goes along.
      {"B",
       "E",
       3,
       {"e-en (E)/E", "g-en (G)/G", "n-en/", "x-en/", "b-en/B", "m-en (E)/E", "m-de (G)/G"}},
      // A German-only entry marks every row German unless the cheat says E or G.
      {"B",
       "E",
       1,
       {"e-en (E)/E", "g-en (G)/G", "n-en (G)/G", "x-en (G)/G", "b-en (G)/G", "m-en (G)/G",
        "m-de (G)/G"}},
      {"B",
       "G",
       2,
       {"e-de (E)/E", "g-de (G)/G", "n-de (E)/E", "x-de (E)/E", "b-de (E)/E", "m-en (E)/E",
        "m-de (E)/E"}},
  };
  for (const Case& k : cases) {
    c.Language = k.language;
    c.SLang = k.slang;
    EXPECT_EQ(Titles(cheats, k.mode), k.titles) << k.language << k.slang << k.mode;
  }
  c.Language = "E";
  EXPECT_EQ(Rows(cheats)[2].fields.language, "E") << "an M cheat takes the Language letter";
}

TEST_F(CheatRowsTest, TwoRowCheatKeepsTheSameFieldsInBothRows) {
  c.Language = "B";
  const auto rows = Rows({Cheat("M", "Gott", "God", "1", "Unverwundbar", "Invulnerable")});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line.substr(17, 12), "Invulnerable");
  EXPECT_EQ(rows[1].line.substr(17, 12), "Unverwundbar");
  EXPECT_EQ(rows[0].fields, rows[1].fields);
  EXPECT_EQ(rows[1].line.substr(62), rows[0].line.substr(62));
}

TEST_F(CheatRowsTest, LineLayoutFallbacksAndPrefixes) {
  c.Language = "E";
  const std::string longText(70, 'd');
  const auto rows = Rows({
      Cheat("E", "Nur deutsch", "", "1", "", "desc"),
      Cheat("E", "", "Saved games with a long title", "2", "Beschreibung", ""),
      Cheat("E", "", "Site", "4", "", longText),
      Cheat("E", "", "Web", "3", "", "x"),
  });
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].line, "Nur deutsch    \xB3 desc" + std::string(41, ' ') + "\xB3 game.ZBM");
  EXPECT_EQ(rows[0].fields.titleEnglish, "Nur deutsch");  // the title falls back and is kept
  EXPECT_EQ(rows[0].fields.descriptionGerman, "desc");
  EXPECT_EQ(rows[0].fields.module, "game.ZBM");
  EXPECT_EQ(Title(rows[1]), "BIN: Saved game");
  EXPECT_EQ(rows[1].line.substr(17, 12), "Beschreibung");
  EXPECT_EQ(rows[1].fields.descriptionEnglish, "Beschreibung");
  EXPECT_EQ(rows[2].line.substr(0, 17), "URL: Site      \xB3 ");
  EXPECT_EQ(rows[2].line.substr(58), "... \xB3 game.ZBM");
  EXPECT_EQ(Title(rows[3]), "HTM: Web");
}

TEST_F(CheatRowsTest, RowsAreBounded) {
  c.Language = "B";
  std::vector<CheatRow> cheats(101, Cheat("M", "de", "en"));
  EXPECT_EQ(Rows(cheats).size(), 101u);
  EXPECT_TRUE(Rows({}).empty());
}

TEST(CheatListFrameTest, NameCentredOnTheFrameLine) {
  auto run = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "\xC4";
    return s;
  };
  EXPECT_EQ(CheatListTopLine("Doom"),
            run(16) + "\xC2" + run(18) + "\xB4 Doom \xC3" + run(20) + "\xC2" + run(14));
  // Nine characters: a half goes to the even side, as for eight.
  EXPECT_EQ(CheatListTopLine("Doom2").substr(35, 9), "\xB4 Doom2 \xC3");
  EXPECT_EQ(CheatListTopLine("Doom II").substr(33, 11), "\xB4 Doom II \xC3");
  EXPECT_EQ(CheatListBottomLine("Select").substr(16, 1), "\xC1");
  EXPECT_EQ(CheatListTopLine(std::string(90, 'n')).size(), 78u);
}

class ShowCheatListTest : public ::testing::Test {
 protected:
  void WriteGame(const std::vector<CheatRow>& cheats) {
    writer::ModuleWriter w;
    const int32_t p = w.AddCheatList(cheats);
    w.AddText("tips", "~E\r\nPress Start.\r\n");
    w.AddLines("[IssueE]", {"Issue 1"});
    w.AddIndex("index", {writer::MakeEntryRecord({.name = "Doom II",
                                                  .cheatListPosition = p,
                                                  .cheats = static_cast<int>(cheats.size())})});
    w.WriteTo(db.data.file("index.zbm"));
    db.settings.Language = "E";
    db.Start();
  }
  // Runs the list with the scripted keys; the screen when they ran out.
  std::string Show(int entry = 0) {
    try {
      ShowCheatList(db.hm.machine, *db.cycle, entry, 3);
    } catch (const platform::NoMoreInput&) {
      return db.hm.Text();
    }
    return "(the list ended)";
  }
  int RowAttribute(int row) const { return console::CellAttribute(db.hm.machine, row, 2); }

  Database db;
};

TEST_F(ShowCheatListTest, ListsOpensAndComesBack) {
  WriteGame({Cheat("E", "", "Cheat codes", "1", "", "All codes"), Cheat("G", "Nur", "Only", "1"),
             Cheat("E", "", "Publisher", "4", "", "The maker"), Cheat("E", "", "Saves", "2")});
  // Down to the hyperlink (the German cheat is not listed), Enter opens it, a
  // key closes its box and the list shows again on that row.
  db.hm.backend.Extended(-key::kDown).Key(test::KeyBytes(key::kEnter)).Key("x");
  const std::string screen = Show();
  EXPECT_NE(db.Line("┌").find("┤ Doom II ├"), std::string::npos) << screen;
  EXPECT_NE(db.Line("│ Cheat codes").find("│ All codes"), std::string::npos);
  EXPECT_NE(db.Line("│ URL: Publisher").find("│ game.ZBM"), std::string::npos);
  EXPECT_NE(db.Line("└").find("┤ Select the cheat you want to view ├"), std::string::npos);
  EXPECT_EQ(screen.find("Only"), std::string::npos);
  EXPECT_EQ(console::CellChar(db.hm.machine, 8, 1), 0xDA) << "the box starts on row 8";
  EXPECT_EQ(RowAttribute(10), 0x70) << "the opened row stays selected";
  EXPECT_EQ(RowAttribute(9), 0x2E);
  EXPECT_EQ(screen.find("You can only view the link."), std::string::npos);
}

TEST_F(ShowCheatListTest, EscPutsBackTheScreenBelow) {
  WriteGame({Cheat("E", "", "Cheat codes")});
  console::Write(db.hm.machine, "the game list");
  const std::string before = db.hm.Text();
  db.hm.backend.Key(test::KeyBytes(key::kEsc));
  ShowCheatList(db.hm.machine, *db.cycle, 0, 3);
  EXPECT_EQ(db.hm.Text(), before);
}

TEST_F(ShowCheatListTest, UserEntryReadsItsOwnModule) {
  writer::ModuleWriter user;
  const int32_t p = user.AddCheatList({Cheat("E", "", "User tip")});
  user.AddIndex("index",
                {writer::MakeEntryRecord({.name = "Beta", .cheatListPosition = p, .cheats = 1})});
  user.WriteTo(db.data.file("user1.zbm"));
  WriteGame({Cheat("E", "", "Index tip")});
  ASSERT_EQ(db.Names(), (std::vector<std::string>{"Beta", "Doom II"}));
  Show(0);
  EXPECT_NE(db.Line("┌").find("┤ Beta ├"), std::string::npos);
  EXPECT_NE(db.Line("│ User tip").find("│ game.ZBM"), std::string::npos) << db.hm.Text();
}

TEST_F(ShowCheatListTest, BoxFitsTheScreen) {
  WriteGame(std::vector<CheatRow>(30, Cheat("E", "", "Tip")));
  Show();
  EXPECT_EQ(console::CellChar(db.hm.machine, 25, 1), 0xC0) << "the box ends on the last row";
  EXPECT_NE(platform::ScreenRowText(db.hm.machine.screen, 25).find("┴"), std::string::npos);
}

TEST_F(ShowCheatListTest, EmptyListAndEmptyGameList) {
  WriteGame({Cheat("G", "Nur", "Only")});
  db.hm.backend.Key(test::KeyBytes(key::kEnter));  // Enter on the empty list chooses nothing
  Show();
  EXPECT_EQ(console::CellChar(db.hm.machine, 8, 1), 0xDA);
  EXPECT_EQ(platform::ScreenRowText(db.hm.machine.screen, 9), "│" + std::string(78, ' ') + "│");

  // Enter on an empty game list: entry 0 of a cache without entries.
  db.cycle->LastEntry = -1;
  console::ClearScreen(db.hm.machine);
  ShowCheatList(db.hm.machine, *db.cycle, 0, 3);
  EXPECT_EQ(db.hm.Text().find_first_not_of("\n"), std::string::npos);
}

}  // namespace
}  // namespace zub::database

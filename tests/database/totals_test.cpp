// The totals of the database: counts by module, language, type and update mark,
// the table's layout, Esc during the scan and a missing index module.
#include "database/totals.h"

#include <gtest/gtest.h>

#include <sstream>

#include "console/box.h"
#include "console/console.h"
#include "console/resource_records.h"
#include "database/totals_table.h"
#include "location/resource_loading.h"
#include "modules/module_file.h"
#include "modules/text_viewer.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "support/dir_fixtures.h"
#include "support/key_bytes.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub::database {
namespace {

using state::CheatRow;

// Only the module, type, update mark and language differ between the tests, because the totals are
// counted by these. The order of the parameters is not the order in the row: the type is field 4,
// the update mark 5 and the language 6, counted from 0.
CheatRow Cheat(std::string module, std::string type, std::string updated, std::string language) {
  return {std::move(module),   "data", "Titel", "Title", std::move(type), std::move(updated),
          std::move(language), "",     ""};
}

// Each test writes an index module to the data directory, runs the count on it and reads the
// finished table back from the work directory as text.
class TotalsTest : public ::testing::Test, protected test::DataAndWorkDirs {
 protected:
  // An index module whose entries have these cheat lists.
  void WriteIndex(const std::vector<std::vector<CheatRow>>& games) {
    writer::ModuleWriter w;
    std::vector<state::IndexRecordBytes> records;
    for (size_t k = 0; k < games.size(); ++k) {
      // A game without cheats gets no list of its own: its record holds position 2 and a cheat
      // count of 0.
      const int32_t position = games[k].empty() ? 2 : w.AddCheatList(games[k]);
      // The name must not be empty, since the scan stops at the first unnamed record.
      records.push_back(writer::MakeEntryRecord({.name = "Game " + std::to_string(k),
                                                 .cheatListPosition = position,
                                                 .cheats = static_cast<int>(games[k].size())}));
    }
    // The index goes in last because its records hold the positions that AddCheatList returned.
    w.AddIndex("index", records);
    w.WriteTo(data.file("index.zbm"));
  }

  std::string Table() { return work.read("table.txt"); }
};

TEST_F(TotalsTest, CountsByModuleLanguageTypeAndUpdateMark) {
  data.write("data1.zbm", "module");
  data.write("zeta.zbm", "module");
  // "data1.zbm", "DATA1.ZBM " and " data1.zbm" share one row, so case and outer blanks do not
  // matter. "B", "M" and an empty language count as both German and English but once in the total.
  // Types 6 and 9 raise no type column, and the marks "-1" and "" do not count as updated while
  // "1" and "2" do. Available is Total without the missing module: 7 - 1 = 6.
  WriteIndex({{Cheat("data1.zbm", "1", "0", "E"), Cheat("DATA1.ZBM ", "2", "1", "G"),
               Cheat("", "4", "0", "B"), Cheat("missing", "6", "2", "M"), Cheat("  ", "5", "", "")},
              {Cheat(" data1.zbm", "3", "0", "B"), Cheat("Zeta.zbm", "9", "-1", "E")}});
  ASSERT_TRUE(WriteTotals(hm.machine, c, "index.zbm", work.file("table.txt")));
  const std::string rule(80, '\xC4');
  // Module rows sorted by character code (capitals first), the blank module names
  // in "(Bad links)", which counts as installed; the sum rows after the rule.
  EXPECT_EQ(Table(),
            " Filename    Inst'd German  English Total   Updated Texts   Archive HTML  Links\r\n" +
                rule + "\r\n" +
                " (Bad links)  Yes    2        2        2       0      1      0      0      1\r\n"
                " Zeta.zbm     Yes    0        1        1       0      0      0      0      0\r\n"
                " data1.zbm    Yes    2        2        3       1      1      1      1      0\r\n"
                " missing.ZBM  No     1        1        1       1      0      0      0      0\r\n" +
                rule + "\r\n" +
                " Available    -      4        5        6       1      2      1      1      1\r\n"
                " Total        -      5        6        7       2      2      1      1      1\r\n");
}

TEST_F(TotalsTest, LongNamesWrapAndUnsafeNamesAreNotLookedFor) {
  data.write("a-long-module-name.zbm", "module");
  // This file exists, so the "No" expected below comes from the directory in its name and not from
  // a missing file.
  const std::string elsewhere = work.write("elsewhere.zbm", "module");
  WriteIndex(
      {{Cheat("a-long-module-name.zbm", "1", "0", "B"), Cheat(elsewhere, "1", "0", "B")}, {}});
  ASSERT_TRUE(WriteTotals(hm.machine, c, "index.zbm", work.file("table.txt")));
  const std::string table = Table();
  // A name that reaches past column 15 puts the counters on a line of their own.
  EXPECT_NE(table.find(" a-long-module-name.zbm\r\n              Yes    1 "), std::string::npos)
      << table;
  // A module name with a directory is never looked for, so it counts as missing.
  EXPECT_NE(table.find(" " + elsewhere + "\r\n              No     1 "), std::string::npos)
      << table;
}

TEST_F(TotalsTest, EscDuringTheScanShowsNothing) {
  WriteIndex(std::vector<std::vector<CheatRow>>(40, {Cheat("data1.zbm", "1", "0", "E")}));
  // Taken before the call, so that the last check can tell whether the screen was put back
  // exactly.
  const std::string before = hm.Text();
  // The key is queued before the scan begins and is already waiting when the scan looks for one.
  hm.backend.Key(test::KeyBytes(console::key::kEsc));
  EXPECT_FALSE(WriteTotals(hm.machine, c, "index.zbm", work.file("table.txt")));
  EXPECT_FALSE(platform::FileLength(test::HostDrives(), work.file("table.txt")).has_value());
  EXPECT_EQ(hm.Text(), before);  // the progress box is gone
}

TEST_F(TotalsTest, AnIndexEndsAtItsFirstUnnamedRecord) {
  writer::ModuleWriter w;
  // The three records share this one cheat list, so every record the scan reaches adds exactly 1
  // to the total.
  const int32_t p = w.AddCheatList({Cheat("data1.zbm", "1", "0", "E")});
  auto record = [&](const std::string& name) {
    return writer::MakeEntryRecord({.name = name, .cheatListPosition = p, .cheats = 1});
  };
  auto unnamed = record("Two");
  // A zero in byte 1 is enough to make the record unnamed. Its list position and cheat count stay
  // valid, so nothing but the name can end the scan.
  unnamed[1] = 0;
  w.AddIndex("index", {record("One"), unnamed, record("Three")});
  w.WriteTo(data.file("index.zbm"));
  ASSERT_TRUE(WriteTotals(hm.machine, c, "index.zbm", work.file("table.txt")));
  // Only "One" is counted. Going on after the unnamed record would add "Three" and give 2.
  EXPECT_NE(Table().find(" Total        -      0        1        1 "), std::string::npos)
      << Table();
}

TEST_F(TotalsTest, AMissingIndexModuleIsReported) {
  // No key is queued, so the wait for one after the message throws NoMoreInput and leaves the
  // message on the screen for the next check.
  EXPECT_THROW(static_cast<void>(WriteTotals(hm.machine, c, "nothere.zbm", work.file("table.txt"))),
               platform::NoMoreInput);
  EXPECT_NE(hm.Text().find("Module 'nothere.zbm' not found!"), std::string::npos) << hm.Text();
}

TEST_F(TotalsTest, TheTableIsShownAndDeletedAfterwards) {
  WriteIndex({{Cheat("data1.zbm", "1", "0", "E")}});
  // Without a key the viewer is left by the exception while the table is still shown, which lets
  // the test read it from the screen.
  EXPECT_THROW(ScanTotals(hm.machine, c, "index.zbm"), platform::NoMoreInput);
  // The test never writes data1.zbm, hence the "No".
  EXPECT_NE(hm.Text().find(" data1.zbm    No     0        1        1 "), std::string::npos)
      << hm.Text();
  // With Esc queued the second run returns normally, and only after such a return is the temporary
  // file expected to be gone.
  hm.backend.Key(test::KeyBytes(console::key::kEsc));
  ScanTotals(hm.machine, c, "index.zbm");
  EXPECT_FALSE(platform::FileLength(test::HostDrives(), work.file("~zub_vw.tmp")).has_value());
}

// The words of a line with the column each starts in.
std::vector<std::pair<int, std::string>> Words(const std::string& line) {
  std::vector<std::pair<int, std::string>> words;
  std::istringstream in(line);
  std::string word;
  size_t at = 0;
  while (in >> word) {
    // The search goes on from the end of the last word, so equal words get their own columns. In "
    // 12 2" the "12" is found at 1 and moves the start to 3, so "2" is found at 4 and gets column
    // 5; without the move it would be found inside "12".
    at = line.find(word, at);
    words.emplace_back(static_cast<int>(at) + 1, word);
    at += word.size();
  }
  return words;
}

// Counts of six and seven digits, as an imported collection has them, in the
// viewer at 80 columns: every number whole and apart from its neighbours,
// nothing past column 80, and each heading word over its column's numbers.
TEST_F(TotalsTest, LargeCountsFitInEightyColumnsUnderTheirHeadings) {
  // The English and the German line, parted by the byte F7. Their words start in the same columns,
  // so one check of the columns serves both languages.
  const std::string headings =
      " Filename     Inst. German   English  Total   Upd.   Texts  Arch.  HTML   Links\xF7"
      " Datei        Inst. Deutsch  Englisch Gesamt  Neu    Texte  Archiv HTML   Links";
  writer::ModuleWriter w;
  w.AddText("zub98dos.res",
            "ZUB98DOS100" + test::ResourceRecord(75, headings) + test::kResourceEndMark);
  w.WriteTo(data.file("zub98dos.zbm"));
  c.WorkDir = data.path().string() + "/";
  modules::InstallLookupMember(hm.machine, c);
  location::LoadResourceTexts(hm.machine, c);

  using Counts = std::array<int64_t, 9>;
  // Counter 0 is not compared below; counters 1 to 8 are the columns from German to Links.
  struct Case {
    const char* what;
    std::vector<Counts> modules;
  };
  // The sums must fit as well: in the second case 1034567 + 235433 = 1270000, still seven digits.
  const Case cases[] = {
      {"six digits in every column",
       {{1, 123456, 234567, 345678, 456789, 567890, 678901, 789012, 890123}}},
      {"an imported collection: seven digits in three columns",
       {{1, 0, 1034567, 1034567, 0, 1034567, 0, 0, 0}, {1, 0, 235433, 235433, 0, 235433, 0, 0, 0}}},
      {"seven digits in two columns, six in the others",
       {{1, 123456, 1234567, 2345678, 123456, 234567, 345678, 456789, 567890}}},
  };
  for (const char* language : {"E", "G"}) {
    for (const Case& tc : cases) {
      SCOPED_TRACE(std::string(tc.what) + ", interface " + language);
      c.SLang = language;
      std::vector<TotalsRow> rows;
      for (const Counts& n : tc.modules)
        rows.push_back({.name = "M" + std::to_string(rows.size()) + ".ZBM", .counters = n});
      std::string text;
      for (const std::string& line : TotalsTableLines(c, rows)) text += line + "\r\n";
      // The previous pass left ViewText by an exception, so the marks of used slots are cleared
      // before the next call.
      hm.machine.slotInUse = {};
      EXPECT_THROW(modules::ViewText(hm.machine, c, work.write("big.txt", text), 1, ""),
                   platform::NoMoreInput);

      const auto heading = Words(platform::ScreenRowBytes(hm.machine.screen, 2));
      // The name, the installed column and eight counters make ten words. Numbers that ran
      // together would give a row fewer.
      ASSERT_EQ(heading.size(), 10u);
      const size_t tableRows = tc.modules.size() + 2;  // the modules, Available, Total
      // The table starts on screen row 4. With two modules these are rows 4 and 5, the rule is row
      // 6, and Available and Total are rows 7 and 8.
      for (size_t r = 0, screenRow = 4; r < tableRows; ++r, ++screenRow) {
        if (r == tc.modules.size()) ++screenRow;  // the rule
        const std::string row =
            platform::ScreenRowBytes(hm.machine.screen, static_cast<int>(screenRow));
        const auto words = Words(row);
        ASSERT_EQ(words.size(), 10u) << row;
        // For the two sum rows this is only a filler: their values are not compared, just their
        // word count and columns.
        const Counts& expected = r < tc.modules.size() ? tc.modules[r] : tc.modules[0];
        for (size_t k = 1; k <= 8; ++k) {
          if (r < tc.modules.size()) {
            EXPECT_EQ(words[k + 1].second, std::to_string(expected[k]));
          }
          // The word starts one past the number's leading blank.
          EXPECT_EQ(heading[k + 1].first, words[k + 1].first - 1) << row;
        }
        EXPECT_NE(static_cast<unsigned char>(row[79]), 0xAF) << "no mark of more to the right";
      }
    }
  }
}

}  // namespace
}  // namespace zub::database

// Cheat lists read from real modules, and the character translation on the way.
#include <gtest/gtest.h>

#include "modules/module_file.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub::modules {
namespace {

using writer::ModuleWriter;

state::CheatRow Group(int k) {
  state::CheatRow row;
  // Each field names its row and line, such as c2f5, so a value in the wrong place shows, and a
  // test can find the field in the module's bytes.
  for (size_t f = 0; f < state::CheatRow::kLines; ++f)
    row.Line(f) = "c" + std::to_string(k) + "f" + std::to_string(f);
  return row;
}

std::vector<state::CheatRow> Groups(int n) {
  std::vector<state::CheatRow> groups;
  for (int k = 0; k < n; ++k) groups.push_back(Group(k));
  return groups;
}

class CheatListTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessMachine hm;
  state::Cycle cycle;

  // Marks every row of the table, so that clearing shows.
  void FillTable() {
    for (auto& row : cycle.CheatTable)
      for (size_t f = 0; f < state::CheatRow::kLines; ++f) row.Line(f) = "old";
  }
  // count is a copy here that ReadCheatList changes to the number of groups it read, or leaves
  // alone when it finds no module.
  int Read(const std::string& path, int32_t position, int count) {
    ReadCheatList(hm.machine, cycle, path, position, count);
    return count;
  }
};

TEST_F(CheatListTest, CountRules) {
  struct Case {
    const char* what;
    int groupsInFile;
    int count;
    int expected;
  };
  const Case cases[] = {
      {"count 0 reads one group", 3, 0, 1},
      {"count bounds the groups read", 5, 3, 3},
      {"module ends before count", 2, 5, 2},
      {"count 100 reads 100 groups", 120, 100, 100},
      {"counts above 100 are bounded to the table's 101 rows", 120, 500, 101},
  };
  for (const auto& c : cases) {
    // The module ends with the list, so that no other lines follow it.
    ModuleWriter w;
    int32_t p = w.AddCheatList(Groups(c.groupsInFile));
    // NextOffset is the end of the list, so the cut drops the directory; p lies before the cut and
    // stays valid.
    dir.write("m.zbm", w.Build().substr(0, w.NextOffset()));
    FillTable();
    ASSERT_EQ(Read(dir.file("m.zbm"), p, c.count), c.expected) << c.what;
    EXPECT_EQ(cycle.CheatTable[c.expected - 1], Group(c.expected - 1)) << c.what;
    // With 101 groups the table is full, and there is no row 101 to look at.
    if (c.expected < 101) {
      // Rows 0 to count are cleared; none beyond.
      const auto& next = cycle.CheatTable[c.expected].module;
      // Clearing goes by the count asked for: count 3 clears rows 0 to 3, so row 3 is empty after
      // 3 groups, while count 0 clears row 0 alone and row 1 keeps its mark.
      EXPECT_EQ(next, c.count >= c.expected ? "" : "old") << c.what;
      EXPECT_EQ(cycle.CheatTable[100].module, c.count >= 100 ? "" : "old") << c.what;
    }
  }
}

TEST_F(CheatListTest, GroupCutShortKeepsItsLines) {
  ModuleWriter w;
  int32_t p = w.AddCheatList(Groups(3));
  std::string bytes = w.Build();
  // Two and a half groups: the module ends before the third group's field 5.
  std::string path = dir.write("half.zbm", bytes.substr(0, bytes.find("c2f5")));
  // Only whole groups count, yet the lines read for the third stay in row 2; its field 5 is empty
  // from the clearing.
  EXPECT_EQ(Read(path, p, 9), 2);
  EXPECT_EQ(cycle.CheatTable[2].type, "c2f4");
  EXPECT_EQ(cycle.CheatTable[2].updated, "");
}

TEST_F(CheatListTest, ModuleNamesAndPositions) {
  ModuleWriter w;
  int32_t p = w.AddCheatList(Groups(1));
  std::string path = dir.file("m.zbm");
  w.WriteTo(path);
  test::ScopedCwd cwd(dir.path());
  struct Case {
    const char* what;
    std::string module;
    int32_t position;
    int expected;  // count given is 4
  };
  // Without a module the count stays at 4; with a position outside the module it becomes 0.
  const Case cases[] = {
      {"located by name", "M.ZBM", p, 1},
      {"'?' means the path as it stands", path + "?", p, 1},
      {"'.zbm' alone is no module", ".zbm  ", p, 4},
      {"module found nowhere", "none.zbm", p, 4},
      {"position before the file", "m.zbm", 1, 0},
      {"position far before the file", "m.zbm", INT32_MIN, 0},
      {"position past the end", "m.zbm", INT32_MAX, 0},
  };
  for (const auto& c : cases) {
    FillTable();
    EXPECT_EQ(Read(c.module, c.position, 4), c.expected) << c.what;
    EXPECT_EQ(cycle.CheatTable[4].module, "") << c.what;
    EXPECT_EQ(cycle.CheatTable[5].module, "old") << c.what;
  }
}

TEST_F(CheatListTest, LinesAreTranslated) {
  ModuleWriter w;
  state::CheatRow row = Group(0);
  // Windows-1252 codes go in and CP437 codes come out: 0xE4 becomes 0x84 and 0xFC becomes 0x81.
  // The literal is split because b and e are hex digits.
  row.titleEnglish =
      "Caf\xE4 \xFC"
      "ber";
  int32_t p = w.AddCheatList({row});
  w.WriteTo(dir.file("m.zbm"));
  Read(dir.file("m.zbm"), p, 1);
  EXPECT_EQ(cycle.CheatTable[0].titleEnglish,
            "Caf\x84 \x81"
            "ber");
}

TEST(TranslateText, AppliesEverySubstitutionToEveryOccurrence) {
  state::Cycle cycle;
  // The codes stand in forward and then reversed order, so each occurs twice. 0xFF, 0x0C and 0x07
  // become blanks, 0xEF and 0x92 apostrophes; | and ok stay.
  std::string text = "\xEF\xFF\xE4\xFC\x0C\xF6\x92\x07|\x07\x92\xF6\x0C\xFC\xE4\xFF\xEF|ok";
  TranslateText(cycle, text);
  EXPECT_EQ(text, "' \x84\x81 \x94' | '\x94 \x81\x84 '|ok");
}

}  // namespace
}  // namespace zub::modules

// The on-disk sort: the order of names, one-record ranges, large ranges past
// record 32767, and the spinner.
#include "database/sort_index.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/console.h"
#include "console/index_record.h"
#include "console/ascii_text.h"
#include "support/test_support.h"
#include "writer/synthetic_database.h"

namespace zub::database {
namespace {

// A cache file of entry records with these names, open in the cycle.
struct SortFixture {
  test::TempDir dir;
  test::HeadlessMachine hm;
  console::Cycle c;

  explicit SortFixture(const std::vector<std::string>& names) {
    c.IndexCache = platform::BufferedFile::Open(dir.file("index.tmp"));
    console::IndexRecordBytes r{};
    for (size_t k = 0; k < names.size(); ++k) {
      r[0] = 1;
      console::SetRecordName(r, names[k]);
      console::SetRecordInt32(r, console::record::kPosition, static_cast<int32_t>(k));
      c.IndexCache->WriteAt(static_cast<int64_t>(k) * 72, r.data(), r.size());
    }
  }
  std::vector<std::string> Sorted(int32_t first, int32_t last) {
    SortIndex(hm.machine, c, first, last);
    std::vector<std::string> names;
    for (int32_t k = first; k <= last; ++k) names.push_back(console::EntryName(c, k));
    return names;
  }
};

std::string Folded(const std::string& name) {
  std::string padded = name;
  padded.resize(63, ' ');
  return console::LowerAZ(padded);
}

TEST(SortIndex, FoldsOnlyAToZAndPutsHighCodesLast) {
  SortFixture f({"beta", "\x81" "ber", "Zeta", "_under", "ALPHA1", "alpha2", "Alpha", "9lives",
                 "[bracket", "\xe1" "eta", "zeta!"});
  // "[" and "_" lie between "Z" and "a": folding to lower case puts them before
  // every letter. A shorter name sorts first because its padding is a space.
  EXPECT_EQ(f.Sorted(0, 10),
            (std::vector<std::string>{"9lives", "[bracket", "_under", "Alpha", "ALPHA1", "alpha2",
                                      "beta", "Zeta", "zeta!", "\x81" "ber", "\xe1" "eta"}));
}

TEST(SortIndex, OneRecordRangeChangesNothingAndPrintsTheTime) {
  SortFixture f({"only", "b", "a"});
  f.hm.backend.SetClock(100.0);
  EXPECT_EQ(f.Sorted(0, 0), (std::vector<std::string>{"only"}));
  EXPECT_EQ(console::EntryName(f.c, 2), "a");  // outside the range
  EXPECT_NE(f.hm.Text().find("Please wait while sorting...\nSort time: 0"), std::string::npos);
}

TEST(SortIndex, LargeRangePastRecord32767) {
  std::vector<std::string> names = writer::SyntheticNames(40000, 7);
  SortFixture f(names);
  std::vector<std::string> sorted = f.Sorted(0, 39999);
  ASSERT_EQ(sorted.size(), names.size());
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return Folded(a) < Folded(b);
  }));
  // The same records, only moved: every cheat list position appears once.
  std::vector<int32_t> positions;
  for (int k = 0; k < 40000; ++k) {
    console::EntryName(f.c, k);
    positions.push_back(console::RecordInt32(f.c.RecordBuffer, console::record::kPosition));
  }
  std::sort(positions.begin(), positions.end());
  for (int k = 0; k < 40000; ++k) ASSERT_EQ(positions[k], k);
  // The spinner shows one of its three characters at column 33.
  int row = console::CursorRow(f.hm.machine) - 2;
  EXPECT_NE(std::string("|/-").find(static_cast<char>(console::CellChar(f.hm.machine, row, 33))),
            std::string::npos);
}

}  // namespace
}  // namespace zub::database

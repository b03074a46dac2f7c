// The sort: the order of names, the order of names that fold equal, one-record
// ranges, large ranges past record 32767, the spinner, and the quick search on
// the sorted cache.
#include "database/sort_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "console/console.h"
#include "console/list_browser.h"
#include "platform/ascii_text.h"
#include "platform/crc32_table.h"
#include "state/index_record.h"
#include "support/test_support.h"
#include "writer/synthetic_database.h"

namespace zub::database {
namespace {

// A cache file of entry records with these names, open in the cycle.
struct SortFixture {
  test::TempDir dir;
  test::HeadlessMachine hm;
  state::Cycle c;

  explicit SortFixture(const std::vector<std::string>& names) {
    c.IndexCache = platform::BufferedFile::Open(test::HostDrives(), dir.file("index.tmp"));
    state::IndexRecordBytes r{};
    for (size_t k = 0; k < names.size(); ++k) {
      r[0] = 1;
      state::SetRecordName(r, names[k]);
      state::SetRecordInt32(r, state::record::kPosition, static_cast<int32_t>(k));
      EXPECT_TRUE(c.IndexCache->WriteAt(static_cast<int64_t>(k) * 72, r.data(), r.size()));
    }
  }
  std::vector<std::string> Sorted(int32_t first, int32_t last) {
    SortIndex(hm.machine, c, first, last);
    std::vector<std::string> names;
    for (int32_t k = first; k <= last; ++k) names.push_back(state::EntryName(c, k));
    return names;
  }
};

std::string Folded(const std::string& name) {
  std::string padded = name;
  padded.resize(63, ' ');
  return platform::LowerAZ(padded);
}

TEST(SortIndex, FoldsOnlyAToZAndPutsHighCodesLast) {
  SortFixture f({"beta",
                 "\x81"
                 "ber",
                 "Zeta", "_under", "ALPHA1", "alpha2", "Alpha", "9lives", "[bracket",
                 "\xe1"
                 "eta",
                 "zeta!"});
  // "[" and "_" lie between "Z" and "a": folding to lower case puts them before
  // every letter. A shorter name sorts first because its padding is a space.
  EXPECT_EQ(f.Sorted(0, 10), (std::vector<std::string>{"9lives", "[bracket", "_under", "Alpha",
                                                       "ALPHA1", "alpha2", "beta", "Zeta", "zeta!",
                                                       "\x81"
                                                       "ber",
                                                       "\xe1"
                                                       "eta"}));
}

TEST(SortIndex, OneRecordRangeChangesNothingAndPrintsTheTime) {
  SortFixture f({"only", "b", "a"});
  f.hm.backend.SetClock(100.0);
  EXPECT_EQ(f.Sorted(0, 0), (std::vector<std::string>{"only"}));
  EXPECT_EQ(state::EntryName(f.c, 2), "a");  // outside the range
  EXPECT_NE(f.hm.Text().find("Please wait while sorting...\nSort time: 0"), std::string::npos);
}

TEST(SortIndex, LargeRangePastRecord32767) {
  std::vector<std::string> names = writer::SyntheticNames(40000, 7);
  SortFixture f(names);
  std::vector<std::string> sorted = f.Sorted(0, 39999);
  ASSERT_EQ(sorted.size(), names.size());
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                             [](const auto& a, const auto& b) { return Folded(a) < Folded(b); }));
  // The same records, only moved: every cheat list position appears once.
  std::vector<int32_t> positions;
  for (int k = 0; k < 40000; ++k) {
    state::EntryName(f.c, k);
    positions.push_back(state::RecordInt32(f.c.RecordBuffer, state::record::kPosition));
  }
  std::sort(positions.begin(), positions.end());
  for (int k = 0; k < 40000; ++k) ASSERT_EQ(positions[k], k);
  // The spinner shows one of its three characters at column 33.
  int row = console::CursorRow(f.hm.machine) - 2;
  EXPECT_NE(std::string("|/-").find(static_cast<char>(console::CellChar(f.hm.machine, row, 33))),
            std::string::npos);
}

// Random records whose names often fold equal, differ only in case, end in
// blanks or hold codes below the blank and above 127; every other byte random.
std::vector<state::IndexRecordBytes> RandomRecords(std::mt19937& gen, size_t count) {
  static const std::string kAlphabet = "aAbB \x1f\x81z";
  std::vector<state::IndexRecordBytes> records(count);
  for (auto& r : records) {
    for (auto& byte : r) byte = static_cast<uint8_t>(gen());
    // Mostly one stem in either case, so that long names share long beginnings.
    const size_t length = gen() % 5 == 0 ? 63 : gen() % 14;
    for (size_t i = 0; i < 63; ++i) {
      char ch =
          gen() % 4 != 0 ? "ab"[i % 2] - (gen() % 2 ? 32 : 0) : kAlphabet[gen() % kAlphabet.size()];
      r[state::record::kName + i] = i < length ? ch : ' ';
    }
  }
  return records;
}

// Names that fold equal are left in the order this quicksort's partitions give
// them, not in their first order: the order the cache has always had.
TEST(SortIndex, NamesThatFoldEqualKeepTheQuicksortsOrder) {
  SortFixture f({"b", "Ab", "AB", "a", "ab", "B", "aB", "A", "ab", "b"});
  f.Sorted(0, 9);
  std::string order;
  for (int k = 0; k < 10; ++k) {
    order += state::EntryName(f.c, k) + ":";
    order += std::to_string(state::RecordInt32(f.c.RecordBuffer, state::record::kPosition)) + " ";
  }
  EXPECT_EQ(order, "a:3 A:7 ab:8 aB:6 ab:4 Ab:1 AB:2 b:9 b:0 B:5 ");
}

// The same on random records, small and large, by the CRC-32 of the whole file
// after the sort: every byte of every record in the order the cache has always
// had, the names' padding and the bytes around them included.
TEST(SortIndex, RandomRecordsGiveTheFileTheyAlwaysGave) {
  struct Case {
    size_t count;
    uint32_t crc;
  };
  const Case kCases[] = {{142, 0x1730F236},   {28, 0x7FF8C3B1},    {51, 0x7EA08620},
                         {22065, 0x766CEDC4}, {26698, 0x42B09503}, {35798, 0x27260D42}};
  std::mt19937 gen(11);
  for (int round = 0; round < 6; ++round) {
    const size_t count = round < 3 ? 1 + gen() % 300 : 20000 + gen() % 30000;
    ASSERT_EQ(count, kCases[round].count);
    const auto records = RandomRecords(gen, count);
    SortFixture f({});
    for (size_t k = 0; k < count; ++k)
      ASSERT_TRUE(f.c.IndexCache->WriteAt(int64_t(k) * 72, records[k].data(), 72));
    SortIndex(f.hm.machine, f.c, 0, static_cast<int32_t>(count - 1));
    f.c.IndexCache->Close();
    const auto file = platform::ReadWholeFile(test::HostDrives(), f.dir.file("index.tmp"));
    ASSERT_TRUE(file);
    EXPECT_EQ(platform::Crc32(*file), kCases[round].crc) << "round " << round;
  }
}

// On a sorted cache the quick search by bisection lands where the scan does, for
// every start and typed text, matching or not, blanks and case included.
TEST(SortIndex, QuickSearchOnTheSortedCacheEqualsTheScan) {
  std::mt19937 gen(12);
  for (int round = 0; round < 20; ++round) {
    const size_t count = 1 + gen() % 400;
    SortFixture f({});
    const auto records = RandomRecords(gen, count);
    for (size_t k = 0; k < count; ++k)
      ASSERT_TRUE(f.c.IndexCache->WriteAt(int64_t(k) * 72, records[k].data(), 72));
    SortIndex(f.hm.machine, f.c, 0, static_cast<int32_t>(count - 1));
    f.c.LastEntry = static_cast<int>(count - 1);
    console::ListBrowserArgs a{.fromIndex = 1, .first = 0, .last = f.c.LastEntry};
    static const std::string kKeys = "aAbBz \x1f\x81";
    for (int search = 0; search < 200; ++search) {
      std::string typed;
      int start = 0;
      for (int k = 0; k < 4; ++k) {
        const char ch = kKeys[gen() % kKeys.size()];
        const int scan = console::QuickSearchEntry(f.c, a, start, typed, ch, false);
        ASSERT_EQ(console::QuickSearchEntry(f.c, a, start, typed, ch, true), scan)
            << round << " [" << typed << "] " << ch << " from " << start;
        if (scan >= 0) start = scan;
        typed += ch;
      }
    }
  }
}

}  // namespace
}  // namespace zub::database

// The build of the cheat text index grows with the texts, not with their
// square: an imported platform with four times the text cheats takes at most
// five times as long (the best of three builds of each, sizes large enough for
// the texts to outweigh what every build costs).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "../../bench/cht_collection.h"
#include "console/console.h"
#include "database/cheat_text_index.h"
#include "database/index_loader.h"
#include "database/platform_list.h"
#include "location/file_location.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "support/test_support.h"
#include "writer/cht_import.h"

namespace zub::database::testing {
namespace {

namespace fs = std::filesystem;

// The best of three builds of the index of an imported platform of `cheats`
// text cheats in 1 file per 100 cheats, in seconds.
double BestBuildSeconds(long cheats) {
  test::TempDir dir;
  const int files = static_cast<int>(cheats / 100);
  bench::WriteChtCollection(dir.path() / "src", {.systems = 1,
                                                 .files = files,
                                                 .cheats = cheats,
                                                 .largestSystemFiles = files,
                                                 .largestSystemCheats = 0});
  std::ostringstream out, err;
  EXPECT_EQ(writer::RunChtImport({.source = (dir.path() / "src").string(),
                                  .outDir = (dir.path() / "db").string(),
                                  .quiet = true},
                                 out, err),
            0)
      << err.str();
  fs::create_directories(dir.path() / "db" / "work");
  platform::Machine m;
  console::SetTextMode(m, 25);
  state::Cycle c;
  c.SearchPaths[1] = platform::ToDosPath(platform::DriveMap(), dir.path() / "db") + "\\";
  c.WorkDir = platform::ToDosPath(platform::DriveMap(), dir.path() / "db" / "work") + "\\";
  c.Platform = "SNES";
  c.ViewTyp = 4;
  c.ViewTypSearch = "lives";
  LoadPlatformList(m, c);
  const std::string module = location::LocateFile(m, c, c.IndexModuleName);
  LoadIndex(m, c, module);
  EXPECT_TRUE(c.CheatTextIndexMissing);
  double best = 1e9;
  for (int k = 0; k < 3; ++k) {
    const auto start = std::chrono::steady_clock::now();
    const auto contents = BuildCheatTextIndex(m, c, module);
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    EXPECT_TRUE(contents);
    if (contents) {
      EXPECT_GE(contents->cheats.size(), static_cast<size_t>(cheats));
    }
  }
  return best;
}

TEST(CheatTextIndexBuild, FourTimesTheCheatsTakeAtMostFiveTimesAsLong) {
  const double small = BestBuildSeconds(20000), large = BestBuildSeconds(80000);
  EXPECT_LE(large, 5 * small) << small * 1000 << " ms for 20000 cheats, " << large * 1000
                              << " ms for 80000";
}

}  // namespace
}  // namespace zub::database::testing

// The build of the cheat text index grows with the texts, not with their
// square: an imported platform with four times the text cheats takes at most
// five times as long (the best of five builds of each, sizes large enough for
// the texts to outweigh what every build costs).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "../../bench/cht_collection.h"
#include "console/console.h"
#include "database/index_loader.h"
#include "database/platform_list.h"
#include "database/text_index/text_index.h"
#include "location/file_location.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "support/test_support.h"
#include "writer/cht_import.h"

namespace zub::database::testing {
namespace {

using namespace text_index;

namespace fs = std::filesystem;

// An imported platform of `cheats` text cheats, 100 a file, started with
// view 4 and no index.
class ImportedPlatform {
 public:
  explicit ImportedPlatform(long cheats) : cheats_(cheats) {
    const int files = static_cast<int>(cheats / 100);
    bench::WriteChtCollection(dir_.path() / "src", {.systems = 1,
                                                    .files = files,
                                                    .cheats = cheats,
                                                    .largestSystemFiles = files,
                                                    .largestSystemCheats = 0});
    std::ostringstream out, err;
    EXPECT_EQ(writer::RunChtImport({.source = (dir_.path() / "src").string(),
                                    .outDir = (dir_.path() / "db").string(),
                                    .quiet = true},
                                   out, err),
              0)
        << err.str();
    fs::create_directories(dir_.path() / "db" / "work");
    console::SetTextMode(m_, 25);
    c_.SearchPaths[1] = platform::ToDosPath(platform::DriveMap(), dir_.path() / "db") + "\\";
    c_.WorkDir = platform::ToDosPath(platform::DriveMap(), dir_.path() / "db" / "work") + "\\";
    c_.Platform = "SNES";
    c_.ViewTyp = 4;
    c_.ViewTypSearch = "lives";
    LoadPlatformList(m_, c_);
    module_ = location::LocateFile(m_, c_, c_.IndexModuleName);
    LoadIndex(m_, c_, module_);
    EXPECT_TRUE(c_.CheatTextIndexMissing);
  }

  // One build of the index, in seconds.
  double BuildSeconds() {
    const auto start = std::chrono::steady_clock::now();
    const auto contents = BuildCheatTextIndex(m_, c_, module_);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(contents);
    if (contents) {
      EXPECT_GE(contents->cheats.size(), static_cast<size_t>(cheats_));
    }
    return took.count();
  }

 private:
  long cheats_;
  test::TempDir dir_;
  platform::Machine m_;
  state::Cycle c_;
  std::string module_;
};

TEST(CheatTextIndexBuild, FourTimesTheCheatsTakeAtMostFiveTimesAsLong) {
  ImportedPlatform small(20000), large(80000);
  // In turns, so both sizes meet the same load of the machine; the best of each.
  double smallBest = 1e9, largeBest = 1e9;
  for (int k = 0; k < 5; ++k) {
    smallBest = std::min(smallBest, small.BuildSeconds());
    largeBest = std::min(largeBest, large.BuildSeconds());
  }
  EXPECT_LE(largeBest, 5 * smallBest)
      << smallBest * 1000 << " ms for 20000 cheats, " << largeBest * 1000 << " ms for 80000";
}

}  // namespace
}  // namespace zub::database::testing

// Where zbmpack writes, in an output folder others can write: each module is
// made whole under a fresh name and renamed over the old one, so a link planted
// at a module's name or at a scratch name beside it is never written through,
// and a reader holding the old module keeps it whole.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/pack_helpers.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

struct Mode {
  const char* what;
  std::string args;  // after the source and the output folder
  std::function<void(const test::TempDir&, const std::string&)> writeSource;  // a game name
  std::string changed;  // an output the new game name changes
  std::string linked;   // an output replaced by a link between runs
};

void WriteTree(const test::TempDir& d, const std::string& game) {
  d.write("src/systems.txt", "=== PC\nen: PC\nde: PC\nindex: index.zbm\n");
  d.write("src/m/module.txt", "kind: user\nfile: userme.zbm\n");
  d.write("src/m/g.game", "name: " + game + "\nlanguage: both\n=== a\ntype: link\nurl: u\n");
}

void WriteCollection(const test::TempDir& d, const std::string& game) {
  d.write("src/Nintendo - Game Boy/" + game + ".cht",
          "cheats = 1\ncheat0_desc = \"Lives\"\ncheat0_code = 01FF20C0\n");
}

bool IsLink(const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }

std::string Contents(const fs::path& p) { return platform::ReadWholeHostFile(p).value_or(""); }

TEST(ZbmpackOutputs, NothingPlantedInTheOutputFolderIsWrittenThroughAndReadersKeepTheOldModule) {
  const Mode modes[] = {
      {"a source tree", "", WriteTree, "userme.zbm", "systems.zbm"},
      {"a cheat collection", "--import-cht", WriteCollection, "gb.zbm", "systems.zbm"},
  };
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.what);
    test::TempDir d;
    const std::string command = mode.args + " " + d.file("src") + " -o " + d.file("out") + " -q";
    mode.writeSource(d, "First Game");
    auto first = test::RunZbmpack(command);
    ASSERT_EQ(first.status, 0) << first.output;

    // Another user's links: at the scratch name of every output, and in place
    // of one output; and a reader's second name for the output that changes.
    std::vector<std::string> victims;
    for (const auto& e : fs::directory_iterator(d.path() / "out")) {
      const std::string name = e.path().filename().string();
      victims.push_back(d.write("victims/" + name + ".~new", "precious\n"));
      fs::create_symlink(victims.back(), e.path().string() + ".~new");
    }
    fs::remove(d.path() / "out" / mode.linked);
    victims.push_back(d.write("victims/" + mode.linked, "precious\n"));
    fs::create_symlink(victims.back(), d.path() / "out" / mode.linked);
    const std::string before = d.read("out/" + mode.changed);
    fs::create_hard_link(d.path() / "out" / mode.changed, d.path() / "reader");

    mode.writeSource(d, "Second Game");
    auto second = test::RunZbmpack(command);
    ASSERT_EQ(second.status, 0) << second.output;
    for (const std::string& victim : victims) {
      EXPECT_EQ(Contents(victim), "precious\n") << victim;
    }
    EXPECT_FALSE(IsLink(d.path() / "out" / mode.linked));
    EXPECT_TRUE(fs::is_regular_file(d.path() / "out" / mode.linked));
    EXPECT_NE(d.read("out/" + mode.changed), before);
    EXPECT_EQ(d.read("reader"), before);  // the old module was replaced, not rewritten
  }
}

TEST(ZbmpackOutputs, AnOutputThatCannotBeReplacedIsReportedAndLeavesNoScratchFile) {
  test::TempDir d;
  WriteTree(d, "Game");
  fs::create_directories(d.path() / "out" / "userme.zbm");  // a folder in its place
  auto run = test::RunZbmpack(d.file("src") + " -o " + d.file("out") + " -q");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("userme.zbm: cannot be written"), std::string::npos) << run.output;
  for (const auto& e : fs::directory_iterator(d.path() / "out")) {
    EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace zub

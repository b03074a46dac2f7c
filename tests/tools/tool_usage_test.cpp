// The tools as a user meets them: versions, a user module's platform checked
// against the platform list, and zbmdump on texts packed in the archive part.
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/pack_helpers.h"

namespace zub {
namespace {

namespace fs = std::filesystem;

TEST(ToolUsage, EveryProgramTellsItsVersion) {
  for (const char* tool : {"zub98dos", "zbmpack", "zbmdump"}) {
    auto run = test::RunHost(test::ToolPath(tool) + " --version");
    EXPECT_EQ(run.status, 0) << tool;
    // The output is compared whole: one line of the tool's name, a blank and ZUB_VERSION. A banner
    // or a second line would fail it.
    EXPECT_EQ(run.output, std::string(tool) + " " + ZUB_VERSION + "\n");
  }
}

TEST(ToolUsage, AUserModulesPlatformMustBeOneOfTheList) {
  struct Case {
    const char* system;
    const char* extra;    // more header lines of module.txt
    const char* message;  // "" : packed
  };
  // Each message starts with 3 because system is the third line of module.txt, after kind and
  // file. C64 appears twice to show that new-platform: yes lets a key through that the list does
  // not hold.
  const Case cases[] = {
      {"N64", "", ""},
      {"n64", "", ""},  // keys compare without regard to case
      {"PC  (the platform it belongs to)", "", "3: a platform key is one word"},
      {"C64", "", "3: system 'C64' names no platform of the platform list (PC, N64)"},
      {"C64", "new-platform: yes\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    test::TempDir d;
    d.write("src/systems.txt", "=== PC\nindex: index.zbm\n=== N64\nindex: n64.zbm\n");
    std::string module = d.write("src/u/module.txt", std::string("kind: user\nfile: usera.zbm\n") +
                                                         "system: " + c.system + "\n" + c.extra);
    d.write("src/u/g.game", "name: G\nlanguage: both\n=== a\ntype: link\nurl: u\n");
    // The same module goes in both ways, as part of a tree with its own systems.txt and alone with
    // the list named by --systems, and both runs must reach the same verdict.
    auto tree = test::RunZbmpack(d.file("src") + " -o " + d.file("out") + " -q");
    auto one = test::RunZbmpack("--module " + d.file("src/u") + " --systems " +
                                d.file("src/systems.txt") + " -o " + d.file("one") + " -q");
    for (const auto* run : {&tree, &one}) {
      if (*c.message == '\0') {
        EXPECT_EQ(run->status, 0) << run->output;
      } else {
        EXPECT_EQ(run->status, 1);
        EXPECT_NE(run->output.find(module + ":" + c.message), std::string::npos) << run->output;
      }
    }
    EXPECT_EQ(fs::exists(d.path() / "out" / "usera.zbm"), *c.message == '\0');
  }
}

TEST(ToolUsage, ZbmdumpShowsAndCopiesPackedTexts) {
  test::TempDir d;
  d.write("src/module.txt", "kind: user\nfile: userp.zbm\n");
  d.write("src/g.game",
          "name: G\nlanguage: both\n=== a\ntype: text\ntitle: T\nmember: tip\n---\n"
          "~E\nPress \xC3\xA4.\n");
  auto pack = test::RunZbmpack("--module " + d.file("src") + " -o " + d.file("out") + " -q");
  ASSERT_EQ(pack.status, 0) << pack.output;
  const std::string module = d.file("out/userp.zbm");
  auto listing = test::RunHost(test::ToolPath("zbmdump") + " " + module);
  // The text must lie in the archive part, or the two reads below would not show that zbmdump
  // unpacks.
  ASSERT_NE(listing.output.find("packed in the archive part"), std::string::npos) << listing.output;

  // --text turns the stored bytes back into UTF-8 with plain line feeds, so the output equals the
  // body in g.game.
  auto text = test::RunHost(test::ToolPath("zbmdump") + " " + module + " --text tip");
  EXPECT_EQ(text.status, 0) << text.output;
  EXPECT_EQ(text.output, "~E\nPress ä.\n");
  // --raw gives the member as stored: ä is the single byte \x84 of code page 437, and lines end in
  // CR LF. TIP in capitals also shows that the member name is found without regard to case.
  auto raw = test::RunHost(test::ToolPath("zbmdump") + " " + module + " --raw TIP");
  EXPECT_EQ(raw.status, 0) << raw.output;
  EXPECT_EQ(raw.output, "~E\r\nPress \x84.\r\n");
}

}  // namespace
}  // namespace zub

#include "platform/files.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace zub {
namespace {

using namespace platform;
namespace fs = std::filesystem;

TEST(DosPaths, MapCaseSeparatorsDotsAndDrives) {
  test::TempDir dir;
  dir.write("Games/Index.ZBM", "x");
  test::ScopedCwd cwd(dir.path() / "Games");
  test::ScopedEnv drive("ZUB98_DRIVE_D", dir.path().string());
  const fs::path expected = dir.path() / "Games" / "Index.ZBM";
  struct Case {
    const char* dos;
    fs::path host;
  };
  for (const Case& c : {Case{"index.zbm", expected}, Case{"INDEX.ZBM", expected},
                        Case{".\\index.zbm", expected}, Case{"..\\games\\index.zbm", expected},
                        Case{"D:\\GAMES\\INDEX.ZBM", expected}, Case{"d:/games/index.zbm", expected},
                        Case{"D:\\..\\..\\games\\index.zbm", expected},
                        Case{"new.txt", dir.path() / "Games" / "new.txt"}}) {
    auto host = ToHostPath(c.dos);
    ASSERT_TRUE(host) << c.dos;
    EXPECT_EQ(host->lexically_normal(), c.host.lexically_normal()) << c.dos;
  }
  EXPECT_EQ(ToDosPath(expected), "D:\\Games\\Index.ZBM");
}

TEST(DosPaths, UnmappedDriveIsNotReadyAndBadNamesFail) {
  test::ScopedEnv unset("ZUB98_DRIVE_Q", std::nullopt);
  std::string error;
  EXPECT_FALSE(ToHostPath("Q:\\X", &error));
  EXPECT_EQ(error, "drive not ready");
  EXPECT_FALSE(ToHostPath(std::string("a\0b", 3)));
  EXPECT_FALSE(File::Open("Q:\\X", OpenMode::ReadText));
}

TEST(DosPaths, Cp437NamesBecomeUtf8OnTheHost) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  auto f = File::Open("test\xFF.zub", OpenMode::WriteText);
  ASSERT_TRUE(f);
  f->Close();
  EXPECT_TRUE(fs::exists(dir.path() / "test\u00A0.zub"));
  EXPECT_TRUE(RemoveFile("test\xFF.zub"));
}

TEST(Files, TextLinesAndBytes) {
  test::TempDir dir;
  dir.write("t.txt", "one\r\ntwo\nthree\rfour");
  auto f = File::Open(dir.file("t.txt"), OpenMode::ReadText);
  ASSERT_TRUE(f);
  std::vector<std::string> lines;
  for (std::string line; f->ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));

  auto b = File::Open(dir.file("b.bin"), OpenMode::Binary);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->WriteAt(4, "xy", 2));
  char buf[8] = {};
  EXPECT_EQ(b->ReadAt(0, buf, 8), 6u);
  EXPECT_EQ(std::string(buf + 4, 2), "xy");
  EXPECT_EQ(b->Size(), 6);
  EXPECT_FALSE(File::Open(dir.path().string(), OpenMode::ReadText));  // a directory
  EXPECT_FALSE(File::Open(dir.file("t.txt") + "/inside", OpenMode::WriteText));  // through a file
}

}  // namespace
}  // namespace zub

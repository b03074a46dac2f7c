#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// ".." never leads above a drive's root, and a host path in it takes the drive,
// however the root is written.
TEST(DosPaths, DriveRootsWithTrailingSeparators) {
  test::TempDir dir;
  dir.write("drive/in.txt", "x");
  for (const std::string root : {"drive", "drive/", "drive//", "./drive/."}) {
    test::ScopedEnv drive("ZUB98_DRIVE_E", (dir.path() / root).string());
    for (const char* dos : {"E:\\..\\..\\in.txt", "E:\\sub\\..\\..\\..\\in.txt", "E:..\\in.txt"}) {
      auto host = ToHostPath(dos);
      ASSERT_TRUE(host) << root << " " << dos;
      EXPECT_EQ(host->lexically_normal(), (dir.path() / "drive" / "in.txt").lexically_normal())
          << root << " " << dos;
    }
    EXPECT_EQ(ToDosPath(dir.path() / "drive" / "in.txt"), "E:\\in.txt") << root;
  }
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
  EXPECT_TRUE(f->Close());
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


// Writing never goes through a link at the name, whichever mode makes the file;
// a new scratch file takes the name's place instead.
TEST(Files, WritingNeverFollowsALinkAtTheName) {
  test::TempDir dir;
  const std::string victim = dir.write("victim.txt", "precious");
  for (OpenMode mode : {OpenMode::WriteText, OpenMode::AppendText, OpenMode::Binary}) {
    fs::create_symlink(victim, dir.path() / "link");
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    for (const char* name : {"link", "dangling"}) {
      std::string error;
      EXPECT_FALSE(File::Open(dir.file(name), mode, &error)) << name;
      EXPECT_EQ(error, "is a symbolic link") << name;
    }
    fs::remove(dir.path() / "link");
    fs::remove(dir.path() / "dangling");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));

  fs::create_symlink(victim, dir.path() / "scratch");
  auto scratch = File::Open(dir.file("scratch"), OpenMode::NewScratch);
  ASSERT_TRUE(scratch);
  EXPECT_TRUE(scratch->Write("mine") && scratch->Flush());
  EXPECT_FALSE(fs::is_symlink(dir.path() / "scratch"));
  EXPECT_EQ(dir.read("scratch"), "mine");
  EXPECT_EQ(dir.read("victim.txt"), "precious");
  // Reading follows links: a module file may be one.
  fs::create_symlink(victim, dir.path() / "module.zbm");
  EXPECT_EQ(ReadWholeFile(dir.file("module.zbm")), "precious");
}

// Files made inside the private directory are the user's alone, whoever makes
// them; elsewhere the user's umask decides.
TEST(Files, FilesInThePrivateDirectoryAreMadeForTheUserAlone) {
  test::TempDir dir;
  fs::create_directory(dir.path() / "work");
  SetPrivateDirectory(dir.path() / "work");
  const mode_t old = ::umask(022);
  const auto userAlone = fs::perms::owner_read | fs::perms::owner_write;
  for (OpenMode mode :
       {OpenMode::WriteText, OpenMode::AppendText, OpenMode::Binary, OpenMode::NewScratch}) {
    ASSERT_TRUE(File::Open(dir.file("work/a"), mode));
    ASSERT_TRUE(File::Open(dir.file("out"), mode));
    EXPECT_EQ(fs::status(dir.path() / "work" / "a").permissions(), userAlone);
    EXPECT_EQ(fs::status(dir.path() / "out").permissions() & fs::perms::others_read,
              fs::perms::others_read);
    fs::remove(dir.path() / "work" / "a");
    fs::remove(dir.path() / "out");
  }
  ::umask(old);
  SetPrivateDirectory({});
}

// A long path of names that are missing, of ".." and of names found without
// regard to case maps as a short one does (its speed is measured in the
// benchmarks).
TEST(DosPaths, LongPathsMapComponentByComponent) {
  test::TempDir dir;
  dir.write("Games/Index.ZBM", "x");
  test::ScopedCwd cwd(dir.path());
  std::string ups, missing, around;
  for (int i = 0; i < 5000; ++i) {
    ups += "..\\";
    missing += "a\\";
    around += "GAMES\\..\\";
  }
  EXPECT_EQ(ToHostPath(ups + "games\\index.zbm"), fs::path("/games/index.zbm"));
  EXPECT_EQ(ToHostPath(around + "games\\index.zbm"), dir.path() / "Games" / "Index.ZBM");
  auto deep = ToHostPath(missing + "..\\..\\x");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->string().size(), dir.path().string().size() + 2 * 4998 + 2);
}

}  // namespace
}  // namespace zub

#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <thread>

#include "support/restricted_child.h"
#include "support/test_support.h"

namespace zub {
namespace {

using namespace platform;
namespace fs = std::filesystem;

TEST(DosPaths, MapCaseSeparatorsDotsAndDrives) {
  test::TempDir dir;
  dir.write("Games/Index.ZBM", "x");
  test::ScopedCwd cwd(dir.path() / "Games");
  DriveMap drives;
  drives.Map('D', dir.path());
  const fs::path expected = dir.path() / "Games" / "Index.ZBM";
  struct Case {
    const char* dos;
    fs::path host;
  };
  for (const Case& c :
       {Case{"index.zbm", expected}, Case{"INDEX.ZBM", expected}, Case{".\\index.zbm", expected},
        Case{"..\\games\\index.zbm", expected}, Case{"D:\\GAMES\\INDEX.ZBM", expected},
        Case{"d:/games/index.zbm", expected}, Case{"D:\\..\\..\\games\\index.zbm", expected},
        Case{"new.txt", dir.path() / "Games" / "new.txt"}}) {
    auto host = ToHostPath(drives, c.dos);
    ASSERT_TRUE(host) << c.dos;
    EXPECT_EQ(host->lexically_normal(), c.host.lexically_normal()) << c.dos;
  }
  EXPECT_EQ(ToDosPath(drives, expected), "D:\\Games\\Index.ZBM");
}

// ".." never leads above a drive's root, and a host path in it takes the drive,
// however the root is written.
TEST(DosPaths, DriveRootsWithTrailingSeparators) {
  test::TempDir dir;
  dir.write("drive/in.txt", "x");
  for (const std::string root : {"drive", "drive/", "drive//", "./drive/."}) {
    DriveMap drives;
    drives.Map('E', dir.path() / root);
    for (const char* dos : {"E:\\..\\..\\in.txt", "E:\\sub\\..\\..\\..\\in.txt", "E:..\\in.txt"}) {
      auto host = ToHostPath(drives, dos);
      ASSERT_TRUE(host) << root << " " << dos;
      EXPECT_EQ(host->lexically_normal(), (dir.path() / "drive" / "in.txt").lexically_normal())
          << root << " " << dos;
    }
    EXPECT_EQ(ToDosPath(drives, dir.path() / "drive" / "in.txt"), "E:\\in.txt") << root;
  }
}

TEST(DosPaths, UnmappedDriveIsNotReadyAndBadNamesFail) {
  DriveMap drives;
  drives.Map('Q', "/");
  drives.Unmap('Q');
  std::string error;
  EXPECT_FALSE(ToHostPath(drives, "Q:\\X", &error));
  EXPECT_EQ(error, "drive not ready");
  EXPECT_FALSE(ToHostPath(drives, std::string("a\0b", 3)));
  EXPECT_FALSE(File::Open(drives, "Q:\\X", OpenMode::ReadText));
}

TEST(DosPaths, Cp437NamesBecomeUtf8OnTheHost) {
  const DriveMap drives;
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  auto f = File::Open(drives, "test\xFF.zub", OpenMode::WriteText);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->Close());
  EXPECT_TRUE(fs::exists(dir.path() / "test\u00A0.zub"));
  EXPECT_TRUE(RemoveFile(drives, "test\xFF.zub"));
}

TEST(Files, TextLinesAndBytes) {
  const DriveMap drives;
  test::TempDir dir;
  dir.write("t.txt", "one\r\ntwo\nthree\rfour");
  auto f = File::Open(drives, dir.file("t.txt"), OpenMode::ReadText);
  ASSERT_TRUE(f);
  std::vector<std::string> lines;
  for (std::string line; f->ReadLine(line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));

  auto b = File::Open(drives, dir.file("b.bin"), OpenMode::Binary);
  ASSERT_TRUE(b);
  b->WriteAt(4, "xy", 2);
  char buf[8] = {};
  EXPECT_EQ(b->ReadAt(0, buf, 8), 6u);
  EXPECT_EQ(std::string(buf + 4, 2), "xy");
  EXPECT_EQ(b->Size(), 6);
  EXPECT_FALSE(File::Open(drives, dir.path().string(), OpenMode::ReadText));  // a directory
  EXPECT_FALSE(
      File::Open(drives, dir.file("t.txt") + "/inside", OpenMode::WriteText));  // through a file
}

// A whole file is read past the size it reports (a kernel file reports none)
// and a file that cannot be opened says why.
TEST(Files, WholeFilesAreReadToTheirEnd) {
  test::TempDir dir;
  const std::string big(200000, 'z');
  dir.write("big.bin", big);
  EXPECT_EQ(ReadWholeHostFile(dir.path() / "big.bin"), big);
  EXPECT_EQ(ReadWholeFile(DriveMap(), dir.file("big.bin")), big);
  const auto status = ReadWholeHostFile("/proc/self/status");
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Pid:"), std::string::npos);
  std::string why;
  EXPECT_FALSE(ReadWholeHostFile(dir.path() / "missing", &why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(ReadWholeHostFile(dir.path(), &why));
  EXPECT_EQ(why, "is a directory");
}

// Parts written from several threads at once land where they go; a refused
// write says so.
TEST(Files, PositionedWritesFromSeveralThreads) {
  const DriveMap drives;
  test::TempDir dir;
  constexpr size_t kParts = 16, kPart = 100000;
  std::string expected;
  for (size_t k = 0; k < kParts; ++k) expected += std::string(kPart, static_cast<char>('a' + k));
  auto f = File::Open(drives, dir.file("p.bin"), OpenMode::NewScratch);
  ASSERT_TRUE(f);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (size_t k = 0; k < kParts; ++k)
    threads.emplace_back([&, k] {
      const auto at = static_cast<int64_t>(k * kPart);
      if (!f->PositionedWrite(at, expected.data() + at, kPart)) ++failed;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(dir.read("p.bin"), expected);

  const int status = test::RunWithFileSizeLimit(1000, [&] {
    auto g = File::Open(drives, dir.file("q.bin"), OpenMode::NewScratch);
    return g && !g->PositionedWrite(500, expected.data(), 1000) ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

// A refused write is remembered: later writes, even ones that would fit, are
// skipped, and Flush and Close both report the first error.
TEST(Files, WriteErrorsAreSticky) {
  const DriveMap drives;
  test::TempDir dir;
  const int status = test::RunWithFileSizeLimit(1000, [&] {
    auto f = File::Open(drives, dir.file("big.txt"), OpenMode::WriteText);
    if (!f) return 1;
    f->WriteLine(std::string(5000, 'x'));
    if (f->Flush() || errno != EFBIG) return 2;
    f->WriteAt(0, "y", 1);
    f->WriteLine("short");
    if (f->WriteError() != EFBIG) return 3;
    errno = 0;
    if (f->Close() || errno != EFBIG) return 4;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fs::file_size(dir.path() / "big.txt"), 1000u);
  EXPECT_EQ(dir.read("big.txt")[0], 'x');  // the WriteAt after the error was skipped
}

// Writing never goes through a link at the name, whichever mode makes the file;
// a new scratch file takes the name's place instead.
TEST(Files, WritingNeverFollowsALinkAtTheName) {
  const DriveMap drives;
  test::TempDir dir;
  const std::string victim = dir.write("victim.txt", "precious");
  for (OpenMode mode : {OpenMode::WriteText, OpenMode::AppendText, OpenMode::Binary}) {
    fs::create_symlink(victim, dir.path() / "link");
    fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
    for (const char* name : {"link", "dangling"}) {
      std::string error;
      EXPECT_FALSE(File::Open(drives, dir.file(name), mode, &error)) << name;
      EXPECT_EQ(error, "is a symbolic link") << name;
    }
    fs::remove(dir.path() / "link");
    fs::remove(dir.path() / "dangling");
  }
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));

  fs::create_symlink(victim, dir.path() / "scratch");
  auto scratch = File::Open(drives, dir.file("scratch"), OpenMode::NewScratch);
  ASSERT_TRUE(scratch);
  scratch->Write("mine");
  EXPECT_TRUE(scratch->Flush());
  EXPECT_FALSE(fs::is_symlink(dir.path() / "scratch"));
  EXPECT_EQ(dir.read("scratch"), "mine");
  EXPECT_EQ(dir.read("victim.txt"), "precious");
  // Reading follows links: a module file may be one.
  fs::create_symlink(victim, dir.path() / "module.zbm");
  EXPECT_EQ(ReadWholeFile(drives, dir.file("module.zbm")), "precious");
}

// Files made inside the private directory are the user's alone, whoever makes
// them; elsewhere the user's umask decides.
TEST(Files, FilesInThePrivateDirectoryAreMadeForTheUserAlone) {
  const DriveMap drives;
  test::TempDir dir;
  fs::create_directory(dir.path() / "work");
  SetPrivateDirectory(dir.path() / "work");
  const mode_t old = ::umask(022);
  const auto userAlone = fs::perms::owner_read | fs::perms::owner_write;
  for (OpenMode mode :
       {OpenMode::WriteText, OpenMode::AppendText, OpenMode::Binary, OpenMode::NewScratch}) {
    ASSERT_TRUE(File::Open(drives, dir.file("work/a"), mode));
    ASSERT_TRUE(File::Open(drives, dir.file("out"), mode));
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
  const DriveMap drives;
  test::TempDir dir;
  dir.write("Games/Index.ZBM", "x");
  test::ScopedCwd cwd(dir.path());
  std::string ups, missing, around;
  for (int i = 0; i < 5000; ++i) {
    ups += "..\\";
    missing += "a\\";
    around += "GAMES\\..\\";
  }
  EXPECT_EQ(ToHostPath(drives, ups + "games\\index.zbm"), fs::path("/games/index.zbm"));
  EXPECT_EQ(ToHostPath(drives, around + "games\\index.zbm"), dir.path() / "Games" / "Index.ZBM");
  auto deep = ToHostPath(drives, missing + "..\\..\\x");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->string().size(), dir.path().string().size() + 2 * 4998 + 2);
}

// The directory's modification time set to `seconds` ago, or put back to what
// it was, so a test can act as a file system with coarse times, where a change
// need not show in the directory's time.
timespec Modified(const fs::path& dir) {
  struct stat st {};
  EXPECT_EQ(::stat(dir.c_str(), &st), 0);
  return st.st_mtim;
}
void SetModified(const fs::path& dir, timespec when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
}

// Renaming replaces whatever has the new name: a file (its contents gone with
// it), a link (not followed) and a pipe (which must not stall the rename).
TEST(Files, RenameReplacesFilesLinksAndPipes) {
  test::TempDir dir;
  test::ScopedCwd cwd(dir.path());
  const DriveMap drives;
  dir.write("kept.txt", "kept");
  using Make = void (*)(const fs::path&);
  const std::pair<const char*, Make> targets[] = {
      {"file",
       [](const fs::path& p) {
         std::FILE* f = std::fopen(p.c_str(), "w");
         ASSERT_NE(f, nullptr);
         std::fputs("old", f);
         std::fclose(f);
       }},
      {"link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "kept.txt", p); }},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const auto& [kind, make] : targets) {
    SCOPED_TRACE(kind);
    dir.write("new.txt", "new");
    make(dir.path() / "target.txt");
    ASSERT_TRUE(RenameFile(drives, "NEW.TXT", "TARGET.TXT"));
    EXPECT_EQ(ReadWholeFile(drives, "TARGET.TXT"), "new");
    EXPECT_FALSE(PathExists(drives, "NEW.TXT"));
    EXPECT_EQ(ReadWholeFile(drives, "KEPT.TXT"), "kept");
    fs::remove(dir.path() / "target.txt");
  }
  EXPECT_FALSE(RenameFile(drives, "MISSING.TXT", "TARGET.TXT"));
}

// Names found without regard to case come from the map's record of each
// directory; what the program itself makes, renames or removes shows at once
// even when the directory's time does not change.
TEST(FolderNames, TheProgramsOwnChangesShowAtOnce) {
  test::TempDir dir;
  dir.write("Old.txt", "x");
  test::ScopedCwd cwd(dir.path());
  const DriveMap drives;
  const timespec old{std::time(nullptr) - 3600, 0};
  // Each change leaves the directory's time as it was, so only the file layer's
  // own record of the change can make it show.
  auto quietly = [&](bool done) {
    SetModified(dir.path(), old);
    return done;
  };
  quietly(true);
  EXPECT_EQ(ToHostPath(drives, "OLD.TXT"), dir.path() / "Old.txt");
  ASSERT_TRUE(quietly(File::Open(drives, "Made.txt", OpenMode::WriteText).has_value()));
  EXPECT_EQ(ToHostPath(drives, "MADE.TXT"), dir.path() / "Made.txt");
  ASSERT_TRUE(quietly(MakeDirectory(drives, "Folder")));
  EXPECT_TRUE(IsDirectory(drives, "FOLDER"));
  ASSERT_TRUE(quietly(RenameFile(drives, "OLD.TXT", "Renamed.txt")));
  EXPECT_EQ(ToHostPath(drives, "RENAMED.TXT"), dir.path() / "Renamed.txt");
  EXPECT_FALSE(PathExists(drives, "OLD.TXT"));
  ASSERT_TRUE(quietly(RemoveFile(drives, "MADE.TXT")));
  EXPECT_FALSE(PathExists(drives, "MADE.TXT"));
  EXPECT_EQ(ToHostPath(drives, "MADE.TXT"), dir.path() / "MADE.TXT");  // as given, to be made
}

// Changes made by others are seen too: by the directory's time, and in a
// directory changed just before it was read, where a coarse time could hide a
// later change, by reading it again.
TEST(FolderNames, ChangesBehindItsBackAreSeen) {
  test::TempDir dir;
  dir.write("Gone.txt", "x");
  test::ScopedCwd cwd(dir.path());
  const DriveMap drives;
  SetModified(dir.path(), {std::time(nullptr) - 3600, 0});
  EXPECT_TRUE(PathExists(drives, "GONE.TXT"));
  EXPECT_FALSE(PathExists(drives, "BEHIND.TXT"));
  dir.write("Behind.txt", "x");
  fs::remove(dir.path() / "Gone.txt");
  EXPECT_EQ(ToHostPath(drives, "BEHIND.TXT"), dir.path() / "Behind.txt");
  EXPECT_FALSE(PathExists(drives, "GONE.TXT"));

  const timespec recent = Modified(dir.path());
  dir.write("Quiet.txt", "x");
  SetModified(dir.path(), recent);
  EXPECT_EQ(ToHostPath(drives, "QUIET.TXT"), dir.path() / "Quiet.txt");
}

}  // namespace
}  // namespace zub

// The printer file and the input log: what may be at the name the user gave, and
// what is refused with which reason, without ever waiting on a special file.
#include "platform/side_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/test_support.h"

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

// One thing that may be at the name, with the readers allowed and the exact error text expected.
struct Case {
  const char* what;
  std::function<std::string(const test::TempDir&)> plant;  // returns the name to open
  SideFileReaders readers;
  const char* refusal;  // nullptr: opened
};

// Makes a file with a known first line, so that appending can be told from truncating. The mode is
// set explicitly because the umask would otherwise have a say in it.
std::string OwnFile(const test::TempDir& d, mode_t mode) {
  const std::string path = d.write("own.log", "earlier\n");
  ::chmod(path.c_str(), mode);
  return path;
}

// Every case gets a fresh folder, plants its file there and opens it. The same 0644 file is
// accepted for Anyone and refused for UserOnly, so the readers argument alone decides that pair.
TEST(SideFile, OnlyARegularFileOfTheUsersOwnIsOpenedAndNothingElseIsWaitedOn) {
  const Case cases[] = {
      {"the user's private file", [](const test::TempDir& d) { return OwnFile(d, 0600); },
       SideFileReaders::UserOnly, nullptr},
      {"the user's file that others may read, as a printer file",
       [](const test::TempDir& d) { return OwnFile(d, 0644); }, SideFileReaders::Anyone, nullptr},
      {"the user's file that others may read, as the log",
       [](const test::TempDir& d) { return OwnFile(d, 0644); }, SideFileReaders::UserOnly,
       "may be read or written by other users"},
      {"a link",
       [](const test::TempDir& d) {
         fs::create_symlink(d.write("victim", "precious\n"), d.path() / "link.log");
         return d.file("link.log");
       },
       SideFileReaders::Anyone, "is a symbolic link"},
      {"a hard link to another file",
       [](const test::TempDir& d) {
         // A hard link looks like any regular file by type and owner; only its link count, 2 here,
         // gives it away.
         fs::create_hard_link(d.write("victim", "precious\n"), d.path() / "hard.log");
         return d.file("hard.log");
       },
       SideFileReaders::Anyone, "has more than one name (a hard link)"},
      {"a FIFO no one reads",
       [](const test::TempDir& d) {
         // A plain blocking open for writing would wait here until some reader came, so the test
         // would hang instead of failing.
         const std::string path = d.file("fifo.log");
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       SideFileReaders::Anyone, "is not a regular file"},
      {"a device", [](const test::TempDir&) { return std::string("/dev/null"); },
       SideFileReaders::Anyone, "is not a regular file"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir d;
    const std::string path = k.plant(d);
    std::string error;
    const int fd = OpenSideFileForAppend(path, k.readers, &error);
    // A refusal must give both a negative descriptor and the reason; a success must give a
    // descriptor that can be written to.
    if (k.refusal) {
      EXPECT_LT(fd, 0);
      EXPECT_EQ(error, k.refusal);
    } else {
      ASSERT_GE(fd, 0) << error;
      EXPECT_EQ(::write(fd, "new\n", 4), 4);
      ::close(fd);
    }
    // Only the two link cases make this file, and neither may change it.
    if (fs::exists(d.path() / "victim")) {
      EXPECT_EQ(d.read("victim"), "precious\n");
    }
  }
}

TEST(SideFile, NewLogIsPrivateAndAnExistingFileIsAppendedTo) {
  test::TempDir d;
  // The error pointer may be null.
  const int fd = OpenSideFileForAppend(d.file("new.log"), SideFileReaders::UserOnly, nullptr);
  ASSERT_GE(fd, 0);
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(d.file("new.log").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds. A umask can only take bits away, so
  // 0600 shows that none were granted to others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const std::string own = OwnFile(d, 0600);
  const int again = OpenSideFileForAppend(own, SideFileReaders::UserOnly, nullptr);
  ASSERT_GE(again, 0);
  EXPECT_EQ(::write(again, "new\n", 4), 4);
  ::close(again);
  // The old line comes first and is intact: the file was neither truncated nor overwritten from
  // its start.
  EXPECT_EQ(d.read("own.log"), "earlier\nnew\n");
}

TEST(SideFile, AnotherUsersFileIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  test::TempDir d;
  // With mode 0666 and Anyone as readers, the permissions give no ground for refusal, which leaves
  // the owner.
  const std::string path = d.write("theirs.log", "theirs\n");
  ::chmod(path.c_str(), 0666);
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  std::string error;
  EXPECT_LT(OpenSideFileForAppend(path, SideFileReaders::Anyone, &error), 0);
  EXPECT_EQ(error, "belongs to another user");
  EXPECT_EQ(d.read("theirs.log"), "theirs\n");
}

}  // namespace
}  // namespace zub::platform

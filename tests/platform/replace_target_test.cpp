// What may be at a file's name for ReplaceFileContents to give it new contents.
#include "platform/atomic_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/files.h"
#include "support/test_support.h"

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

// Each case plants something at the target name, tries to replace it, then compares the refusal,
// its reason and the contents of a second file that links may lead to. That second file shows
// whether a write went through a link by mistake.
TEST(ReplaceFileContents, WritesOnlyTheUsersOwnRegularFile) {
  struct Case {
    const char* what;
    // Puts something at `name` (in folder `folder`); `victim` holds "precious".
    std::function<void(const fs::path& folder, const fs::path& name, const fs::path& victim)> plant;
    LinkUse links;
    ReplaceRefusal refusal;
    const char* victimAfter;  // what the victim holds afterwards
  };
  const Case cases[] = {
      {"a regular file of the user's own",
       [](auto&, auto& name, auto&) {
         // The file is left empty, so finding "new" in it later proves that the replacement wrote
         // it.
         std::FILE* f = std::fopen(name.c_str(), "w");
         std::fclose(f);
       },
       LinkUse::kRefuse, ReplaceRefusal::kNone, "precious"},
      {"a link", [](auto&, auto& name, auto& victim) { fs::create_symlink(victim, name); },
       LinkUse::kOwnPrivateLink, ReplaceRefusal::kNone, "new"},
      {"a link, where no link is followed",
       [](auto&, auto& name, auto& victim) { fs::create_symlink(victim, name); }, LinkUse::kRefuse,
       ReplaceRefusal::kLink, "precious"},
      {"an own link in a folder others may write",
       [](auto& folder, auto& name, auto& victim) {
         // This differs from the accepted link above only in the folder's mode: with 0775 the
         // group may write there, and the same LinkUse no longer lets the link through.
         fs::create_symlink(victim, name);
         ::chmod(folder.c_str(), 0775);
       },
       LinkUse::kOwnPrivateLink, ReplaceRefusal::kLink, "precious"},
      {"a FIFO, which is not waited on",
       [](auto&, auto& name, auto&) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); },
       LinkUse::kOwnPrivateLink, ReplaceRefusal::kNotAFile, "precious"},
      {"a hard link", [](auto&, auto& name, auto& victim) { fs::create_hard_link(victim, name); },
       LinkUse::kOwnPrivateLink, ReplaceRefusal::kOtherNames, "precious"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir dir;
    // The mode is set outright, so the umask cannot make the folder writable by others and spoil
    // the cases that expect success.
    const fs::path folder = dir.path() / "db";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    const fs::path victim = dir.path() / "victim.rc";
    dir.write("victim.rc", "precious");
    const fs::path name = folder / "ZUB98DOS.INI";
    // Planting comes after the chmod to 0755, since one case loosens the folder's mode again.
    k.plant(folder, name, victim);
    ReplaceRefusal refusal{};
    std::string reason;
    const DriveMap drives = test::HostDrives();
    const bool written = ReplaceFileContents(drives, ToDosPath(drives, name), "new", "x.buf", "",
                                             &reason, &refusal, k.links);
    EXPECT_EQ(refusal, k.refusal);
    EXPECT_EQ(written, k.refusal == ReplaceRefusal::kNone) << reason;
    if (!written) {
      EXPECT_EQ(reason, RefusalReason(k.refusal));
    }
    // Only the link that is followed changes this file; a hard link must be refused before its
    // shared contents are touched.
    EXPECT_EQ(dir.read("victim.rc"), k.victimAfter);
    // A followed link must itself survive: the new contents go to the file it names, and the link
    // is not replaced by a regular file.
    if (fs::is_symlink(fs::symlink_status(name))) {
      EXPECT_EQ(fs::read_symlink(name), victim);
    }
    if (k.refusal == ReplaceRefusal::kNone && !fs::is_symlink(fs::symlink_status(name))) {
      EXPECT_EQ(dir.read("db/ZUB98DOS.INI"), "new");
    }
    // The working file must be gone after a refusal as well as after a success.
    EXPECT_FALSE(fs::exists(folder / "x.buf"));
  }
}

// Root could write any file: one that another user owns is refused all the same.
TEST(ReplaceFileContents, AnotherUsersFileIsNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file another user owns";
  test::TempDir dir;
  const std::string path = dir.write("ZUB98DOS.INI", "theirs");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  // The reason pointer is null here, and the kind of refusal must still be reported.
  ReplaceRefusal refusal{};
  const DriveMap drives = test::HostDrives();
  EXPECT_FALSE(ReplaceFileContents(drives, ToDosPath(drives, path), "new", "x.buf", "", nullptr,
                                   &refusal, LinkUse::kOwnPrivateLink));
  EXPECT_EQ(refusal, ReplaceRefusal::kOtherOwner);
  EXPECT_EQ(dir.read("ZUB98DOS.INI"), "theirs");
}

}  // namespace
}  // namespace zub::platform

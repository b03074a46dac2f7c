// Archive names that only reveal a drive letter once their empty or "."
// components are dropped, or in their last component alone (which "e" keeps),
// must not reach another drive when the destination is the current directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "rar/entry_names.h"
#include "rar/extractor.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;

TEST(DriveLetterNames, AreRefusedWhereverTheyStand) {
  for (const char* name : {".\\C:\\x.txt", "a\\\\C:x.txt", "./C:x.txt", "sub\\C:x.txt", "a\\D:"}) {
    std::string why;
    EXPECT_FALSE(SafeRelativePath(name, &why)) << name;
    EXPECT_EQ(why, "name with a drive letter") << name;
  }
  EXPECT_EQ(SafeRelativePath(".\\sub\\x.txt"), "sub\\x.txt");
}

TEST(DriveLetterNames, NothingLandsOnAnotherDrive) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "c");
  fs::create_directories(dir.path() / "d" / "out");
  platform::DriveMap drives;
  drives.Map('C', dir.path() / "c");
  drives.Map('D', dir.path() / "d");
  // Host paths lie on drive D now: the archive is named from the current directory.
  dir.write("d/a.rar", writer::WriteRarArchive({{.name = ".\\C:\\root.txt", .data = "x"},
                                                {.name = "sub\\C:relative.txt", .data = "x"},
                                                {.name = "fine.txt", .data = "fine"}}));
  test::ScopedCwd cwd(dir.path() / "d" / "out");
  for (const char* command : {"x", "e"}) {
    SCOPED_TRACE(command);
    std::string output;
    int code = RunExtractor(drives, {command, "-o+", "..\\a.rar"},
                            [&](std::string_view line) { (output += line) += '\n'; });
    EXPECT_EQ(code, kExitFatal) << output;
    EXPECT_TRUE(fs::is_empty(dir.path() / "c")) << output;
    EXPECT_NE(output.find("Extracting  fine.txt  OK"), std::string::npos) << output;
  }
  EXPECT_EQ(dir.read("d/out/fine.txt"), "fine");
}

}  // namespace
}  // namespace zub::rar

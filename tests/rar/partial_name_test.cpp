// A file is written under a scratch name first; a file that already has that
// name, extracted a moment before or the user's own, must survive it.
#include <gtest/gtest.h>

#include <filesystem>

#include "rar/extractor.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::rar {
namespace {

TEST(PartialFileName, NeverTakesAnExistingFile) {
  test::TempDir dir;
  std::string archive =
      dir.write("a.rar", writer::WriteRarArchive({{.name = "a.zub-part", .data = "kept"},
                                                  {.name = "a", .data = "new"},
                                                  {.name = "b", .data = "b"}}));
  dir.write("out/b.zub-part", "the user's");
  std::string output;
  int code = RunExtractor(test::HostDrives(), {"x", archive, dir.file("out") + "/"},
                          [&](std::string_view line) { (output += line) += '\n'; });
  EXPECT_EQ(code, kExitExtracted) << output;
  EXPECT_EQ(dir.read("out/a.zub-part"), "kept");
  EXPECT_EQ(dir.read("out/a"), "new");
  EXPECT_EQ(dir.read("out/b.zub-part"), "the user's");
  EXPECT_EQ(dir.read("out/b"), "b");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "out"), {}), 4);
}

}  // namespace
}  // namespace zub::rar

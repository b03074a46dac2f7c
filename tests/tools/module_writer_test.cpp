// The module writer's layout, read back byte for byte.
#include <gtest/gtest.h>

#include <stdexcept>

#include "modules/module_file.h"
#include "platform/byte_codec.h"
#include "state/index_record.h"
#include "support/test_support.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"

namespace zub::writer {
namespace {

TEST(ModuleWriter, LaysOutArchiveMembersAndDirectory) {
  const std::string archive = std::string("Rar!\x1a\x07\x00", 7) + "archive";
  ModuleWriter w(archive);
  int32_t text = w.AddLines("[System]", {"PSX"});
  int32_t p = w.AddCheatList({{"", "tips", "Tipps", "Tips", "1", "0", "B", "", ""}});
  auto record = MakeEntryRecord({.name = "Game", .cheatListPosition = p, .cheats = 1});
  int32_t r = w.AddIndex("index", {record, record});
  w.AddPacked("cheat1", 7);
  const std::string b = w.Build();

  EXPECT_EQ(b.substr(0, archive.size()), archive);
  EXPECT_EQ(text, static_cast<int32_t>(archive.size()));
  EXPECT_EQ(b.substr(text, 5), "PSX\r\n");
  EXPECT_EQ(b.substr(p - 2, 8), "\r\ntips\r\n");
  ASSERT_GT(r, 0);
  EXPECT_EQ(b.substr(static_cast<size_t>(r) * 72, 72),
            std::string(reinterpret_cast<const char*>(record.data()), 72));

  // The trailer's N leads to the directory: magic entry first, members in order,
  // then the closing entry that makes the trailer.
  auto field = [&b](size_t at) {
    return platform::bytes::LoadSigned32(platform::bytes::Data(b) + at);
  };
  int32_t n = field(b.size() - 8);
  size_t dir = 32 * static_cast<size_t>(n - 1);
  EXPECT_EQ(b.size() - dir, 5u * 32);
  EXPECT_EQ(b.substr(dir, 18), "\x11" + std::string(modules::kModuleMagic21));
  EXPECT_EQ(b.substr(dir + 32, 9), "\x08[System]");
  EXPECT_EQ(field(dir + 32 + 28), 5);
  EXPECT_EQ(field(dir + 64 + 24), r);
  EXPECT_EQ(field(dir + 64 + 28), 2);
  EXPECT_EQ(field(dir + 96 + 24), -2);
  EXPECT_EQ(field(dir + 96 + 28), 7);
  EXPECT_EQ(b[dir + 128], '\0');
}

TEST(ModuleWriter, OutputIsDeterministicAndWrittenAsBuilt) {
  auto make = [] {
    ModuleWriter w;
    w.AddText("a", "1");
    w.AddIndex("index", {MakeEntryRecord({.name = "X"})});
    return w;
  };
  EXPECT_EQ(make().Build(), make().Build());
  test::TempDir dir;
  make().WriteTo(dir.file("out.zbm"));
  EXPECT_EQ(dir.read("out.zbm"), make().Build());
  EXPECT_THROW(make().WriteTo(dir.file("no/such/dir/out.zbm")), std::runtime_error);
}

// A module streamed after an archive part its caller wrote is byte for byte the
// one built in memory; a numbered run of packed members is the same as adding
// them one by one, and a directory larger than one piece of the stream is whole.
TEST(ModuleWriter, StreamedModuleIsTheBuiltOne) {
  const std::string archive = RarArchiveStart() + "stored texts" + RarArchiveEnd();
  const int32_t texts = 5000;
  auto fill = [](ModuleWriter& w, bool numbered) {
    w.AddLines("[CompDate]", {"2024-01-01"});
    int32_t p = w.AddCheatList({{"m.zbm", "c1", "T", "T", "1", "0", "B", "d", "d"}});
    if (numbered) {
      w.AddPackedNumbered("c", 1, texts);
    } else {
      for (int32_t n = 1; n <= texts; ++n) w.AddPacked("c" + std::to_string(n), n);
    }
    w.AddIndex("index", {MakeEntryRecord({.name = "Game", .cheatListPosition = p, .cheats = 1})});
  };
  ModuleWriter built(archive);
  fill(built, false);
  std::string streamed = archive;
  ModuleWriter w(static_cast<int64_t>(archive.size()),
                 [&streamed](std::string_view piece) { streamed += piece; });
  fill(w, true);
  w.Finish();
  EXPECT_TRUE(streamed == built.Build());
  EXPECT_THROW(static_cast<void>(w.Build()), std::logic_error);

  // Without an archive part the stream starts with the lead bytes.
  ModuleWriter empty;
  empty.AddText("a", "1");
  std::string none;
  ModuleWriter s(0, [&none](std::string_view piece) { none += piece; });
  s.AddText("a", "1");
  s.Finish();
  EXPECT_EQ(none, empty.Build());
}

TEST(ModuleWriter, RejectsWhatCannotBeStored) {
  ModuleWriter w;
  EXPECT_THROW(w.AddText(std::string(24, 'n'), "x"), std::invalid_argument);
  EXPECT_THROW(w.AddCheatList({{"a\r\nb"}}), std::invalid_argument);
  w.AddText("a", "x");
  EXPECT_THROW(w.SetArchive("Rar!"), std::logic_error);
  // The first of the run fits in 23 characters, its last does not.
  EXPECT_THROW(w.AddPackedNumbered(std::string(19, 'p'), 9999, 2), std::invalid_argument);
}

}  // namespace
}  // namespace zub::writer

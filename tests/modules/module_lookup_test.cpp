// Member lookup in real module files made by the module writer, and the damaged
// directories a module from outside may bring.
#include <gtest/gtest.h>

#include <cstring>

#include "modules/module_file.h"
#include "platform/byte_codec.h"
#include "support/test_support.h"
#include "writer/module_writer.h"

namespace zub::modules {
namespace {

using writer::ModuleWriter;

class LookupTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::HeadlessMachine hm;
  state::Cycle cycle;

  // Looks `name` up in a module of these bytes; size starts at -77 to show
  // whether it was written.
  int32_t Lookup(const std::string& bytes, std::string name, int32_t* sizeOut = nullptr) {
    std::string path = dir.write("m.zbm", bytes);
    int32_t size = -77;
    int32_t position = LookupMember(hm.machine, cycle, path, name, size);
    lastName = name;
    if (sizeOut) *sizeOut = size;
    return position;
  }
  std::string lastName;
};

TEST_F(LookupTest, FindsMemberAfterMagicAndTrimsAndLowersTheName) {
  ModuleWriter w;
  w.AddText("Systems", "x\r\n");
  int32_t at = w.AddText("index", "records");
  int32_t size = 0;
  EXPECT_EQ(Lookup(w.Build(), "  INDEX ", &size), at);
  EXPECT_EQ(size, 7);
  EXPECT_EQ(lastName, "index");
  // Entry names are compared in lower case too.
  EXPECT_EQ(Lookup(w.Build(), "systems"), ModuleWriter::kLeadSize);
}

TEST_F(LookupTest, DirectoryRules) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int32_t>> entries;  // name, position
    std::string wanted;
    int32_t expected;
  };
  const std::string magic(kModuleMagic21);
  const Case cases[] = {
      {"before the magic entry is not found",
       {{"index", 100}, {magic, 0}, {"other", 5}},
       "index",
       0},
      {"no magic entry at all", {{"index", 100}}, "index", 0},
      {"older magic version", {{std::string(kModuleMagic20), 0}, {"index", 100}}, "index", 100},
      {"magic compared exactly", {{"zub98 module v2.1", 0}, {"index", 100}}, "index", 0},
      {"first of two names wins", {{magic, 0}, {"index", 100}, {"index", 200}}, "index", 100},
      {"marked name found first", {{magic, 0}, {"\xE1index", 100}, {"index", 200}}, "index", 100},
      {"plain name found first", {{magic, 0}, {"index", 200}, {"\xE1index", 100}}, "INDEX ", 200},
      {"marked name looked up as is", {{magic, 0}, {"\xE1menu", 300}}, "\xE1menu", 300},
      {"prefix only in front",
       {{magic, 0},
        {"ind\xE1"
         "ex",
         300}},
       "index",
       0},
      {"empty name never matches", {{magic, 0}, {"", 300}, {"a", 4}}, "a", 4},
      {"missing member", {{magic, 0}, {"index", 100}}, "indexx", 0},
  };
  for (const auto& c : cases) {
    ModuleWriter w;
    w.SetMagic("");
    for (const auto& [name, position] : c.entries) w.AddEntry(name, position, 9);
    int32_t size = 0;
    EXPECT_EQ(Lookup(w.Build(), c.wanted, &size), c.expected) << c.what;
    EXPECT_EQ(size, c.expected ? 9 : -77) << c.what;
  }
}

TEST_F(LookupTest, NameLengthAboveFieldUsesAllTwentyThreeCharacters) {
  const std::string name23 = "abcdefghijklmnopqrstuvw";
  ModuleWriter w;
  w.AddEntry(name23, 1234, 1);
  std::string bytes = w.Build();
  size_t entry = bytes.find(name23) - 1;
  bytes[entry] = static_cast<char>(200);
  EXPECT_EQ(Lookup(bytes, name23), 1234);
  EXPECT_EQ(Lookup(bytes, name23.substr(0, 22)), 0);
}

TEST_F(LookupTest, MissingFileGivesZero) {
  std::string name = "index";
  int32_t size = 5;
  EXPECT_EQ(LookupMember(hm.machine, cycle, dir.file("none.zbm"), name, size), 0);
  EXPECT_EQ(size, 5);
}

// Each file is damaged in one way; the lookup ends with 0 or finds what is
// still intact, and never reads outside the file (the sanitizer build checks).
TEST_F(LookupTest, DamagedFilesEndCleanly) {
  ModuleWriter w;
  int32_t at = w.AddText("index", "data");
  const std::string good = w.Build();
  const size_t trailer = good.size() - 8;
  auto withN = [&](int32_t n) {
    std::string b = good;
    platform::bytes::Store32(platform::bytes::Data(b) + trailer, static_cast<uint32_t>(n));
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int32_t expected;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"shorter than 8 bytes", std::string(7, '\x01'), 0},
      {"exactly 8 bytes", std::string("\x01\0\0\0\0\0\0\0", 8), 0},
      {"N of 0", withN(0), 0},
      {"N negative", withN(INT32_MIN), 0},
      {"N at the end", withN(static_cast<int32_t>(good.size() / 32 + 1)), 0},
      {"N far past the end", withN(INT32_MAX), 0},
      // The whole file is read as entries; the real ones lie on 32-byte blocks.
      {"N at the file's start", withN(1), at},
      {"directory not ending at the end",
       good.substr(0, trailer) + "\x01\x02\x03\x04" + good.substr(trailer), at},
      {"directory cut inside its last entry", good.substr(0, trailer - 16) + good.substr(trailer),
       at},
  };
  for (const auto& c : cases) EXPECT_EQ(Lookup(c.bytes, "index"), c.expected) << c.what;
}

}  // namespace
}  // namespace zub::modules

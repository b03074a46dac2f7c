// The folder listing of a module's archive part, from real archives with module
// data after them, and from damaged ones.
#include "modules/archive_listing.h"

#include <gtest/gtest.h>

#include "platform/byte_codec.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::modules {
namespace {

using writer::RarMember;

class ArchiveListingTest : public ::testing::Test {
 protected:
  std::vector<std::string> List(const std::string& bytes, const std::string& folder) {
    return ListArchiveFolder(hm.machine, cycle, dir.write("mod.zbm", bytes), folder);
  }
  test::TempDir dir;
  test::HeadlessMachine hm;
  state::Cycle cycle;
};

std::string Module() {
  // Two entries belong to doom, one of them stored as DOOM; the folder entry itself, the other
  // folder and the two files outside any folder must give no line.
  return writer::WriteRarArchive({
             {.name = "doom", .isFolder = true},
             {.name = "doom\\readme.txt", .data = std::string(1234, 'r')},
             {.name = "DOOM\\a-very-long-file-name-cut.bin",
              .data = "x",
              .dosTime = writer::DosDateTime(2001, 2, 3, 4, 5, 6)},
             {.name = "quake\\other.txt", .data = "q"},
             {.name = "doom.txt", .data = "no folder"},
             {.name = "37", .data = "member"},
         }) +
         "members stored as they are, and the directory";
}

TEST_F(ArchiveListingTest, ListsTheFolderInSixtyNineColumns) {
  auto lines = List(Module(), "doom");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            " readme.txt           \xB3      1234 \xB3      1234 \xB3 24-12-1999 \xB3 17:30:10");
  // The name is cut to 21 characters. With its leading blank and the bars, the columns take 22 + 1
  // + 11 + 1 + 11 + 1 + 12 + 1 + 9 = 69.
  EXPECT_EQ(lines[1],
            " a-very-long-file-name\xB3         1 \xB3         1 \xB3 03-02-2001 \xB3 04:05:06");
  for (const auto& line : lines) EXPECT_EQ(line.size(), 69u);
}

TEST_F(ArchiveListingTest, EncryptedEntriesShowTheirPaddedPackedSize) {
  auto lines = List(writer::WriteRarArchive({{.name = "g\\f.txt", .data = "abc"}}, "pw"), "g");
  ASSERT_EQ(lines.size(), 1u);
  // From column 23 come the unpacked and the packed size: encryption works in blocks of 16 bytes,
  // so 3 bytes take 16.
  EXPECT_EQ(lines[0].substr(23, 22), "         3 \xB3        16");
}

TEST_F(ArchiveListingTest, WhatGivesNoLines) {
  EXPECT_TRUE(List(Module(), "DOOM").empty());  // the folder is compared as given
  EXPECT_TRUE(List(Module(), "doom.txt").empty());
  EXPECT_TRUE(List(Module(), "").empty());
  EXPECT_TRUE(List("not an archive", "doom").empty());
  EXPECT_TRUE(ListArchiveFolder(hm.machine, cycle, dir.file("missing.zbm"), "doom").empty());
}

// Marker and main header, then one block built by the test.
std::string AfterHeaders(const std::string& block) {
  // 20 bytes are the 7 of the marker and the 13 of the main header; the cut drops what the writer
  // puts after them.
  return writer::WriteRarArchive({}).substr(0, 20) + block;
}

std::string FileHeader(uint16_t headSize, uint32_t packed, uint16_t nameLength,
                       const std::string& name) {
  // The length is given because the literal starts with a NUL. 5 + 2 + 4 + 15 + 2 + 4 = 32 bytes
  // come before the name, so a true headSize is 32 plus the name's length; both sizes are written
  // as given, so a case can lie.
  std::string h("\0\0\x74\x00\x80", 5);
  platform::bytes::Append16(h, headSize);
  platform::bytes::Append32(h, packed);
  h += std::string(15, '\0');
  platform::bytes::Append16(h, nameLength);
  h += std::string(4, '\0');
  return h + name;
}

TEST_F(ArchiveListingTest, DamagedHeadersEndTheListingWithTheLinesFound) {
  std::string good = FileHeader(32 + 8, 0, 8, "doom\\one");
  // A size of 0 would leave the reader at the same block for good. A header size of 33 leaves one
  // byte for an eight-character name, so that entry gives no line, while a packed size past the
  // end only stops the step to the next block and its own line counts.
  struct Case {
    const char* what;
    std::string bytes;
    size_t lines;
  } cases[] = {
      {"header size 0", AfterHeaders(good + FileHeader(0, 0, 8, "doom\\two")), 1},
      {"other block of size 0", AfterHeaders(good + std::string("\0\0\x75\0\0\0\0", 7)), 1},
      {"truncated header", AfterHeaders(good + FileHeader(40, 0, 8, "doom\\two").substr(0, 20)), 1},
      {"name past the end", AfterHeaders(good + FileHeader(40, 0, 65535, "doom\\two")), 1},
      {"name longer than the header", AfterHeaders(FileHeader(33, 0, 8, "doom\\one")), 0},
      {"packed size past the end", AfterHeaders(FileHeader(40, 0xFFFFFFFF, 8, "doom\\one")), 1},
      {"unknown block", AfterHeaders(good + std::string("\0\0\x99\0\0\x07\0", 7) + good), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(List(c.bytes, "doom").size(), c.lines);
  }
}

TEST_F(ArchiveListingTest, EveryTruncationGivesAPrefixOfTheListing) {
  std::string module = Module();
  auto full = List(module, "doom");
  for (size_t n = 0; n < module.size(); ++n) {
    auto lines = List(module.substr(0, n), "doom");
    // Asserted first, since std::equal reads as many lines from full as there are in lines.
    ASSERT_LE(lines.size(), full.size()) << n;
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), full.begin())) << n;
  }
}

TEST_F(ArchiveListingTest, StopsAtTheLineLimit) {
  std::vector<RarMember> many;
  // 1600 has to stay at or above kMaxListingLines, or the count below could not reach the limit.
  for (int i = 0; i < 1600; ++i) many.push_back({.name = "big\\" + std::to_string(i), .data = ""});
  EXPECT_EQ(List(writer::WriteRarArchive(many), "big").size(), kMaxListingLines);
}

}  // namespace
}  // namespace zub::modules

// The entry index of archive parts: extraction of one named entry through it
// gives what the walk through every header gives; it is made on first use,
// kept while the archive is unchanged, made anew when it changed, and a
// damaged, cut or foreign index is never used.
#include "rar/entry_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/crc32_table.h"
#include "rar/entry_index_format.h"
#include "rar/extractor.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;
using writer::RarMember;
using writer::WriteRarArchive;

const std::string kPassword = "Sixteen-chars-pw";
constexpr int kTexts = 3000;  // a dozen blocks of the index

// Texts "1" to "3000" as a module's archive part holds them, a folder, and a
// second entry named "77" after all of them.
std::vector<RarMember> Texts(const std::string& word = "text") {
  std::vector<RarMember> members = {{.name = "cheats", .isFolder = true},
                                    {.name = "cheats\\codes.txt", .data = "AAAA-BBBB\r\n"}};
  for (int k = 1; k <= kTexts; ++k)
    members.push_back({.name = std::to_string(k),
                       .data = word + " " + std::to_string(k) + std::string(k % 37, '.') + "\r\n"});
  members.push_back({.name = "77", .data = "the second 77\r\n"});
  return members;
}

struct Outcome {
  int code = 0;
  std::string output;
  std::string extracted;  // the file the name gave, "" when none
};

class EntryIndexTest : public ::testing::Test {
 protected:
  std::string Module(const std::string& archive) {
    return dir.write("mod.zbm", archive + "module members and directory");
  }
  std::string IndexFile() const { return dir.file("work/mod.rxi"); }
  std::string IndexBytes() const { return dir.read("work/mod.rxi"); }

  // "e" of one name into a fresh output folder, through the index or by the walk.
  Outcome Extract(const std::string& name, bool indexed, const std::string& password = {}) {
    fs::remove_all(dir.file("out"));
    fs::create_directories(dir.file("out"));
    fs::create_directories(dir.file("work"));
    Outcome r;
    std::vector<std::string> args = {"e", dir.file("mod.zbm"), name, "-o+", dir.file("out") + "/"};
    if (!password.empty()) args.push_back("-p" + password);
    r.code = RunExtractor(
        test::HostDrives(), args, [&](std::string_view line) { (r.output += line) += '\n'; },
        indexed ? dir.file("work") : std::string());
    for (const auto& e : fs::directory_iterator(dir.file("out")))
      r.extracted +=
          e.path().filename().string() + "=" + dir.read("out/" + e.path().filename().string());
    return r;
  }

  void ExpectSameAsTheWalk(const std::string& name, const std::string& password = {}) {
    SCOPED_TRACE(name);
    const Outcome walked = Extract(name, false, password);
    const Outcome indexed = Extract(name, true, password);
    EXPECT_EQ(indexed.code, walked.code);
    EXPECT_EQ(indexed.output, walked.output);
    EXPECT_EQ(indexed.extracted, walked.extracted);
  }

  // The identity the index keeps of the module as it is now.
  platform::FileIdentity StampNow() const {
    struct stat st {};
    EXPECT_EQ(::stat(dir.file("mod.zbm").c_str(), &st), 0);
    return {static_cast<uint64_t>(st.st_size),
            int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec,
            static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            platform::Crc32(dir.read("mod.zbm"))};
  }

  std::optional<EntryIndexReader> OpenIndex() const {
    auto file =
        platform::File::Open(test::HostDrives(), IndexFile(), platform::OpenMode::ReadBinary);
    return file ? EntryIndexReader::Open(std::move(*file)) : std::nullopt;
  }

  test::TempDir dir;
};

TEST_F(EntryIndexTest, OneNameGivesWhatTheWalkGives) {
  for (const std::string& password : {std::string(), kPassword}) {
    SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
    Module(WriteRarArchive(Texts(), password));
    fs::remove(IndexFile());
    // The first and last texts, a name held twice (both are written, the last
    // stays), a name in other case with "/", a folder (nothing to write with
    // "e"), and a name no entry has.
    for (const char* name : {"1", "3000", "77", "CHEATS/CODES.TXT", "cheats", "3001"})
      ExpectSameAsTheWalk(name, password);
    EXPECT_EQ(Extract("77", true, password).extracted, "77=the second 77\r\n");
    EXPECT_TRUE(fs::exists(IndexFile()));
  }
}

TEST_F(EntryIndexTest, MadeOnceKeptWhileTheArchiveIsUnchangedMadeAnewAfter) {
  Module(WriteRarArchive(Texts()));
  ASSERT_EQ(Extract("2999", true).extracted,
            "2999=text 2999" + std::string(2999 % 37, '.') + "\r\n");
  const std::string made = IndexBytes();
  ASSERT_EQ(OpenIndex()->EntryCount(), kTexts + 3u);

  // A header before the wanted one damaged behind the index's back (size and
  // time kept): the walk stops there, the index goes straight to the entry.
  {
    std::string bytes = dir.read("mod.zbm");
    const auto time = fs::last_write_time(dir.file("mod.zbm"));
    bytes[bytes.find("cheats\\codes.txt") - 1] ^= 0x01;
    dir.write("mod.zbm", bytes);
    fs::last_write_time(dir.file("mod.zbm"), time);
  }
  EXPECT_EQ(Extract("2999", false).code, kExitNothing);
  EXPECT_EQ(Extract("2999", true).code, kExitExtracted);
  EXPECT_EQ(IndexBytes(), made);

  // Other texts, another size: a new index and the new bytes.
  Module(WriteRarArchive(Texts("words")));
  EXPECT_EQ(Extract("2999", true).extracted,
            "2999=words 2999" + std::string(2999 % 37, '.') + "\r\n");
  EXPECT_NE(IndexBytes(), made);
  EXPECT_EQ(OpenIndex()->Made(), StampNow());

  // The same bytes with a new time: the index stays and takes the time.
  const std::string before = IndexBytes();
  fs::last_write_time(dir.file("mod.zbm"),
                      fs::last_write_time(dir.file("mod.zbm")) + std::chrono::seconds(5));
  EXPECT_EQ(Extract("12", true).extracted, "12=words 12" + std::string(12, '.') + "\r\n");
  EXPECT_EQ(IndexBytes().substr(80), before.substr(80));
  EXPECT_EQ(OpenIndex()->Made(), StampNow());

  // The same size, other bytes, a new time: a text of the same length changed.
  std::vector<RarMember> changed = Texts("words");
  changed[2 + 11].data = "WORDS 12" + std::string(12, '!') + "\r\n";
  Module(WriteRarArchive(changed));
  fs::last_write_time(dir.file("mod.zbm"),
                      fs::last_write_time(dir.file("mod.zbm")) + std::chrono::seconds(9));
  EXPECT_EQ(Extract("12", true).extracted, "12=WORDS 12" + std::string(12, '!') + "\r\n");
  EXPECT_EQ(OpenIndex()->Made(), StampNow());

  // Another file of the same size and time in its place, with "12" renamed "x2":
  // its inode tells it apart, so "x2" is found instead of taken as missing.
  changed[2 + 11].name = "x2";
  const auto time = fs::last_write_time(dir.file("mod.zbm"));
  dir.write("other.zbm", WriteRarArchive(changed) + "module members and directory");
  fs::last_write_time(dir.file("other.zbm"), time);
  fs::rename(dir.file("other.zbm"), dir.file("mod.zbm"));
  EXPECT_EQ(Extract("x2", true).extracted, "x2=WORDS 12" + std::string(12, '!') + "\r\n");
  EXPECT_EQ(OpenIndex()->Made(), StampNow());
}

TEST_F(EntryIndexTest, DamagedCutOrForeignIndexIsNeverUsedAndIsMadeAnew) {
  // Another archive's index, and its records under this archive's stamp: the
  // same names at other places.
  std::vector<RarMember> shifted = Texts();
  shifted.insert(shifted.begin(), {.name = "first", .data = std::string(500, 'f')});
  Module(WriteRarArchive(shifted));
  Extract("1", true);
  const std::string foreign = IndexBytes();
  Module(WriteRarArchive(Texts()));
  fs::remove(IndexFile());
  Extract("1", true);
  const std::string good = IndexBytes();
  auto recordsOf = [&](const std::string& archiveBytes) {
    std::vector<IndexedEntry> records;
    auto archive = platform::File::Open(test::HostDrives(), dir.write("other.rar", archiveBytes),
                                        platform::OpenMode::ReadBinary);
    WalkArchive(*archive, [&](ArchiveEntry&& e) {
      records.push_back({e.name, e.headerOffset, e.packedSize, e.unpackedSize, e.fileCrc,
                         static_cast<uint32_t>(e.index), e.flags, e.headerSize});
      return true;
    });
    return records;
  };
  // This archive's records with the names of two texts swapped: each points
  // at a sound header, but not the one of its name.
  std::vector<IndexedEntry> swapped = recordsOf(WriteRarArchive(Texts()));
  auto named = [&](const char* name) {
    return std::find_if(swapped.begin(), swapped.end(),
                        [&](const IndexedEntry& e) { return e.name == name; });
  };
  std::swap(named("2999")->name, named("2998")->name);
  auto flipped = [&](size_t at) {
    std::string bytes = good;
    bytes[at] ^= 0x20;
    return bytes;
  };
  struct Damage {
    const char* what;
    std::string bytes;
    bool wellFormed;  // a sound file of the format: only its contents are wrong
  };
  const Damage damages[] = {
      {"empty", "", false},
      {"cut in the header", good.substr(0, 40), false},
      {"cut in the records", good.substr(0, good.size() - 10), false},
      {"grown by a byte", good + "x", false},
      {"a count in the header", flipped(12), false},
      {"the version", flipped(8), false},
      {"the block table", flipped(64 + 21), false},
      {"the wanted record's header offset",
       flipped(good.rfind(std::string("\x04\x00"
                                      "2999",
                                      6)) -
               36),
       false},
      {"not an index", std::string(good.size(), 'Z'), false},
      {"another archive's index", foreign, true},
      {"this archive's stamp over another's records",
       EncodeEntryIndex(StampNow(), recordsOf(WriteRarArchive(shifted))), true},
      {"this archive's stamp over records naming the wrong entries",
       EncodeEntryIndex(StampNow(), swapped), true},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    dir.write("work/mod.rxi", d.bytes);
    auto reader = OpenIndex();
    EXPECT_EQ(reader && reader->Find("2999").has_value(), d.wellFormed);
    const Outcome r = Extract("2999", true);
    EXPECT_EQ(r.extracted, "2999=text 2999" + std::string(2999 % 37, '.') + "\r\n") << r.output;
    EXPECT_EQ(IndexBytes(), good);
  }
}

TEST_F(EntryIndexTest, ArchivesItCannotServeAreWalkedAndGetNoIndex) {
  std::string solid = WriteRarArchive(Texts());
  solid[7 + 3] |= 0x08;  // the main header's solid flag, its CRC made anew
  const uint32_t crc = platform::Crc32(std::string_view(solid).substr(7 + 2, 11)) & 0xFFFF;
  solid[7] = static_cast<char>(crc & 0xFF);
  solid[8] = static_cast<char>(crc >> 8);
  std::string damagedFirst = WriteRarArchive(Texts());
  damagedFirst[7 + 13] ^= 0x01;  // the first file header's CRC no longer matches
  const std::pair<const char*, std::string> archives[] = {
      {"not RAR", "plain text, no marker"},
      {"RAR 5", std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(40, '\x11')},
      {"solid", solid},
      {"damaged before its first entry", damagedFirst},
  };
  for (const auto& [what, bytes] : archives) {
    SCOPED_TRACE(what);
    Module(bytes);
    ExpectSameAsTheWalk("2999");
    EXPECT_FALSE(fs::exists(IndexFile()));
  }
}

TEST(EntryIndexFormat, NamesOfOneKeyAcrossBlocksComeInArchiveOrder) {
  std::vector<IndexedEntry> entries;
  auto add = [&](std::string name) {
    const auto k = static_cast<uint32_t>(entries.size());
    entries.push_back({std::move(name), 100 + k, k, k, k, k, 0x8000, 40});
  };
  for (int k = 0; k < 300; ++k) add(k % 3 == 0 ? "SAME" : k % 3 == 1 ? "same" : "Same");
  // Sorted, the first block holds the other names and the first of these.
  for (int k = 0; k < 200; ++k) add("k" + std::to_string(1000 + k));
  add("folder/file");
  test::TempDir dir;
  const std::string path = dir.write("x.rxi", EncodeEntryIndex({1, 2, 3, 4, 5}, entries));
  auto reader = EntryIndexReader::Open(
      *platform::File::Open(test::HostDrives(), path, platform::OpenMode::ReadBinary));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Made(), (platform::FileIdentity{1, 2, 3, 4, 5}));
  auto same = reader->Find("same");
  ASSERT_TRUE(same);
  ASSERT_EQ(same->size(), 300u);
  for (uint32_t k = 0; k < 300; ++k) EXPECT_EQ((*same)[k], entries[k]);
  EXPECT_EQ(*reader->Find("K1199"), std::vector<IndexedEntry>{entries[499]});
  EXPECT_EQ(*reader->Find("FOLDER\\FILE"), std::vector<IndexedEntry>{entries[500]});
  for (const char* none : {"", "a", "k", "samf", "zzz"})
    EXPECT_TRUE(reader->Find(none)->empty()) << none;
}

TEST(EntryIndexFormat, IndexFileNameComesFromTheArchivesLastComponent) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"C:\\DB\\NDS.ZBM", "NDS.rxi"}, {"snes.zbm", "snes.rxi"},   {"../db/plain", "plain.rxi"},
      {"C:..", std::nullopt},         {"C:\\DB\\", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [archive, name] : cases) EXPECT_EQ(EntryIndexName(archive), name) << archive;
}

}  // namespace
}  // namespace zub::rar

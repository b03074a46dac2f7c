// The archives our writer makes are read by the independent readers on this
// machine: the real RAR engine (node-unrar-js, decrypting with the password),
// lsar and bsdtar.
#include "writer/rar_writer.h"

#include <gtest/gtest.h>

#include <array>

#include <map>
#include <sstream>

#include "platform/crc32_table.h"
#include "platform/files.h"
#include "rar/archive_reader.h"
#include "rar/host_commands.h"
#include "rar/rar_crypto.h"
#include "support/test_support.h"

namespace zub::writer {
namespace {

namespace fs = std::filesystem;

// Gives the same bytes on each run. i >> 9 adds one more after each 512 bytes, so long data does
// not simply repeat every 256. Bytes(15, 9) begins 63, 194, 69: 9 * 7, then 131 more each time,
// modulo 256.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
  return s;
}

// The tests below use these members by position: [0] is the folder the streaming test takes out,
// [1] the text the salt test lengthens, [2] the data bsdtar has to give back. The 70000 bytes of
// [2] are more than 16 bits can count and exactly 4375 blocks of 16.
std::vector<RarMember> SampleMembers() {
  return {
      {.name = "cheats", .isFolder = true},
      {.name = "cheats\\readme.txt", .data = "Level codes\r\nAAAA BBBB\r\n"},
      {.name = "cheats\\sub\\save.bin", .data = Bytes(70000, 3)},
      {.name = "17", .data = Bytes(15, 9)},  // not a multiple of the AES block
      {.name = "empty.txt", .data = ""},
  };
}

// Lists and extracts an archive with the real engine. Each file's content is
// written to out/<index>; the result maps names to "D" for folders or the content.
std::map<std::string, std::string> ExtractWithEngine(const std::string& module,
                                                     const test::TempDir& dir,
                                                     const std::string& archive,
                                                     const std::string& password) {
  // Folders are numbered too, so the index printed is also the name of the file written. Each
  // entry gives one line of index, D or F, and name, split by tabs; a failure prints its reason
  // and exits with 3.
  std::string script = R"(
const fs = require('fs');
const unrar = require(process.argv[2]);
(async () => {
  const data = Uint8Array.from(fs.readFileSync(process.argv[3])).buffer;
  const extractor = await unrar.createExtractorFromData({ data, password: process.argv[5] });
  const listed = [...extractor.getFileList().fileHeaders].map(h => h.name);
  const files = [...extractor.extract().files];
  files.forEach((f, i) => {
    if (!f.fileHeader.flags.directory) fs.writeFileSync(process.argv[4] + '/' + i, f.extraction);
    console.log([i, f.fileHeader.flags.directory ? 'D' : 'F', f.fileHeader.name].join('\t'));
  });
  if (listed.length !== files.length) throw new Error('list and extraction differ');
})().catch(e => { console.error(String(e.reason || e.message || e)); process.exit(3); });
)";
  std::string scriptPath = dir.write("engine.js", script);
  fs::create_directories(dir.path() / "engine-out");
  // The single quotes keep a password with blanks in one argument and still pass an empty one. A
  // password used here must not hold a single quote itself.
  auto run = test::RunHost("node " + scriptPath + " " + module + " " + archive + " " +
                           dir.file("engine-out") + " '" + password + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  std::map<std::string, std::string> result;
  std::istringstream lines(run.output);
  std::string index, kind, name;
  // An error text without tabs fails at the second getline, so it adds nothing to the map and the
  // comparison with Expected fails too.
  while (std::getline(lines, index, '\t') && std::getline(lines, kind, '\t') &&
         std::getline(lines, name)) {
    for (char& ch : name) {
      if (ch == '/') ch = '\\';
    }
    result[name] = kind == "D" ? "D" : dir.read("engine-out/" + index);
  }
  return result;
}

std::map<std::string, std::string> Expected(const std::vector<RarMember>& members) {
  std::map<std::string, std::string> expected;
  for (const auto& m : members) expected[m.name] = m.isFolder ? "D" : m.data;
  return expected;
}

using rar::CipherKind;
constexpr CipherKind kCiphers[] = {CipherKind::Aes, CipherKind::Rar20, CipherKind::Rar15};

TEST(RarWriter, RealEngineListsAndExtractsPlainAndEncryptedArchives) {
  std::string module = test::NodeUnrarModule();
  if (module.empty()) GTEST_SKIP() << test::kNoNodeUnrar;
  test::TempDir dir;
  auto members = SampleMembers();
  // Module files carry other data after the archive part; readers must stop at the end block.
  std::string trailing = "directory of the module follows";
  std::string archive = dir.write("a.rar", WriteRarArchive(members) + trailing);
  EXPECT_EQ(ExtractWithEngine(module, dir, archive, ""), Expected(members));
  // Passwords of one block, of several and of an odd length exercise the key set-up.
  for (const std::string& password : {std::string("Sixteen-chars-pw"), std::string("x"),
                                      std::string("longer: 27 bytes, two block")}) {
    // Nine archives, each written over the last. The 15-byte member has to come back at its own
    // length, without what fills up its last cipher block.
    for (CipherKind cipher : kCiphers) {
      SCOPED_TRACE(std::string(rar::CipherName(cipher)) + " with \"" + password + "\"");
      archive = dir.write("a.rar", WriteRarArchive(members, password, cipher) + trailing);
      EXPECT_EQ(ExtractWithEngine(module, dir, archive, password), Expected(members));
    }
  }
}

TEST(RarWriter, RealEngineRejectsAWrongPassword) {
  std::string module = test::NodeUnrarModule();
  if (module.empty()) GTEST_SKIP() << test::kNoNodeUnrar;
  test::TempDir dir;
  for (CipherKind cipher : kCiphers) {
    SCOPED_TRACE(rar::CipherName(cipher));
    std::string archive = dir.write("a.rar", WriteRarArchive(SampleMembers(), "right", cipher));
    // The shell sees the script in double quotes, so its own strings use single ones. Spreading
    // files runs through the whole sequence, and only a failure on the way reaches the catch that
    // exits with 3.
    auto run = test::RunHost("node -e \"" + std::string("const u=require('") + module +
                             "');(async()=>{const e=await u.createExtractorFromData({data:"
                             "Uint8Array.from(require('fs').readFileSync('" +
                             archive +
                             "')).buffer,password:'wrong'});[...e.extract().files]})()"
                             ".catch(e=>{console.log(e.reason);process.exit(3)})\"");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find("ERAR_BAD"), std::string::npos) << run.output;
  }
}

TEST(RarWriter, DebianReadersListTheArchive) {
  test::TempDir dir;
  std::string plain = dir.write("a.rar", WriteRarArchive(SampleMembers()) + "trailing data");
  std::string encrypted = dir.write("e.rar", WriteRarArchive(SampleMembers(), "pw") + "trailing");
  for (const std::string& archive : {plain, encrypted}) {
    for (const std::string& reader : {std::string("lsar"), std::string("bsdtar -tf")}) {
      SCOPED_TRACE(reader + " " + archive);
      // Takes the program out of the command: "bsdtar -tf" is cut at position 6, while "lsar" has
      // no blank, so npos leaves it whole. A reader this machine lacks is passed over.
      if (!test::HostHas(reader.substr(0, reader.find(' ')))) continue;
      auto run = test::RunHost(reader + " " + archive);
      EXPECT_EQ(run.status, 0) << run.output;
      // No password is given, so the encrypted archive passes only while its headers show the
      // names in the clear.
      for (const char* name : {"cheats/readme.txt", "cheats/sub/save.bin", "17", "empty.txt"}) {
        EXPECT_NE(run.output.find(name), std::string::npos) << name << " in\n" << run.output;
      }
    }
  }
  std::string archive = plain;
  // RunHost mixes stderr into the output, so even a warning from bsdtar would break the equality.
  auto content = test::RunHost("bsdtar -xOf " + archive + " cheats/sub/save.bin");
  EXPECT_EQ(content.output, SampleMembers()[2].data);
}

TEST(RarWriter, SameInputGivesSameBytesAndFieldsAreAsWritten) {
  auto members = SampleMembers();
  std::string a = WriteRarArchive(members, "pw");
  // Equal bytes with a password mean that the salt follows from the input, not from chance or the
  // clock.
  EXPECT_EQ(a, WriteRarArchive(members, "pw"));
  // The length is given because the literal holds zero bytes, where a plain C string would end.
  EXPECT_EQ(a.substr(0, 20),
            std::string("Rar!\x1A\x07\x00\xCF\x90\x73\x00\x00\x0D\x00", 14) + std::string(6, '\0'));
  EXPECT_EQ(a.substr(a.size() - 7), std::string("\xC4\x3D\x7B\x00\x40\x07\x00", 7));
  // The date half is (1999 - 1980) << 9 | 12 << 5 | 24 = 0x2798, the time half 17 << 11 | 30 << 5
  // | 10 / 2 = 0x8BC5.
  EXPECT_EQ(DosDateTime(1999, 12, 24, 17, 30, 10), (0x2798u << 16) | 0x8BC5u);
  // 2107 is the last year that fits, 1980 + 127 in seven bits. Seconds count in steps of two, so
  // an even value such as 58 comes back unchanged.
  const auto t = rar::SplitDosDateTime(DosDateTime(2107, 12, 31, 23, 59, 58));
  EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
            (std::array{2107, 12, 31, 23, 59, 58}));
}

// Without a password the archive written a piece at a time is the one written
// whole.
TEST(RarWriter, StreamedPlainArchiveIsTheWholeOne) {
  auto members = SampleMembers();
  members.erase(members.begin());  // files only
  std::string streamed = RarArchiveStart();
  for (const RarMember& m : members) {
    // The header carries size and checksum ahead of the data, so a caller has to know both before
    // the first byte of a file goes out.
    AppendStoredFileHeader(streamed, m.name, static_cast<uint32_t>(m.data.size()),
                           platform::Crc32(m.data), m.dosTime);
    streamed += m.data;
  }
  streamed += RarArchiveEnd();
  EXPECT_TRUE(streamed == WriteRarArchive(members));
}

// The encrypted entries of one archive share one salt, which changes with what
// the archive holds, so packing derives one key per archive.
TEST(RarWriter, EncryptedEntriesShareOneSaltOfTheWholeContent) {
  test::TempDir dir;
  auto saltsOf = [&](const std::vector<RarMember>& members) {
    auto file =
        platform::File::Open(test::HostDrives(), dir.write("a.rar", WriteRarArchive(members, "pw")),
                             platform::OpenMode::ReadBinary);
    std::vector<rar::Salt> salts;
    for (const auto& e : rar::ReadArchive(*file).entries) {
      if (e.IsEncrypted()) salts.push_back(e.salt);
    }
    return salts;
  };
  auto members = SampleMembers();
  const auto salts = saltsOf(members);
  // Fatal, because salts[0] is read below.
  ASSERT_GE(salts.size(), 3u);
  for (const auto& salt : salts) EXPECT_EQ(salt, salts[0]);
  members[1].data += "!";
  EXPECT_NE(saltsOf(members)[0], salts[0]);
}

// Keys kept from earlier derivations are the keys of their own salt and
// password, also after many others pushed them out.
TEST(RarCrypto, KeptKeysAreThoseOfTheirSaltAndPassword) {
  using rar::DeriveAesKey;
  using rar::Salt;
  auto same = [](const rar::AesKey& a, const rar::AesKey& b) {
    return a.key == b.key && a.iv == b.iv;
  };
  // The salts differ in the last byte alone and the passwords below in one letter, so a lookup
  // comparing only part of either would return the wrong key.
  const Salt one{1, 2, 3, 4, 5, 6, 7, 8}, two{1, 2, 3, 4, 5, 6, 7, 9};
  const auto first = DeriveAesKey("pw", one);
  EXPECT_TRUE(same(DeriveAesKey("pw", one), first));
  EXPECT_FALSE(same(DeriveAesKey("pw", two), first));
  EXPECT_FALSE(same(DeriveAesKey("pv", one), first));
  // Twenty other salts, differing in their first byte. The copy in first stays as it is, whatever
  // these calls replace.
  for (uint8_t k = 0; k < 20; ++k) DeriveAesKey("other", Salt{k});
  EXPECT_TRUE(same(DeriveAesKey("pw", one), first));
}

}  // namespace
}  // namespace zub::writer

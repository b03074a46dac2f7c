// Compressed entries that are also encrypted: the fixtures of the real archiver,
// encrypted here entry by entry with the cipher their version calls for (the
// RAR 3.x scheme for the 2.9 archive, RAR 2.0's for the 2.0 one; checked by the
// real engine), extracted through unar without the password ever reaching unar.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/byte_codec.h"
#include "platform/crc32_table.h"
#include "platform/files.h"
#include "rar/archive_reader.h"
#include "rar/entry_cipher.h"
#include "rar/extractor.h"
#include "rar/host_commands.h"
#include "support/test_support.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;
// This goes unescaped into a quoted script on a shell command line, so it must hold no quotes or
// other shell characters.
const std::string kPassword = "Sixteen-chars-pw";

// The archive with every file entry's packed data encrypted under kPassword.
std::string Encrypt(const std::string& path) {
  // Rebuilds the archive from its parts: the bytes before the first entry, each entry's header and
  // data, and a closing block. Other blocks that stood between or after the entries are not
  // carried over.
  auto file = platform::File::Open(test::HostDrives(), path, platform::OpenMode::ReadBinary);
  ArchiveContents contents = ReadArchive(*file);
  // The first entry's version picks the cipher for the whole archive, so the fixtures must not mix
  // versions.
  const bool aes = contents.entries.front().version >= 29;
  std::string bytes = *platform::ReadWholeFile(test::HostDrives(), path);
  std::string out = bytes.substr(0, static_cast<size_t>(contents.entries.front().headerOffset));
  for (const ArchiveEntry& e : contents.entries) {
    std::string header = bytes.substr(static_cast<size_t>(e.headerOffset), e.headerSize);
    std::string data =
        bytes.substr(static_cast<size_t>(e.dataOffset), static_cast<size_t>(e.packedSize));
    // The ciphers work on blocks of 16 bytes, so the data is padded with zeros: 87 bytes become
    // 96, while 96 stay 96.
    data.resize((data.size() + 15) / 16 * 16, '\0');
    Salt salt{};
    // A fixed salt for each entry keeps the archive the same on every run: entry 0 counts up from
    // 0, entry 1 from 16.
    for (size_t i = 0; i < salt.size(); ++i) salt[i] = static_cast<uint8_t>(e.index * 16 + i);
    MakeEntryCipher(aes ? CipherKind::Aes : CipherKind::Rar20, kPassword, salt,
                    CipherDirection::Encrypt)
        ->Process(reinterpret_cast<uint8_t*>(data.data()), data.size());
    // The salt follows the 32 fixed bytes and the name, and only the AES form stores one. It must
    // go in before the pointer below is taken, as the insertion may move the string's buffer.
    if (aes)
      header.insert(32 + e.name.size(), reinterpret_cast<const char*>(salt.data()), salt.size());
    uint8_t* h = platform::bytes::Data(header);
    // 0x0004 marks the entry as encrypted and 0x0400 says that a salt is present. The sizes
    // written next are the new ones, with the salt and the padding counted.
    platform::bytes::Store16(h + 3, static_cast<uint16_t>(e.flags | 0x0004 | (aes ? 0x0400 : 0)));
    platform::bytes::Store16(h + 5, static_cast<uint16_t>(header.size()));
    platform::bytes::Store32(h + 7, static_cast<uint32_t>(data.size()));
    // The header CRC is the low 16 bits of a CRC-32 over everything after the CRC field itself, so
    // it has to be computed last, once flags, sizes and salt are in place.
    platform::bytes::Store16(
        h, static_cast<uint16_t>(platform::Crc32(std::string_view(header).substr(2))));
    out += header + data;
  }
  // The length is given because the block contains zero bytes, at the first of which a plain C
  // string would end.
  return out + std::string("\xC4\x3D\x7B\x00\x40\x07\x00", 7);
}

// What the real engine extracts with kPassword: a line "name size" per file.
std::string EngineListing(const std::string& engine, const std::string& archive) {
  return test::RunHost("node -e \"const u=require('" + engine +
                       "');(async()=>{const e=await u.createExtractorFromData({data:Uint8Array"
                       ".from(require('fs').readFileSync('" +
                       archive + "')).buffer,password:'" + kPassword +
                       "'});for(const f of e.extract().files)console.log("
                       "f.fileHeader.name,f.extraction.length)})()\"")
      .output;
}

// md5sum prints the 32 hex digits first, then the file name, which is cut off.
std::string Md5(const std::string& path) {
  return test::RunHost("md5sum " + path).output.substr(0, 32);
}

TEST(EncryptedCompressed, Rar20CipherOnRar20Compression) {
  if (!test::HostHas("unar")) GTEST_SKIP() << "unar is not installed";
  test::TempDir dir;
  std::string archive =
      dir.write("enc.rar", Encrypt(std::string(ZUB_SHARED_FIXTURES) + "/rar/rar20-compressed.rar"));
  // This cross-check of the test's own encryption is left out when the engine is not installed;
  // the extraction below is tested either way.
  if (std::string engine = test::NodeUnrarModule(); !engine.empty()) {
    EXPECT_EQ(EngineListing(engine, archive), "clam.exe 544\n");
  }
  fs::create_directory(dir.file("out"));
  std::string output;
  auto print = [&](std::string_view line) { (output += line) += '\n'; };
  EXPECT_EQ(
      RunExtractor(test::HostDrives(), {"e", archive, dir.file("out"), "-p" + kPassword}, print),
      kExitExtracted)
      << output;
  EXPECT_EQ(Md5(dir.file("out/clam.exe")), "aa15bcf478d165efd2065190eb473bcb");
  // The good copy has to go first, or the last check could not tell whether the wrong password
  // left a file behind.
  fs::remove(dir.file("out/clam.exe"));
  EXPECT_EQ(RunExtractor(test::HostDrives(), {"e", archive, dir.file("out"), "-pwrong"}, print),
            kExitCrc)
      << output;
  EXPECT_FALSE(fs::exists(dir.file("out/clam.exe")));
}

TEST(EncryptedCompressed, ExtractedThroughADecryptedPrivateCopy) {
  if (!test::HostHas("unar")) GTEST_SKIP() << "unar is not installed";
  test::TempDir dir;
  std::string archive = dir.write(
      "enc.rar", Encrypt(std::string(ZUB_SHARED_FIXTURES) + "/rar/rar29-solid-compressed.rar"));

  // The real engine takes our encryption of the fixture: the test data is sound.
  if (std::string engine = test::NodeUnrarModule(); !engine.empty()) {
    EXPECT_EQ(EngineListing(engine, archive), "testfile.png 87\ntestfile.jpg 220\n");
  }

  fs::create_directory(dir.file("out"));
  std::string output;
  auto print = [&](std::string_view line) { (output += line) += '\n'; };
  // The engine lists testfile.jpg second. In a solid archive its data builds on the entry before
  // it, so asking for it alone still needs testfile.png decrypted and unpacked.
  int code = RunExtractor(test::HostDrives(),
                          {"e", archive, "testfile.jpg", dir.file("out"), "-p" + kPassword}, print);
  EXPECT_EQ(code, kExitExtracted) << output;
  EXPECT_EQ(Md5(dir.file("out/testfile.jpg")), "a6bbf07c34efeb128bbb93deb95bfc2c");

  code = RunExtractor(test::HostDrives(),
                      {"e", archive, "testfile.png", dir.file("out"), "-pnot-the-password"}, print);
  // Any code from 2 up will do: what matters is that the run fails and leaves no file.
  EXPECT_GE(code, 2) << output;
  EXPECT_FALSE(fs::exists(dir.file("out/testfile.png")));
  // The output holds the reports of both runs, so neither the wrong password nor the right one may
  // show up in either.
  EXPECT_EQ(output.find("not-the-password"), std::string::npos);
  EXPECT_EQ(output.find(kPassword), std::string::npos);
}

}  // namespace
}  // namespace zub::rar

// Entry names beyond CP437: the Unicode form of a file header decoded, names
// written to the host as UTF-8 and shown as CP437, and a name that cannot be
// written reported instead of being turned into another one.
#include "rar/unicode_names.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/byte_codec.h"
#include "platform/crc32_table.h"
#include "rar/extractor.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(UnicodeNames, NameFieldsDecode) {
  struct Case {
    std::string field;
    bool unicode, unix;
    std::optional<std::string> utf8;
  };
  const Case cases[] = {
      // High byte 0; one byte (op 0), then a full 16-bit character (op 2).
      {"e?\0\x00\x20\xE9\xAC\x20"s, true, false, "é€"},
      // High byte 0x30: a character with it (op 1), then two copied from the plain form (op 3).
      {"?ab\0\x30\x70\xC6\x00"s, true, false, "テab"},
      // Copied with a correction added and the high byte put in front: "テフ" from "FU".
      {"FU\0\x30\xC0\x80\x80"s, true, false, "テフ"},
      {"x\0\x00\x80\x00\xD8"s, true, false, std::nullopt},  // half a surrogate pair
      {"ab\0\x00\xC0\x05"s, true, false, std::nullopt},     // copies past the plain form
      {"テスト.txt", true, false, "テスト.txt"},            // no zero byte: UTF-8
      {"\xFF.txt", true, false, std::nullopt},              // ... that must be valid
      {"\x82t\xE1.txt", false, false, "étß.txt"},           // plain: CP437
      {"テスト.txt", false, true, "テスト.txt"},            // plain from Unix: UTF-8
      {"\x82.txt", false, true, "é.txt"},                   // ... when it is UTF-8
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.field);
    EXPECT_EQ(DecodeEntryName(k.field, k.unicode, k.unix), k.utf8);
  }
}

TEST(UnicodeNames, ShownAsCp437WithOtherLettersTransliterated) {
  EXPECT_EQ(Utf8ToCp437Shown("Łódź €5 é"),
            "L\xA2"
            "dz EUR5 \x82");
  EXPECT_EQ(Utf8ToCp437Shown("表だよ\\a"), "???\\a");
}

// A writer archive whose only entry gets the name field `field` with flag 0x200.
std::string WithUnicodeName(const std::string& field) {
  std::string a = writer::WriteRarArchive({{.name = "placeholder", .data = "text"}});
  const size_t header = 7 + 13, nameAt = header + 32, oldSize = 11;
  a.replace(nameAt, oldSize, field);
  uint8_t* h = platform::bytes::Data(a) + header;
  auto put16 = [&](size_t at, size_t v) {
    platform::bytes::Store16(h + at, static_cast<uint16_t>(v));
  };
  put16(3, platform::bytes::Load16(h + 3) | 0x0200);
  put16(5, 32 + field.size());
  put16(26, field.size());
  put16(0, platform::Crc32(std::string_view(a).substr(header + 2, 30 + field.size())));
  return a;
}

TEST(UnicodeNames, HostGetsUtf8AndANameItCannotTakeIsReported) {
  test::TempDir dir;
  fs::create_directory(dir.file("out"));
  std::string output;
  auto print = [&](std::string_view line) { (output += line) += '\n'; };
  // "dé\é€.txt": four single bytes, then "€" in full and ".txt" copied from the plain form.
  std::string archive = dir.write("u.rar", WithUnicodeName("d?\\e?.txt\0\x00\x00"
                                                           "d\xE9\\\xE9\xB0\xAC\x20\x02"s));
  EXPECT_EQ(RunExtractor(test::HostDrives(), {"x", archive, dir.file("out") + "/"}, print),
            kExitExtracted)
      << output;
  EXPECT_EQ(dir.read("out/dé/é€.txt"), "text");
  EXPECT_NE(output.find("d\x82\\\x82"
                        "EUR.txt  OK"),
            std::string::npos)
      << output;

  output.clear();
  archive = dir.write("bad.rar", WithUnicodeName("x\0\x00\x80\x00\xD8"s));
  EXPECT_EQ(RunExtractor(test::HostDrives(), {"x", archive, dir.file("bad") + "/"}, print),
            kExitFatal);
  EXPECT_NE(output.find("Refused     x  (a name that cannot be written on this host)"),
            std::string::npos)
      << output;
  EXPECT_FALSE(fs::exists(dir.file("bad")));
}

}  // namespace
}  // namespace zub::rar

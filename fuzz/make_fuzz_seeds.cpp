// Writes starting corpora for the fuzzers of archives, resource texts, terminal
// input and settings files, one folder each:
//   make_fuzz_seeds DIRECTORY    (makes DIRECTORY/rar, listing, resources, keys, ini)
// Every seed starts with the byte its fuzzer takes as its choice of options.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "writer/module_writer.h"
#include "writer/rar_writer.h"

namespace {

namespace fs = std::filesystem;
using zub::writer::ModuleWriter;
using zub::writer::RarMember;
using zub::writer::WriteRarArchive;

// The password the archive fuzzer extracts with.
constexpr const char* kPassword = "fuzz password";

void Write(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string Choice(int c) { return std::string(1, static_cast<char>(c)); }

std::string Record(int number, const std::string& text) {
  std::string r;
  for (int v : {number, static_cast<int>(text.size())}) {
    r += static_cast<char>(v & 0xFF);
    r += static_cast<char>((v >> 8) & 0xFF);
  }
  return r + text;
}

void RarSeeds(const fs::path& dir) {
  const std::vector<RarMember> members = {
      {.name = "folder", .isFolder = true},
      {.name = "folder\\file.txt", .data = "Some text\r\n"},
      {.name = "top.dat", .data = std::string(40, 'x'), .encrypt = false},
      {.name = "folder\\sub\\deep.txt", .data = "deep"},
  };
  Write(dir, "plain_x", Choice(1 | 2) + WriteRarArchive(members));
  Write(dir, "encrypted_x", Choice(1 | 4) + WriteRarArchive(members, kPassword));
  Write(dir, "encrypted_e", Choice(0) + WriteRarArchive(members, kPassword));
  Write(dir, "repaired_x", Choice(1 | 2 | 32) + WriteRarArchive(members, kPassword));
  Write(dir, "repaired_e", Choice(4 | 32) + WriteRarArchive(members));
  Write(dir, "current_x", Choice(1 | 2 | 32 | 64) + WriteRarArchive(members, kPassword));
  Write(dir, "twice_u", Choice(1 | 8) + WriteRarArchive({members[2], members[2]}));
  using zub::platform::rar::CipherKind;
  Write(dir, "rar20_x", Choice(1 | 32) + WriteRarArchive(members, kPassword, CipherKind::Rar20));
  Write(dir, "rar15_x", Choice(1 | 32) + WriteRarArchive(members, kPassword, CipherKind::Rar15));
  for (const char* fixture : {"rar/rar20-compressed.rar", "rar/rar29-solid-compressed.rar",
                              "rar-suite/test_read_format_rar_unicode.rar",
                              "rar-suite/test_read_format_rar4_encrypted.rar"}) {
    std::ifstream in(fs::path(ZUB_SOURCE_DIR) / "tests/fixtures" / fixture, std::ios::binary);
    Write(dir, fs::path(fixture).filename().string(),
          Choice(1) + std::string(std::istreambuf_iterator<char>(in), {}));
  }
}

void ListingSeeds(const fs::path& dir) {
  ModuleWriter w(WriteRarArchive({{.name = "a", .isFolder = true},
                                  {.name = "a\\one.txt", .data = "1"},
                                  {.name = "n1\\two.txt", .data = "22"},
                                  {.name = "A\\three.txt", .data = "333"}},
                                 kPassword));
  w.AddLines("\xE1menu", {"~E", "News|n1"});
  Write(dir, "module", w.Build());
}

void ResourceSeeds(const fs::path& dir) {
  const std::string member = "ZUB98DOS100" + Record(0, "Zero") + Record(10, "Same") +
                             Record(130, "Eng\xFEnote\xF7Ger\xFEnote") + Record(549, "\xF7" "Last") +
                             Record(10, "again") + "****";
  Write(dir, "member", Choice(1) + member);
  Write(dir, "member_v50", Choice(1) + "ZUB98DOS 50" + Record(1, "One") + "****");
  ModuleWriter w;
  w.AddText("zub98dos.res", member);
  Write(dir, "module", Choice(0) + w.Build());
}

void KeySeeds(const fs::path& dir) {
  Write(dir, "cursor", Choice(0) + "\x1b[A\x1b[1;5C\x1bOP\x1bO5Q\x1b[15~\x1b[3;3~\x1b[Z");
  Write(dir, "mouse", Choice(0) + "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;1;1M\x1b[M !!\x1b[M#!!");
  Write(dir, "typed", Choice(1) + "ab\x7f\x08\r\x1bx\x1b\xc3\xa9\xe2\x94\x80\x1b[[A");
}

void IniSeeds(const fs::path& dir) {
  const std::string ini =
      "; settings\r\n[Settings]\r\nOutDir = C:\\OUT ; where\r\nSLang=E\r\n\r\n[Colors]\n"
      "ColorScheme=1,2\rLang=G\r\n[settings]\r\nslang=G";
  for (int c = 0; c < 8; ++c) Write(dir, "ini" + std::to_string(c), Choice(c) + ini);
  Write(dir, "empty", Choice(0));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_seeds DIRECTORY\n";
    return 2;
  }
  const fs::path dir = argv[1];
  RarSeeds(dir / "rar");
  ListingSeeds(dir / "listing");
  ResourceSeeds(dir / "resources");
  KeySeeds(dir / "keys");
  IniSeeds(dir / "ini");
  return 0;
}

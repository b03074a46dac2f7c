// Writes starting corpora for the fuzzers, one folder each:
//   make_fuzz_seeds DIRECTORY    (makes DIRECTORY/rar, listing, resources, keys, ini,
//                                 paths, command, index, users, platforms, texts,
//                                 cheats, viewer, viewer_keys, text_index,
//                                 entry_index, values, options, cht)
// Every seed but the cheat files starts with the byte its fuzzer takes as its
// choice of options.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/crc32_table.h"
#include "platform/files.h"
#include "rar/entry_index_format.h"
#include "state/index_record.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"
#include "writer/resource_source.h"

namespace {

namespace fs = std::filesystem;
using zub::writer::EntryRecord;
using zub::writer::MakeEntryRecord;
using zub::writer::ModuleWriter;
using zub::writer::RarMember;
using zub::writer::ResourceRecord;
using zub::writer::WriteRarArchive;

// The password the archive fuzzer extracts with.
constexpr const char* kPassword = "fuzz password";

// Makes the folder when it is missing, so no caller has to prepare it. Binary mode keeps CR, LF
// and zero bytes exactly as given on every platform, and a seed of the same name from an earlier
// run is replaced.
void Write(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << bytes;
}

// Only the low eight bits are kept: Choice(0xF8 | 4 | 1) is the single byte FDh, whether char is
// signed or not.
std::string Choice(int c) { return std::string(1, static_cast<char>(c)); }

// A file of the source tree (a path relative to it, or a path found in it).
std::string Fixture(const fs::path& p) {
  std::string why;
  // The path operator drops its left side when p is absolute, so ChtSeeds can pass a path that
  // already begins with the source tree.
  auto bytes = zub::platform::ReadWholeHostFile(fs::path(ZUB_SOURCE_DIR) / p, &why);
  if (!bytes) {
    std::cerr << "make_fuzz_seeds: " << p << ": " << why << "\n";
    // A missing fixture ends the whole run with code 1, so a corpus never lacks a fixture without
    // notice. Folders written before that point stay.
    std::exit(1);
  }
  return std::move(*bytes);
}

void RarSeeds(const fs::path& dir) {
  // The seeds below share this list, and "twice_u" picks top.dat as members[2], so inserting a
  // member before it changes that seed.
  const std::vector<RarMember> members = {
      {.name = "folder", .isFolder = true},
      {.name = "folder\\file.txt", .data = "Some text\r\n"},
      {.name = "top.dat", .data = std::string(40, 'x'), .encrypt = false},
      {.name = "folder\\sub\\deep.txt", .data = "deep"},
  };
  // The choice byte is put together from bits: seeds ending in _x set bit 1, those ending in _e
  // leave it clear. For example 1 | 2 | 32 gives 23h.
  Write(dir, "plain_x", Choice(1 | 2) + WriteRarArchive(members));
  Write(dir, "encrypted_x", Choice(1 | 4) + WriteRarArchive(members, kPassword));
  Write(dir, "encrypted_e", Choice(0) + WriteRarArchive(members, kPassword));
  Write(dir, "repaired_x", Choice(1 | 2 | 32) + WriteRarArchive(members, kPassword));
  Write(dir, "repaired_e", Choice(4 | 32) + WriteRarArchive(members));
  Write(dir, "current_x", Choice(1 | 2 | 32 | 64) + WriteRarArchive(members, kPassword));
  // The same member given twice makes an archive that holds one name two times.
  Write(dir, "twice_u", Choice(1 | 8) + WriteRarArchive({members[2], members[2]}));
  using zub::rar::CipherKind;
  Write(dir, "rar20_x", Choice(1 | 32) + WriteRarArchive(members, kPassword, CipherKind::Rar20));
  Write(dir, "rar15_x", Choice(1 | 32) + WriteRarArchive(members, kPassword, CipherKind::Rar15));
  // These archives come from the source tree instead of WriteRarArchive. Only the file name is
  // kept for the seed, so two fixtures from different folders must not share a name, or the later
  // one replaces the earlier.
  for (const char* fixture : {"rar/rar20-compressed.rar", "rar/rar29-solid-compressed.rar",
                              "rar-suite/test_read_format_rar_unicode.rar",
                              "rar-suite/test_read_format_rar4_encrypted.rar"}) {
    Write(dir, fs::path(fixture).filename().string(),
          Choice(1) + Fixture(fs::path("tests/fixtures") / fixture));
  }
}

void ListingSeeds(const fs::path& dir) {
  // "a" has a folder entry while "n1" exists only as part of a file's path, and "A\three.txt"
  // names the first folder in another case. The menu line added below points at n1.
  ModuleWriter w(WriteRarArchive({{.name = "a", .isFolder = true},
                                  {.name = "a\\one.txt", .data = "1"},
                                  {.name = "n1\\two.txt", .data = "22"},
                                  {.name = "A\\three.txt", .data = "333"}},
                                 kPassword));
  w.AddLines("\xE1menu", {"~E", "News|n1"});
  Write(dir, "module", w.Build());
}

void ResourceSeeds(const fs::path& dir) {
  // The numbers leap from 130 to 549 and 10 comes twice with different texts, so a reader meets
  // both gaps and a duplicate.
  const std::string member = "ZUB98DOS100" + ResourceRecord(0, "Zero") +
                             ResourceRecord(10, "Same") +
                             ResourceRecord(130, "Eng\xFEnote\xF7Ger\xFEnote") +
                             ResourceRecord(549,
                                            "\xF7"
                                            "Last") +
                             ResourceRecord(10, "again") + "****";
  Write(dir, "member", Choice(1) + member);
  // The blank before 50 keeps this heading at eleven characters, the length of "ZUB98DOS100", so
  // the records start at the same offset.
  Write(dir, "member_v50", Choice(1) + "ZUB98DOS 50" + ResourceRecord(1, "One") + "****");
  ModuleWriter w;
  w.AddText("zub98dos.res", member);
  // The same member, now wrapped in a module; bit 1 is clear here and set for the two bare
  // members.
  Write(dir, "module", Choice(0) + w.Build());
}

void KeySeeds(const fs::path& dir) {
  // Terminal sequences in their different forms: Up, Ctrl+Right, F1 and Ctrl+F2 in the ESC O form,
  // F5, Alt+Del and Shift+Tab.
  Write(dir, "cursor", Choice(0) + "\x1b[A\x1b[1;5C\x1bOP\x1bO5Q\x1b[15~\x1b[3;3~\x1b[Z");
  // First the SGR form, where a final M is a press, m a release and button 64 the wheel. Then the
  // older form of three bytes, each raised by 32: blank, "!", "!" is button 0 at column 1, row 1,
  // and "#" is 3, a release.
  Write(dir, "mouse", Choice(0) + "\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<64;1;1M\x1b[M !!\x1b[M#!!");
  // Mixes plain letters, both delete codes, Enter, Alt+x, ESC before a two-byte UTF-8 letter, a
  // three-byte line-drawing character and F1 as the Linux console sends it.
  Write(dir, "typed", Choice(1) + "ab\x7f\x08\r\x1bx\x1b\xc3\xa9\xe2\x94\x80\x1b[[A");
}

void IniSeeds(const fs::path& dir) {
  // Holds CRLF, a lone LF and a lone CR as line ends, a comment behind a value, and one section
  // and key repeated in another case with a different value.
  const std::string ini =
      "; settings\r\n[Settings]\r\nOutDir = C:\\OUT ; where\r\nSLang=E\r\n\r\n[Colors]\n"
      "ColorScheme=1,2\rLang=G\r\n[settings]\r\nslang=G";
  // Runs through every combination of the three lowest choice bits over the same text.
  for (int c = 0; c < 8; ++c) Write(dir, "ini" + std::to_string(c), Choice(c) + ini);
  Write(dir, "empty", Choice(0));
}

void PathSeeds(const fs::path& dir) {
  // Climbs past the root with more ".." than there are folders, and names one file in two cases.
  Write(dir, "relative",
        "Sub\\File.txt\nsub\\file.TXT\n..\\..\\..\\UP.TXT\n.\\.\\Sub\\.\\..\\Sub\n");
  Write(dir, "drives", "D:games\\..\\..\\..\nd:\\GAMES\\x\nC:\\..\\up.txt\n\\\\\\\nQ:\\x\n:\n");
  Write(dir, "mapped", "E=/tmp/zub-fuzz-none/\nF=relative/dir\nE:\\..\\..\\etc\nF:\\..\\x\nE:x\n");
  // With the host's root as the drive there is nothing above it for ".." to reach.
  Write(dir, "slash", "C=/\nC:\\..\\tmp\n..\\..\\..\n");
}

void CommandSeeds(const fs::path& dir) {
  Write(dir, "listing",
        "dir /b/-w/-p user*.zbm>>list.txt\r\ndir /s /b\r\ndir /a-d Sub\\*.*\r\n"
        "dir \"C:\\CUR\\Sub\" | sort\r\n");
  Write(dir, "files",
        "copy a.txt Sub\\\r\ncopy \"a.txt\" \"new file.txt\" /b\r\nsort a.txt >> s.txt\r\n"
        "sort < a.txt\r\nmd \"one dir\\two\"\r\necho. > nul\r\n");
  // While ERRORLEVEL is below 1 the "if not" holds and jumps to :end, so "goto loop" is passed
  // over; from 1 upwards the loop repeats.
  Write(dir, "batch",
        "@echo off\r\n:loop\r\necho x >> a.txt\r\nif not errorlevel 1 goto end\r\n"
        "goto loop\r\n:end\r\necho on\r\necho\r\n");
  Write(dir, "nested", "echo again\r\nrun\r\nD:\\other.bat\r\n");
  Write(dir, "extract",
        "unrar x -y -pfuzz pack.rar out\\\r\nunrar32 e -o+ pack.rar *.txt \"C:\\CUR\\o\\\"\r\n");
  // Has a pipe and a redirection sign inside quotes, a quote that is never closed, and a
  // redirection without a target.
  Write(dir, "quotes",
        "echo \"a|b\" \">c\" | sort > \"q r.txt\"\r\ndir \"unclosed | sort\r\n> \r\n");
  // Second lines as calls: a choice byte (see fuzz_command_line), words separated by tabs.
  Write(dir, "call_dir", "rem\r\n\x18/b\tSub\\*.*\tout put \" | >x &%TEMP%.txt\r\n");
  // The literal is split after \x0D because the "a" of a.txt is a hex digit and would be read as
  // part of the escape. "call_copy" needs the same split after \x03.
  Write(dir, "call_sort",
        "echo hi\r\n\x0D"
        "a.txt\tsorted>q.txt\r\n");
  Write(dir, "call_echo", "rem\r\n\x2Cz \"a\" > b | c\ty\tresult.txt\r\n");
  Write(dir, "call_copy",
        "rem\r\n\x03"
        "a.txt\tSub\\b \" > c.txt\r\n");
  Write(dir, "call_unrar", "rem\r\n\x05x\t-y\tpack.rar\tout dir\\\r\n");
}

void IndexSeeds(const fs::path& dir) {
  std::string records;
  // Covers the default language, 1 and 2, and an entry that is not in use.
  for (const EntryRecord& e : {EntryRecord{.name = "Game one", .cheatListPosition = 8, .cheats = 2},
                               EntryRecord{.name = "Spiel", .language = 1},
                               EntryRecord{.name = "English game", .status = 5, .language = 2},
                               EntryRecord{.name = "!Unused", .inUse = 0}}) {
    auto r = MakeEntryRecord(e);
    records.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  Write(dir, "copy_e", Choice(0) + Choice(0) + records);
  // 47h is the letter G.
  Write(dir, "copy_g_override", Choice(1 | 0x20) + Choice(0x47) + records);
  Write(dir, "copy_b_search", Choice(2 | 12) + Choice(0x80) + records);
  // A usable cache: the entries, a module record for user1.zbm, the index record
  // (of no index module), the trailer.
  const std::string userModule = "user module\r\n";
  char crc[9];
  // The register starts at FFFFFFFFh and its value is printed without a further inversion here.
  // %08X pads with zeros, so 1Ah would become 0000001A; eight digits and the closing zero fill crc
  // exactly.
  std::snprintf(
      crc, sizeof crc, "%08X",
      zub::platform::Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(userModule.data()),
                                 userModule.size()));
  // The braces set all bytes to zero, so whatever is not assigned below is 0 in the seed.
  zub::state::IndexRecordBytes module{}, index{}, trailer{};
  module[0] = 9;
  // The name, a question mark and the eight CRC digits, 18 characters in all; the index record
  // below has the same form.
  zub::state::SetRecordName(module, std::string("user1.zbm?") + crc);
  index[0] = 11;
  zub::state::SetRecordName(index, "#0?00000000");
  trailer[0] = ' ';
  zub::state::SetRecordName(trailer, "Issue&Short&Date");
  zub::state::SetRecordInt32(trailer, zub::state::record::kPosition, 3);
  trailer[69] = 'E';
  auto bytes = [](const zub::state::IndexRecordBytes& r) {
    return std::string(reinterpret_cast<const char*>(r.data()), r.size());
  };
  Write(dir, "cache_modules",
        Choice(0x10) + Choice(0) + records + bytes(module) + bytes(index) + bytes(trailer));
  // Changes the trailer in place, so this must stay after "cache_modules" is written, or that seed
  // would carry -1 too. The value fills bytes 70 and 71 with FFh.
  zub::state::SetRecordInt16(trailer, 70, -1);
  Write(dir, "cache_plain", Choice(0x10) + Choice(0) + records + bytes(index) + bytes(trailer));
}

// The counterpart of Take in fuzz_user_modules: "N64" becomes 03h and three bytes. One byte holds
// the length, so the text may have at most 255 characters. An empty text still needs its 00h, or
// the next byte would be taken as the length.
std::string Sized(const std::string& text) { return Choice(static_cast<int>(text.size())) + text; }

void UserSeeds(const fs::path& dir) {
  std::string records;
  for (const EntryRecord& e : {EntryRecord{.name = "User game", .cheats = 1},
                               EntryRecord{.name = "Nur deutsch", .language = 1}}) {
    auto r = MakeEntryRecord(e);
    records.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  // Bit 4 asks for copying, 8 places user1.zbm, and the two lowest bits choose PC.
  Write(dir, "pc", Choice(8 | 4) + Sized("") + Sized("") + records);
  // The byte is FDh: all five module names, copying, and platform 1, PSX.
  Write(dir, "psx_all", Choice(0xF8 | 4 | 1) + Sized("PSX\r\n") + Sized("C:\\CUR") + records);
  Write(dir, "hostile_path",
        Choice(0x18 | 4) + Sized(" N64 \r\nmore") + Sized("C:\\A B\" >x & %TEMP%") + records);
  // The byte is 2Bh: user1.zbm and "user&|x.zbm" are placed, the platform is N64, and bit 4 is
  // clear, so the fuzzer only counts.
  Write(dir, "count_only", Choice(0x28 | 3) + Sized("N64") + Sized("..\\..") + records);
}

void PlatformSeeds(const fs::path& dir) {
  // An entry is five lines, "-" first and the file name last. The final one stops after its second
  // line, so the list ends inside an entry.
  const std::string list =
      "-\r\nPC\r\nPC\r\nPC\r\nindex.zbm\r\n-\r\nPSX\r\nP\r\nP\r\n..\\psx.zbm\r\n"
      "-\r\nN64\r\nN\r\nN\r\nN64.ZBM\r\n-\r\nGB\r\nG\r\nG\r\nC:gb.zbm\r\n-\r\nshort";
  Write(dir, "pc", Choice(0) + list);
  Write(dir, "n64", Choice(2) + list);
  ModuleWriter systems;
  systems.SetMagic("");
  systems.AddEntry("Systems", 8, 0);
  systems.AddEntry("ZUB98 Module v2.0", 0, 0);
  systems.AddLines("Systems", {"-", "PSX", "PSX", "PSX", "psx.zbm"});
  // Bit 80h goes with a whole module, here and in TextSeeds; the plain lists leave it clear.
  Write(dir, "module", Choice(0x81) + systems.Build());
}

void TextSeeds(const fs::path& dir) {
  Write(dir, "menu",
        Choice(2) +
            "First|f1\r\n~E\r\n  News one | n1 \r\n~G\r\nNachricht|n2\r\n~M\r\n"
            "Both|a member name of more than 23 characters\r\nplain line\r\n~b\r\n|");
  // Rows with too few fields, four empty ones and a fifth too many stand beside a regular row of
  // four.
  Write(dir, "patches",
        Choice(0) +
            "Heading\r\nGame name|file.zip|1.0|01.01.1999\r\nOnly\r\n|||\r\n"
            "A long game name|a-very-long-file-name.zip|12345678|1999-12-31|x\r\n");
  ModuleWriter news;
  news.AddLines("menuindex", {"~E", "News|n1"});
  news.AddText("\xE1index", "Heading\r\nlast|line");
  Write(dir, "module", Choice(0x80) + news.Build());
}

void CheatSeeds(const fs::path& dir) {
  // Three records of nine lines each, some lines empty; the last line has no LF.
  const std::string cheats =
      "mod\ntips\nTipps\nTips\n1\n0\nB\nBeschreibung\nDescription\n"
      "file.zbm\nbin\n\nBinary\n2\n0\nM\n\nA description far longer than the row has "
      "room for\n\nurl\nL\nLink\n4\n0\nG\nG\nE";
  // The names carry the byte in decimal, so 16 | 2 is written as cheats18.
  for (int c : {0, 1, 2, 3 | 4, 8, 16 | 2, 0x40 | 2})
    Write(dir, "cheats" + std::to_string(c), Choice(c) + cheats);
}

void ViewerSeeds(const fs::path& dir) {
  // A run of 100 characters without a blank gives wrapping at 80 no place to break. The six "word"
  // parts below form one line of 198 characters that does have blanks.
  std::string text = "First line\r\n" + std::string(100, 'x') + "\r\n";
  for (int k = 0; k < 6; ++k) text += "word " + std::to_string(k) + " of a long line that wraps ";
  text += "\rlone CR\nlone LF\r\n\r\nend";
  Write(dir, "wrap", Choice(1) + "wrap\n" + text);
  Write(dir, "plain", Choice(0) + "LINE\n" + text);
  // The byte is 25: bit 0 turns wrapping on and 25 >> 1 gives start 12, the LF of the first line's
  // CRLF, so reading begins in the middle of a line end. The search text is empty.
  Write(dir, "start", Choice(1 | 24) + "\n" + text);
}

// Key bytes (see fuzz_text_viewer_keys), a line end, the text.
void ViewerKeySeeds(const fs::path& dir) {
  std::string text = "Title line\r\n";
  for (int k = 0; k < 40; ++k)
    text += "line " + std::to_string(k) + " " + std::string(k * 3, 'w') + "\r\n";
  // Each byte is an index into kMoves of the key fuzzer: Down twice, Page Down twice, Page Up,
  // Right twice, Left, End, Home.
  Write(dir, "scroll", std::string("\x01\x01\x05\x05\x04\x03\x03\x02\x07\x06\n", 11) + text);
  Write(dir, "search", std::string("\x0aline\x09\x09\x08\x09\x0a\x00\x00\x00\x09\n", 14) + text);
  Write(dir, "empty", std::string("\x01\x08\x09\x0a\x0b\n", 6));
}

// A choice byte, the cheat count, the byte to damage, the search text, then
// words with their postings (see fuzz_cheat_text_index).
void TextIndexSeeds(const fs::path& dir) {
  // The lengths are given because a plain literal would end at the first 00h. They must be
  // recounted when a byte is added: 1 + 4 + 8 is 13 for "jump".
  const std::string words = std::string("\x04jump\x00\x01\x05\x02\x02\x05\x09\xFF", 13) +
                            std::string("\x05start\x01\x01\x06\x01\x01\x0A\xFF", 13) +
                            std::string("\x03top\x03\x03\x04\x08\x0C", 9);
  Write(dir, "english", Choice(0) + Choice(5) + Choice(0) + "jump start\n" + words);
  Write(dir, "both_phrase", Choice(2) + Choice(7) + Choice(0) + "\"jump start\" top\n" + words);
  Write(dir, "damaged", Choice(4 | 8) + Choice(5) + Choice(9) + "top\n" + words);
}

// fuzz_entry_index: names separated by FFh to encode (some held twice, over
// several blocks), the same damaged in one byte, and an index file as it is.
void EntryIndexSeeds(const fs::path& dir) {
  std::string names;
  // Taking k modulo 250 gives 250 different names, and 251 to 300 repeat "1" to "50".
  for (int k = 1; k <= 300; ++k) names += (k > 1 ? "\xFF" : "") + std::to_string(k % 250);
  // The split after \xFF keeps the C of "Cheats", a hex digit, out of the escape.
  Write(dir, "names",
        Choice(0) + Choice(0) + Choice(0) + names +
            "\xFF"
            "Cheats/Codes.txt");
  Write(dir, "damaged", Choice(2) + Choice(0x50) + Choice(0) + names);
  const std::vector<zub::rar::IndexedEntry> entries = {
      {"cheats\\codes.txt", 20, 11, 11, 0x1234, 0, 0x8000, 48},
      {"37", 99, 12, 12, 0x5678, 1, 0x8004 | 0x0400, 42}};
  Write(dir, "file",
        Choice(1) + Choice(0) + Choice(0) + zub::rar::EncodeEntryIndex({9, 8, 7, 6, 5}, entries));
}

void ValueSeeds(const fs::path& dir) {
  int n = 0;
  // The seeds are numbered in list order, so a value added in the middle renames all that follow.
  for (const char* v : {"25", " 1 2 ", "-40000", "1e99", "1e-99", "12.5x", ".9", "+7d2", "",
                        "0,0107,1917 17,, 2 3 4,19"}) {
    Write(dir, "value" + std::to_string(n++), v);
  }
}

// Cheat files as they are (no choice byte): the import's own fixtures and the
// shapes they leave out.
void ChtSeeds(const fs::path& dir) {
  // With ec a missing folder gives an empty iteration instead of an exception, and only "shapes"
  // is written.
  std::error_code ec;
  for (const auto& e :
       fs::recursive_directory_iterator(fs::path(ZUB_SOURCE_DIR) / "tests/fixtures/cht", ec)) {
    if (e.path().extension() != ".cht") continue;
    Write(dir, e.path().filename().string(), Fixture(e.path()));
  }
  // The count says 3, but the cheats are numbered 0, 2 and 7, so one is absent and one lies beyond
  // the count. A quoted text also runs over two lines. The split after the byte order mark keeps
  // the "c" out of the escape.
  Write(dir, "shapes",
        "\xEF\xBB\xBF"
        "cheats = 3\r\n# comment\r\ncheat0_desc = \"Two\nlines\"\r\n"
        "cheat0_code = \"8001+ 8002 +\"\r\ncheat0_enable = false\r\n"
        "cheat2_desc = \"Memory \xE9"
        "\"\ncheat2_address = 49152\ncheat2_value = 99\n"
        "cheat2_memory_search_size = 4\ncheat2_cheat_type = 1\ncheat2_handler = 1\n"
        "cheat2_repeat_count = 3\ncheat2_big_endian = true\n"
        "cheat7_desc = \"not closed\nno equals sign\ncheats = x\n");
}

void OptionSeeds(const fs::path& dir) {
  const std::string ini =
      "[Settings]\r\nOutDir=C:\\OUT\\\r\nScreenHeight=50\r\nLanguage=german\r\n"
      "ColorScheme=0,0107\r\nSearchPath1=D:\\\r\nPlatform=PSX\r\n";
  // A zero byte parts the command line from the ini text. It is added as a char because one inside
  // the literal would end the string there.
  Write(dir, "english", std::string("-e -ig") + '\0' + ini);
  Write(dir, "help", "?");
  Write(dir, "dashes", "--help -h");
  Write(dir, "cache", std::string("-cd -cc -b -pal") + '\0' + ini);
  Write(dir, "outside",
        std::string("-g -ie") + '\0' +
            "[Settings]\r\nOutDir=..\\..\\..\\x\\\r\nSearchPath1=\" > y\r\nPlatform=\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is taken; otherwise nothing is written and the code is 2, apart from the
  // 1 of a missing fixture.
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
  PathSeeds(dir / "paths");
  CommandSeeds(dir / "command");
  IndexSeeds(dir / "index");
  UserSeeds(dir / "users");
  PlatformSeeds(dir / "platforms");
  TextSeeds(dir / "texts");
  CheatSeeds(dir / "cheats");
  ViewerSeeds(dir / "viewer");
  ViewerKeySeeds(dir / "viewer_keys");
  TextIndexSeeds(dir / "text_index");
  EntryIndexSeeds(dir / "entry_index");
  ValueSeeds(dir / "values");
  OptionSeeds(dir / "options");
  ChtSeeds(dir / "cht");
  return 0;
}

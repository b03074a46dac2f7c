// The extractor on real archives: ours (stored, encrypted, damaged, hostile) and
// two compressed ones made by the real archiver, unpacked through unar.
#include "rar/extractor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/byte_codec.h"
#include "platform/crc32_table.h"
#include "rar/entry_cipher.h"
#include "rar/host_commands.h"
#include "support/test_support.h"
#include "writer/rar_writer.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;
using writer::RarMember;
using writer::WriteRarArchive;

// Writes the encrypted archives and opens them again. One test also searches the output for this
// exact text, so it must stay a string that no message of the extractor would hold by itself.
const std::string kPassword = "Sixteen-chars-pw";

struct Outcome {
  int code;
  std::string output;
};

// Runs the extractor inside the test process, not as a program, so the exit code is the return
// value. The lines it reports are joined with a newline after each, which lets the tests look for
// a piece of a message without caring which line it is on.
Outcome Extract(const std::vector<std::string>& args) {
  Outcome r{0, {}};
  r.code = RunExtractor(test::HostDrives(), args,
                        [&](std::string_view line) { (r.output += line) += '\n'; });
  return r;
}

// The order matters: tests take save.bin as element 2 and change "37" as element 4, so a new
// member belongs at the end. The 11 bytes of "37" are also counted on, by the size limit and by
// the search for its text in the archive bytes.
std::vector<RarMember> Members() {
  return {
      {.name = "cheats", .isFolder = true},
      {.name = "cheats\\codes.txt", .data = "AAAA-BBBB\r\n"},
      {.name = "cheats\\sub\\save.bin", .data = std::string(40000, '\x5A') + "end"},
      {.name = "other\\x.txt", .data = "not in the folder"},
      {.name = "37", .data = "text member"},
  };
}

// Folders are listed as well as files, so an empty result means that not even an empty folder was
// made. The names are sorted because a directory is read in no fixed order.
std::vector<std::string> FilesBelow(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root))
    names.push_back(fs::relative(e.path(), root).string());
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest makes a new fixture object for every test, so files that one test leaves in its
// folder are not seen by the next.
class ExtractorTest : public ::testing::Test {
 protected:
  // The file name is fixed, so a second call in one test replaces the archive of the first. By
  // default other bytes follow the archive, and the extractor has to finish at the archive's end
  // without taking them for damage.
  std::string Archive(const std::vector<RarMember>& members, const std::string& password = {},
                      const std::string& trailing = "module members and directory",
                      CipherKind cipher = CipherKind::Aes) {
    return dir.write("mod.zbm", WriteRarArchive(members, password, cipher) + trailing);
  }
  // Gives a path and makes nothing. Tests create the folder themselves, or leave it out on purpose
  // to see that a refused archive does not bring it into being.
  std::string Out(const std::string& name = {}) const {
    return dir.file("out") + (name.empty() ? "" : "/" + name);
  }
  test::TempDir dir;
};

TEST_F(ExtractorTest, XKeepsFoldersAndEFlattensThem) {
  std::string archive = Archive(Members());
  fs::create_directory(Out());
  // The mask reaches below its own folder: cheats\sub\save.bin matches as well as
  // cheats\codes.txt. That makes the 2 files of the summary line; the folder entry "cheats" is not
  // counted.
  Outcome x = Extract({"x", archive, "cheats\\*.*", Out(), "-o+", "-u"});
  EXPECT_EQ(x.code, kExitExtracted) << x.output;
  EXPECT_EQ(dir.read("out/cheats/codes.txt"), "AAAA-BBBB\r\n");
  EXPECT_EQ(dir.read("out/cheats/sub/save.bin"), Members()[2].data);
  EXPECT_FALSE(fs::exists(Out("other")));
  EXPECT_NE(x.output.find("All OK (2 files)"), std::string::npos) << x.output;

  fs::create_directory(dir.file("flat"));
  // Here the destination ends in a backslash, which has to work as a separator on the host too.
  // The mask *.* must also take "37", a name without a dot, as it does in DOS.
  Outcome e = Extract({"e", archive, "*.*", dir.file("flat") + "\\"});
  EXPECT_EQ(e.code, kExitExtracted) << e.output;
  EXPECT_EQ(dir.read("flat/save.bin"), Members()[2].data);
  EXPECT_EQ(dir.read("flat/37"), "text member");
  EXPECT_FALSE(fs::exists(dir.file("flat/cheats")));
}

TEST_F(ExtractorTest, SlTakesOnlyFilesThatDeclareFewerBytes) {
  std::string archive = Archive(Members());  // "37" holds 11 bytes
  fs::create_directory(Out());
  // The limit itself is excluded: with -sl11 a file of 11 bytes is left out, since 11 is not less
  // than 11, and with -sl12 it is taken. A limit that is no number is a usage error, not a missing
  // limit.
  Outcome over = Extract({"e", archive, "37", Out(), "-sl11"});
  EXPECT_EQ(over.code, kExitNothing) << over.output;
  EXPECT_NE(over.output.find("(declares 11 bytes: -sl)"), std::string::npos) << over.output;
  EXPECT_FALSE(fs::exists(Out("37")));
  EXPECT_EQ(Extract({"e", archive, "37", Out(), "-sl12"}).code, kExitExtracted);
  EXPECT_EQ(Extract({"e", archive, "37", Out(), "-slx"}).code, kExitUsage);
}

TEST_F(ExtractorTest, WithoutADestinationFilesGoToTheCurrentDirectory) {
  std::string archive = Archive(Members());
  fs::create_directory(Out());
  // The current directory belongs to the whole process, so the change must end with this test. The
  // archive is opened after the change, so its path has to be valid from the new directory too.
  test::ScopedCwd cwd(Out());
  EXPECT_EQ(Extract({"x", archive, "cheats\\*.*"}).code, kExitExtracted);
  EXPECT_EQ(dir.read("out/cheats/sub/save.bin"), Members()[2].data);
}

TEST_F(ExtractorTest, FileTakesTheArchiveTimeAndUpdateSkipsWhatIsNotNewer) {
  std::string archive = Archive(Members());
  fs::create_directory(Out());
  ASSERT_EQ(Extract({"x", archive, Out()}).code, kExitExtracted);
  // A DOS time in the archive carries no time zone and is taken as local time. The file's time is
  // therefore turned into local fields before the comparison, which keeps the test independent of
  // the machine's zone. 17:30:10 becomes 17 * 10000 + 30 * 100 + 10 = 173010.
  auto written = fs::last_write_time(Out("37"));
  auto t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
  std::tm local{};
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_year + 1900, 1999);
  EXPECT_EQ(local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec, 173010);

  // The files on disk now have the very times of the archive. Equal is not newer, so -u skips them
  // although -o+ would allow overwriting, and a run that skips everything ends with kExitNothing.
  Outcome again = Extract({"x", archive, Out(), "-o+", "-u"});
  EXPECT_EQ(again.code, kExitNothing) << again.output;
  Outcome keep = Extract({"x", archive, Out()});  // without -o+ existing files stay
  EXPECT_EQ(keep.code, kExitNothing) << keep.output;

  // The year 2001 is later than the 1999 of the files on disk, so -u alone is enough to replace
  // them, without -o+. The new text in element 4, "37", shows that the content was replaced and
  // not just the time.
  auto newer = Members();
  for (auto& m : newer) m.dosTime = writer::DosDateTime(2001, 5, 6, 7, 8, 10);
  newer[4].data = "new text";
  Outcome update = Extract({"x", Archive(newer), Out(), "-u"});  // -u replaces older files
  EXPECT_EQ(update.code, kExitExtracted) << update.output;
  EXPECT_EQ(dir.read("out/37"), "new text");
}

constexpr CipherKind kCiphers[] = {CipherKind::Aes, CipherKind::Rar20, CipherKind::Rar15};

TEST_F(ExtractorTest, EachCipherOpensWithThePasswordAndNeverShowsIt) {
  for (CipherKind cipher : kCiphers) {
    SCOPED_TRACE(CipherName(cipher));
    std::string archive = Archive(Members(), kPassword, "", cipher);
    // The folder is emptied for every cipher. Otherwise the files that the previous cipher wrote
    // could satisfy the checks below.
    fs::remove_all(Out());
    fs::create_directory(Out());
    Outcome r = Extract({"x", archive, "-o+", Out(), "-kb", "-p" + kPassword});
    EXPECT_EQ(r.code, kExitExtracted) << r.output;
    EXPECT_EQ(dir.read("out/37"), "text member");
    EXPECT_EQ(dir.read("out/cheats/sub/save.bin"), Members()[2].data);
    EXPECT_EQ(r.output.find(kPassword), std::string::npos);
  }
}

TEST_F(ExtractorTest, WrongPasswordIsACrcErrorAndKbKeepsTheDamagedFile) {
  for (CipherKind cipher : kCiphers) {
    SCOPED_TRACE(CipherName(cipher));
    std::string archive = Archive(Members(), kPassword, "", cipher);
    fs::remove_all(Out());
    fs::create_directory(Out());
    // A wrong key still decrypts to something, so the mistake shows in the CRC of the result. By
    // then data has been produced, and without -kb nothing of it may stay under the file's name.
    Outcome wrong = Extract({"e", archive, "37", Out(), "-pwrong-password"});
    EXPECT_EQ(wrong.code, kExitCrc) << wrong.output;
    EXPECT_FALSE(fs::exists(Out("37")));
    // The two searches differ by one character: with a space it is the extractor's own message,
    // which must be there, and with a hyphen it is the password given above, which must not be.
    EXPECT_NE(wrong.output.find("wrong password"), std::string::npos) << wrong.output;
    EXPECT_EQ(wrong.output.find("wrong-password"), std::string::npos) << wrong.output;

    Outcome kept = Extract({"e", archive, "37", Out(), "-kb", "-pwrong-password"});
    EXPECT_EQ(kept.code, kExitCrc);
    // The damaged file has the declared 11 bytes. AES works on blocks of 16, so the padding has to
    // be cut off even when the content is wrong.
    EXPECT_EQ(fs::file_size(Out("37")), std::string("text member").size());

    // The kept file is removed first, so that a file already in the way cannot decide the outcome
    // of the run without a password.
    fs::remove(Out("37"));
    EXPECT_EQ(Extract({"e", archive, "37", Out()}).code, kExitFatal);  // no password at all
  }
}

TEST_F(ExtractorTest, FlippedDataByteIsCaughtAndAnOldFileSurvives) {
  std::string bytes = WriteRarArchive(Members());
  // The member is stored uncompressed, so its text can be found in the archive as it is. The flip
  // at +2 turns "text" into "teyt" and leaves the headers intact, so the damage can show in the
  // data's CRC alone.
  size_t at = bytes.find("text member");
  bytes[at + 2] ^= 0x01;
  std::string archive = dir.write("bad.rar", bytes);
  // This also creates the output folder. With -o+ the old file may be replaced, so its survival
  // shows that the new data is checked before it takes the name.
  dir.write("out/37", "previous version");
  Outcome r = Extract({"e", archive, "37", Out(), "-o+"});
  EXPECT_EQ(r.code, kExitCrc) << r.output;
  EXPECT_EQ(dir.read("out/37"), "previous version");
  EXPECT_NE(r.output.find("CRC failed"), std::string::npos);
}

TEST_F(ExtractorTest, MemberOfSeveralChunksComesOutWholeAndDamageInItsLastIsCaught) {
  // 9 MiB and 5 bytes, 9437189 in all: the odd 5 leave a short last piece for any chunk size that
  // divides a megabyte. Random content makes a chunk that is lost, repeated or misplaced show up
  // in the comparison.
  const std::string data = test::RandomBytes((9 << 20) + 5, 7);
  fs::create_directory(Out());
  for (const std::string& password : {std::string(), kPassword}) {
    SCOPED_TRACE(password.empty() ? "stored" : "encrypted");
    std::vector<std::string> args = {
        "e", dir.write("big.rar", WriteRarArchive({{.name = "big.bin", .data = data}}, password)),
        "big.bin", Out(), "-o+"};
    if (!password.empty()) args.push_back("-p" + password);
    Outcome r = Extract(args);
    ASSERT_EQ(r.code, 0) << r.output;
    // Compared inside EXPECT_TRUE, so that a failure does not print both 9 MB strings.
    EXPECT_TRUE(dir.read("out/big.bin") == data);
  }
  std::string bytes = WriteRarArchive({{.name = "big.bin", .data = data}});
  // The first 64 bytes locate the start of the data, and adding its size less 2 gives the last
  // byte but one, which lies within the 5 odd bytes at the end.
  bytes[bytes.find(data.substr(0, 64)) + data.size() - 2] ^= 0x01;
  Outcome r = Extract({"e", dir.write("big.rar", bytes), "big.bin", Out(), "-o+"});
  EXPECT_EQ(r.code, kExitCrc) << r.output;
  EXPECT_TRUE(dir.read("out/big.bin") == data);  // the good copy stays
}

TEST_F(ExtractorTest, EscapingNamesAreRefusedAndNothingLandsOutside) {
  std::vector<RarMember> hostile = {
      {.name = "..\\escaped.txt", .data = "x"},
      {.name = "cheats\\..\\..\\escaped2.txt", .data = "x"},
      {.name = "\\absolute.txt", .data = "x"},
      {.name = "C:\\drive.txt", .data = "x"},
      {.name = "/unix.txt", .data = "x"},
      {.name = "cheats\\fine.txt", .data = "fine"},
  };
  std::string archive = Archive(hostile);
  // The destination lies two levels down so that an escape would land where the test can look:
  // cheats\..\..\escaped2.txt leads from deep/out to deep/escaped2.txt, still inside the temporary
  // folder.
  fs::create_directories(dir.file("deep/out"));
  for (const char* command : {"x", "e"}) {
    SCOPED_TRACE(command);
    Outcome r = Extract({command, archive, dir.file("deep/out"), "-o+"});
    // One refused name makes the whole run end with kExitFatal, yet the run goes on: fine.txt, the
    // last entry, is still written, as the checks after the loop show.
    EXPECT_EQ(r.code, kExitFatal) << r.output;
    for (const char* name : {"..\\escaped.txt", "\\absolute.txt", "C:\\drive.txt", "/unix.txt"}) {
      EXPECT_NE(r.output.find(std::string("Refused     ") + name), std::string::npos) << r.output;
    }
  }
  EXPECT_EQ(dir.read("deep/out/cheats/fine.txt"), "fine");
  EXPECT_EQ(dir.read("deep/out/fine.txt"), "fine");
  for (const char* p : {"deep/escaped.txt", "escaped.txt", "escaped2.txt", "deep/escaped2.txt"}) {
    EXPECT_FALSE(fs::exists(dir.file(p))) << p;
  }
  EXPECT_FALSE(fs::exists("/absolute.txt"));
  EXPECT_FALSE(fs::exists("/unix.txt"));
}

// Only the destination may be reached through links; below it every folder is
// opened without following one, so a link planted there takes nothing elsewhere,
// and hidden names (a user's keys and settings) are never made.
TEST_F(ExtractorTest, LinksBelowTheDestinationAndHiddenNamesTakeNothingElsewhere) {
  // A date far ahead makes the planted files newer than anything on disk. Without it -u could skip
  // them for their age, and the key would survive for the wrong reason.
  const uint32_t later = writer::DosDateTime(2099, 1, 1, 0, 0, 0);
  std::string archive = Archive({
      {.name = "cheats\\codes.txt", .data = "planted"},
      {.name = "cheats\\sub\\save.bin", .data = "planted"},
      {.name = ".ssh\\authorized_keys", .data = "attacker's key", .dosTime = later},
      {.name = "fine\\.profile", .data = "planted", .dosTime = later},
      {.name = "fine\\ok.txt", .data = "ok"},
  });
  dir.write("home/.ssh/authorized_keys", "own key");
  dir.write("elsewhere/keep.txt", "kept");
  fs::create_directories(dir.file("home/out"));
  // Two traps under the destination: "cheats" leads to a folder elsewhere and ".ssh" to the user's
  // own. If either were followed, the entries above would land in, or replace, files outside the
  // output folder.
  fs::create_directory_symlink(dir.file("elsewhere"), dir.file("home/out/cheats"));
  fs::create_directory_symlink(dir.file("home/.ssh"), dir.file("home/out/.ssh"));
  fs::create_directory_symlink(dir.file("home"), dir.file("linked-home"));

  // The destination itself is reached through a link, as the user named it.
  Outcome r = Extract({"x", archive, dir.file("linked-home/out") + "/", "-o+", "-u"});
  // The blocked entries set the exit code, but fine\ok.txt after them is still extracted.
  EXPECT_EQ(r.code, kExitWrite) << r.output;
  EXPECT_NE(r.output.find("symbolic link on the way: not followed"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("name beginning with a dot"), std::string::npos) << r.output;
  EXPECT_EQ(dir.read("home/out/fine/ok.txt"), "ok");
  // The listing includes folders, so this also shows that "sub" was not created behind the link.
  EXPECT_EQ(FilesBelow(dir.file("elsewhere")), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(dir.read("home/.ssh/authorized_keys"), "own key");
  EXPECT_FALSE(fs::exists(dir.file("home/out/fine/.profile")));

  // A file in the way of a folder stays as it is.
  fs::remove(dir.file("home/out/cheats"));
  dir.write("home/out/cheats", "a file");
  EXPECT_EQ(Extract({"x", archive, "cheats\\*.*", dir.file("home/out")}).code, kExitWrite);
  EXPECT_EQ(dir.read("home/out/cheats"), "a file");
}

TEST_F(ExtractorTest, ArchiveEndsCleanlyAtDamageAfterTheLastFile) {
  std::string good = WriteRarArchive(Members());
  // Cuts off the 7 bytes of the end block, so the bytes stop right after the data of "37". The
  // cases put different things there, and in each the files before that point count as a full
  // success.
  std::string noEnd = good.substr(0, good.size() - 7);  // older archivers wrote no end block
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"garbage after the last file", noEnd + "\x11\x22\x74\x00\x80\x30\x00 and more"},
      {"unknown block type", noEnd + std::string("\x00\x00\x99\x00\x00\x07\x00", 7)},
      {"end of file", noEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a fresh folder the second case would find the files of the first, skip them for want
    // of -o+, and end with kExitNothing.
    fs::remove_all(Out());
    fs::create_directory(Out());
    Outcome r = Extract({"x", dir.write("t.rar", c.bytes), Out()});
    EXPECT_EQ(r.code, kExitExtracted) << r.output;
    EXPECT_EQ(dir.read("out/37"), "text member");
  }
}

TEST_F(ExtractorTest, ExitCodesOfFailuresAndEmptyResults) {
  std::string archive = Archive(Members());
  dir.write("plain.txt", "not an archive");
  // The marker, then a main header whose CRC does not match.
  std::string badHeader = dir.write(
      "hdr.rar", std::string("Rar!\x1A\x07\x00\x01\x02\x73\x00\x00\x0D\x00", 14) + "garbage");
  fs::create_directory(Out());
  // A named archive that is missing is fatal, while a wildcard that matches no archive ends with
  // kExitNothing, like a mask that matches no entry.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"x", dir.file("missing.rar"), Out()}, kExitFatal, "Cannot open"},
      {{"x", dir.file("plain.txt"), Out()}, kExitFatal, "not a RAR archive"},
      {{"x", badHeader, Out()}, kExitFatal, "Bad archive header"},
      {{"x", archive, "nothing\\*.*", Out()}, kExitNothing, "No files to extract"},
      {{"x", dir.file("*.zbu"), Out()}, kExitNothing, "No archives match"},
      {{"t", archive}, kExitUsage, "Unknown command"},
      {{"x", archive, "-zz"}, kExitUsage, "Unknown switch -zz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    Outcome r = Extract(c.args);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

TEST_F(ExtractorTest, ArchivesOfOtherKindsAreRefusedByNameAndNothingIsWritten) {
  std::string volume = WriteRarArchive(Members());
  // The marker takes 7 bytes; the main header follows with its CRC in 2 bytes, its type in 1 and
  // then its flags, hence 7 + 3.
  volume[7 + 3] = 0x01;  // main header: one volume of a set
  // The CRC covers the 11 header bytes after the CRC field, and its low 16 bits are stored. It has
  // to be made anew, or the archive would be refused for a bad header before its flags count.
  platform::bytes::Store16(
      platform::bytes::Data(volume) + 7,
      static_cast<uint16_t>(platform::Crc32(std::string_view(volume).substr(7 + 2, 11))));
  const std::pair<std::string, std::string> cases[] = {
      {std::string("Rar!\x1A\x07\x01\x00", 8) + std::string(40, '\x11'),
       "is a RAR 5 archive: not supported"},
      {std::string("RE~^") + std::string(40, '\x11'),
       "is an archive of RAR 1.4 or older: not supported"},
      {volume, "is a volume of a multi-volume RAR archive: not supported"},
  };
  for (const auto& [bytes, message] : cases) {
    SCOPED_TRACE(message);
    std::string archive = dir.write("other.rar", bytes);
    Outcome r = Extract({"x", archive, Out() + "/"});
    EXPECT_EQ(r.code, kExitFatal);
    EXPECT_NE(r.output.find(archive + " " + message), std::string::npos) << r.output;
    // The folder was not created beforehand, so this shows that the refusal comes before the
    // destination is made.
    EXPECT_FALSE(fs::exists(Out()));
  }
}

TEST_F(ExtractorTest, ArchiveBehindAProgramStubOfUpToOneMegabyteIsFound) {
  const std::string archive = WriteRarArchive(Members());
  // The marker's bytes inside the stub, without a main header behind them, are
  // only data of the program.
  const std::string stub = "MZ" + std::string(5000, '\x90') + std::string("Rar!\x1A\x07\x00", 7) +
                           std::string(3000, '\xCC');
  // The false marker sits at offset 2 + 5000 = 5002 and the real archive at 8009. A search that
  // gave up at the first marker would not find it.
  fs::create_directory(Out());
  Outcome r = Extract({"e", dir.write("game.exe", stub + archive), "37", Out() + "/"});
  EXPECT_EQ(r.code, kExitExtracted) << r.output;
  EXPECT_EQ(dir.read("out/37"), "text member");

  // The archive starts at offset 1048575, the last one still searched. One more byte in front
  // moves it to 1048576, and the file is no longer taken for an archive. The runs use -o+ because
  // "37" is there from the first one.
  const std::string big = std::string((1 << 20) - 1, 'S') + archive;
  EXPECT_EQ(Extract({"e", dir.write("last.exe", big), "37", Out() + "/", "-o+"}).code,
            kExitExtracted);
  Outcome far = Extract({"e", dir.write("far.exe", "S" + big), "37", Out() + "/", "-o+"});
  EXPECT_EQ(far.code, kExitFatal);
  EXPECT_NE(far.output.find("is not a RAR archive"), std::string::npos) << far.output;
}

TEST_F(ExtractorTest, WildcardArchiveNameTakesEveryUpdateArchive) {
  // The mask has to match b.ZBU in spite of its case, and must not go down into upd/sub.
  dir.write("upd/a.zbu", WriteRarArchive({{.name = "one.zbm", .data = "1"}}));
  dir.write("upd/b.ZBU", WriteRarArchive({{.name = "two.zbm", .data = "2"}}));
  dir.write("upd/sub/c.zbu", WriteRarArchive({{.name = "three.zbm", .data = "3"}}));
  fs::create_directory(dir.file("search"));
  Outcome r = Extract({"e", dir.file("upd") + "\\*.zbu", dir.file("search"), "-o+", "-u"});
  EXPECT_EQ(r.code, kExitExtracted) << r.output;
  EXPECT_EQ(dir.read("search/one.zbm") + dir.read("search/two.zbm"), "12");
  EXPECT_FALSE(fs::exists(dir.file("search/three.zbm")));
}

// The digest is the first 32 characters that md5sum prints. The path goes into the command without
// quotes, so it must not hold spaces.
std::string Md5(const std::string& path) {
  return test::RunHost("md5sum " + path).output.substr(0, 32);
}

TEST_F(ExtractorTest, CompressedEntriesGoThroughTheHostTool) {
  if (!test::HostHas("unar")) GTEST_SKIP() << "unar is not installed";
  std::string fixtures = std::string(ZUB_SHARED_FIXTURES) + "/rar/";
  fs::create_directory(Out());
  Outcome old = Extract({"e", fixtures + "rar20-compressed.rar", Out(), "-o+"});
  EXPECT_EQ(old.code, kExitExtracted) << old.output;
  EXPECT_EQ(Md5(Out("clam.exe")), "aa15bcf478d165efd2065190eb473bcb");

  // The second file of a solid archive needs the first one decoded before it.
  Outcome solid = Extract({"e", fixtures + "rar29-solid-compressed.rar", "testfile.jpg", Out()});
  EXPECT_EQ(solid.code, kExitExtracted) << solid.output;
  EXPECT_EQ(Md5(Out("testfile.jpg")), "a6bbf07c34efeb128bbb93deb95bfc2c");
  // The first file was decoded just to reach the second. It was not asked for, so it must not be
  // left in the destination.
  EXPECT_FALSE(fs::exists(Out("testfile.png")));
}

// unar stops at the declared size by itself; a tool that does not (here a
// stand-in that writes a megabyte whatever the archive says) is stopped there.
TEST_F(ExtractorTest, TheHostToolIsStoppedPastTheDeclaredSize) {
  const std::string tools = dir.file("tools");
  // The script takes its fifth argument as the folder to unpack into, so it depends on the order
  // in which the extractor passes arguments to the tool. It writes 1000000 bytes, more than the
  // entry declares.
  dir.write("tools/unar", "#!/bin/sh\nexec head -c 1000000 /dev/zero >\"$5/clam.exe\"\n");
  fs::permissions(tools + "/unar", fs::perms::owner_all);
  test::ScopedEnv onlyThem("ZUB98_RAR_TOOLS", tools);
  fs::create_directory(Out());
  Outcome r = Extract({"e", std::string(ZUB_SHARED_FIXTURES) + "/rar/rar20-compressed.rar", Out()});
  EXPECT_EQ(r.code, kExitFatal) << r.output;
  EXPECT_NE(r.output.find("clam.exe  (unpacked past its declared size: stopped)"),
            std::string::npos)
      << r.output;
  // What the tool had written before it was stopped must be gone too, partial file and folders
  // alike.
  EXPECT_TRUE(FilesBelow(Out()).empty());
}

TEST_F(ExtractorTest, WithoutAHostToolTheMessageNamesThePackage) {
  // The variable names a folder that does not exist, so the result is the same on a machine that
  // has unar installed.
  test::ScopedEnv noTools("ZUB98_RAR_TOOLS", dir.file("no-tools-here"));
  fs::create_directory(Out());
  Outcome r = Extract({"e", std::string(ZUB_SHARED_FIXTURES) + "/rar/rar20-compressed.rar", Out()});
  EXPECT_EQ(r.code, kExitFatal) << r.output;
  EXPECT_NE(r.output.find("install the package \"unar\""), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(Out("clam.exe")));
}

}  // namespace
}  // namespace zub::rar

// Every text packed in the sample database's archive parts, opened through the
// program as a user opens a cheat: the modules' archives are encrypted with the
// RAR 2.0 cipher of the DOS archivers, and each text must come out as written in
// the source tree; and a text under each cipher our writer makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "console/console.h"
#include "modules/archive_password.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "platform/buffered_file.h"
#include "rar/archive_reader.h"
#include "rar/entry_cipher.h"
#include "shown_frames.h"
#include "support/key_bytes.h"
#include "support/test_support.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"
#include "writer/source_tree.h"

namespace zub::modules {
namespace {

namespace fs = std::filesystem;

// Each line, the last one included, gets a CRLF, so the result can be compared byte for byte with
// an unpacked text; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// How often each packed text occurs in the source tree.
std::map<std::string, int> PackedSourceTexts() {
  std::vector<std::string> errors;
  writer::SourceTree tree =
      writer::ReadSourceTree(std::string(ZUB_SOURCE_DIR) + "/data/sample", errors);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  std::map<std::string, int> texts;
  for (const writer::SourceModule& m : tree.modules) {
    for (const writer::SourceGame& g : m.games) {
      for (const writer::SourceCheat& c : g.cheats) {
        // Only text cheats packed into their own module count here. Equal texts share one key and
        // raise its count: two cheats with the same body give one entry with the value 2.
        if (writer::IsTextKind(c.kind) && c.packed && c.externalModule.empty())
          ++texts[Joined(c.body)];
      }
    }
    for (const writer::MenuText& t : m.menuTexts) ++texts[Joined(t.lines)];
  }
  return texts;
}

// A directory entry that points into its module's archive part. The module is kept without its
// extension, and the number is both the archived file's name and the name it is unpacked under in
// WorkDir.
struct PackedMember {
  std::string module, name;
  int32_t number;
};

std::vector<PackedMember> PackedMembers(const fs::path& dir) {
  std::vector<PackedMember> members;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".zbm") continue;
    auto file =
        platform::File::Open(test::HostDrives(), e.path().string(), platform::OpenMode::ReadBinary);
    // Entries count only once the magic entry has gone by. The flag is updated after the test
    // below, so the magic entry itself is never taken for a member.
    bool afterMagic = false;
    VisitDirectory(*file, [&](const DirectoryEntry& d) {
      // Position -2 marks a packed member, whose size field then holds the archive number instead
      // of a length.
      if (afterMagic && d.position == -2)
        members.push_back({e.path().stem().string(), d.name, d.size});
      afterMagic = afterMagic || IsModuleMagic(d.name);
      // False keeps the visit going, so the whole directory is read.
      return false;
    });
  }
  return members;
}

TEST(SampleTexts, EveryPackedTextIsRar20EncryptedAndOpensThroughTheProgram) {
  const fs::path sample = fs::path(ZUB_BINARY_DIR) / "sample";
  ASSERT_TRUE(fs::exists(sample / "index.zbm")) << "the sample database is built with the program";
  test::TempDir data, work;
  for (const auto& e : fs::directory_iterator(sample)) {
    if (e.path().extension() == ".zbm") fs::copy_file(e.path(), data.path() / e.path().filename());
  }

  // The archive parts are as genuine modules of the sample's time: RAR 2.0 encryption.
  int encrypted = 0;
  for (const auto& e : fs::directory_iterator(data.path())) {
    auto file =
        platform::File::Open(test::HostDrives(), e.path().string(), platform::OpenMode::ReadBinary);
    for (const rar::ArchiveEntry& entry : rar::ReadArchive(*file).entries) {
      // Unencrypted entries are left out of the count, which must later equal the number of packed
      // directory members.
      if (!entry.IsEncrypted()) continue;
      ++encrypted;
      EXPECT_EQ(entry.version, 20) << e.path() << " " << entry.name;
      EXPECT_EQ(rar::CipherOf(entry), rar::CipherKind::Rar20);
    }
  }

  test::ShownFramesBackend backend;
  platform::Machine machine{backend};
  state::Cycle c;
  c.WorkDir = platform::ToDosPath(test::HostDrives(), work.path()) + "\\";
  c.OutDir = platform::ToDosPath(test::HostDrives(), data.path() / "OUT") + "\\";
  c.IndexCache =
      std::move(*platform::BufferedFile::Open(test::HostDrives(), work.file("index.tmp"), true));
  // Modules are opened below by bare name, so they must be in the current directory. Declared
  // after the temporary directories, this object is destroyed before them.
  test::ScopedCwd cwd(data.path());

  std::map<std::string, int> expected = PackedSourceTexts();
  // Guards against a source tree that yields next to nothing, where the final comparison would
  // prove little.
  ASSERT_GT(expected.size(), 5u);
  std::map<std::string, int> opened;
  const std::vector<PackedMember> members = PackedMembers(data.path());
  EXPECT_EQ(static_cast<int>(members.size()), encrypted);
  for (const PackedMember& p : members) {
    SCOPED_TRACE(p.module + ": " + p.name);
    const std::string unpacked = work.file(std::to_string(p.number));
    // Watching must start before the cheat is opened, because the unpacked file is gone when
    // OpenCheat returns.
    backend.Watch(unpacked);
    backend.frames.clear();
    backend.Key(test::KeyBytes(console::key::kEsc));
    // OpenCheat may rewrite these strings, for example by adding the module's extension, so it
    // gets copies.
    std::string module = p.module, name = p.name, language = "B";
    OpenCheat(machine, c, module, name, "1", "Tips", "", language, std::nullopt);
    EXPECT_FALSE(backend.Showed("No textfile found"));
    EXPECT_FALSE(fs::exists(unpacked)) << "the unpacked text is deleted after viewing";
    // What is compared is the unpacked file with all its language sections, not the filtered text
    // in the viewer, so the language chosen above does not affect the result.
    ++opened[backend.Seen(unpacked)];
  }
  // Comparing counts as well as texts catches a text that is missing, altered or opened too often.
  EXPECT_EQ(opened, expected);
}

// A text packed with each of the archivers' ciphers opens as the sample's do.
TEST(SampleTexts, TextsOfEachCipherOpen) {
  using rar::CipherKind;
  for (CipherKind cipher : {CipherKind::Aes, CipherKind::Rar20, CipherKind::Rar15}) {
    SCOPED_TRACE(rar::CipherName(cipher));
    test::TempDir data, work;
    writer::ModuleWriter w(writer::WriteRarArchive({{.name = "7", .data = "Level 2: XYZZY\r\n"}},
                                                   ArchivePassword(), cipher));
    // The number must match the archived name "7" above; it also names the watched file in
    // WorkDir.
    w.AddPacked("tips", 7);
    w.WriteTo(data.file("game.zbm"));
    test::ShownFramesBackend backend;
    platform::Machine machine{backend};
    state::Cycle c;
    c.WorkDir = platform::ToDosPath(test::HostDrives(), work.path()) + "\\";
    c.IndexCache =
        std::move(*platform::BufferedFile::Open(test::HostDrives(), work.file("index.tmp"), true));
    test::ScopedCwd cwd(data.path());
    backend.Watch(work.file("7"));
    // The key is queued first because OpenCheat returns only after the viewer is left.
    backend.Key(test::KeyBytes(console::key::kEsc));
    std::string module = "game", name = "tips", language = "B";
    OpenCheat(machine, c, module, name, "1", "Tips", "", language, std::nullopt);
    EXPECT_EQ(backend.Seen(work.file("7")), "Level 2: XYZZY\r\n");
  }
}

}  // namespace
}  // namespace zub::modules

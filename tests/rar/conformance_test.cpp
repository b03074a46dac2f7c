// Archives made by the real RAR archivers (a peer's public test suite, several
// broken on purpose), each run through our extractor and through the real
// engine (node-unrar-js): the same names, the same bytes and the same outcome,
// except for the differences listed with their reasons. None may crash, hang or
// write anything outside the destination.
#include <gtest/gtest.h>
#include <nettle/md5.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/ascii_text.h"
#include "platform/files.h"
#include "rar/extractor.h"
#include "rar/host_commands.h"
#include "support/test_support.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;

std::string Suite(const std::string& name) {
  return std::string(ZUB_SHARED_FIXTURES) + "/rar-suite/" + name;
}

std::string Md5Hex(const std::string& bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  md5_digest(&ctx, sizeof digest, digest);
  std::string out;
  for (uint8_t b : digest) out += platform::HexText(b, 2);
  return platform::LowerAZ(out);
}

// What came out: "name" (UTF-8, "/" between folders) -> MD5 of a file, or "D".
using Tree = std::map<std::string, std::string>;

struct EngineResult {
  std::string archiveError;  // the engine refused the whole archive
  Tree extracted;
  std::map<std::string, std::string> failed;  // name -> the engine's reason
};

// Each entry is extracted on its own, so that one failure does not hide the rest.
// The engine finds an archive behind a program stub only when it reads a file
// (its reader of data in memory does not look past the stub): such an archive
// is extracted from the file, whole, into the folder given.
EngineResult RunEngine(const std::string& module, const test::TempDir& dir,
                       const std::string& archive, const std::string& password) {
  std::string script = dir.write("engine.js", R"(
const fs = require('fs');
const crypto = require('crypto');
const unrar = require(process.argv[2]);
(async () => {
  const data = Uint8Array.from(fs.readFileSync(process.argv[3])).buffer;
  const password = process.argv[4] || undefined;
  const hash = bytes => crypto.createHash('md5').update(bytes).digest('hex');
  if (Buffer.from(data, 0, 4).toString('latin1') !== 'Rar!') {
    const targetPath = process.argv[5];
    try {
      const ex = await unrar.createExtractorFromFile({ filepath: process.argv[3], targetPath, password });
      for (const f of ex.extract().files) {
        const h = f.fileHeader, folder = h.flags.directory;
        const md5 = folder ? '' : hash(fs.readFileSync(targetPath + '/' + h.name));
        console.log([folder ? 'D' : 'F', h.name, 'OK', md5].join('\t'));
      }
    } catch (e) { console.log('A\t\t' + String(e.reason || e.message)); }
    return;
  }
  let headers;
  try {
    const ex = await unrar.createExtractorFromData({ data, password });
    headers = [...ex.getFileList().fileHeaders];
  } catch (e) { console.log('A\t\t' + String(e.reason || e.message)); return; }
  for (const h of headers) {
    let result = 'OK', md5 = '';
    try {
      const ex = await unrar.createExtractorFromData({ data, password });
      const f = [...ex.extract({ files: [h.name] }).files].find(x => x.fileHeader.name === h.name);
      if (!f) result = 'skipped';
      else if (!h.flags.directory) md5 = crypto.createHash('md5').update(f.extraction).digest('hex');
    } catch (e) { result = String(e.reason || e.message); }
    // Links come back without data: the engine does not make them.
    if (result.startsWith('Cannot read properties')) result = 'skipped (link)';
    console.log([h.flags.directory ? 'D' : 'F', h.name, result, md5].join('\t'));
  }
})();
)");
  const std::string engineOut = dir.file("engine-out");
  std::filesystem::create_directory(engineOut);
  auto run = test::RunHost("timeout 60 node " + script + " " + module + " " + archive + " '" +
                           password + "' " + engineOut);
  EXPECT_EQ(run.status, 0) << run.output;
  EngineResult result;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
    f.resize(4);
    if (f[0] == "A") result.archiveError = f[2];
    else if (f[2] != "OK") result.failed[f[1]] = f[2];
    else result.extracted[f[1]] = f[0] == "D" ? "D" : f[3];
  }
  return result;
}

Tree TreeOf(const fs::path& root) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    std::string name = fs::relative(it->path(), root).generic_string();
    if (it->is_symlink()) tree[name] = "link";
    else if (it->is_directory()) tree[name] = "D";
    else {
      tree[name] = Md5Hex(platform::ReadWholeHostFile(it->path()).value_or(""));
    }
  }
  return tree;
}

struct Case {
  const char* archive;
  const char* password;
  int code;             // our exit code
  const char* message;  // what our report must say ("" for nothing in particular)
  // Set: the engine extracts what we refuse on purpose, for this reason.
  const char* refusedOnPurpose = nullptr;
};

// The engine's outcome for each archive is in the comment; where it differs from
// ours in more than the wording, refusedOnPurpose says why.
const Case kCases[] = {
    // Stored and compressed entries, folders, a link (neither of us makes links).
    {"test_read_format_rar.rar", "", kExitExtracted, "symbolic link: not extracted"},
    {"test_read_format_rar3_lowdist_reset.rar", "", kExitExtracted, ""},
    // a.txt and c.txt plain, b.txt under "password", d.txt under "password2":
    // the engine fails what the password does not open, as we do.
    {"test_read_format_rar4_encrypted.rar", "password", kExitCrc,
     "d.txt  (unar failed (exit code 1): wrong password?)"},
    {"test_read_format_rar4_encrypted.rar", "password2", kExitCrc,
     "b.txt  (unar failed (exit code 1): wrong password?)"},
    {"test_read_format_rar4_encrypted_filenames.rar", "password", kExitFatal,
     "is a RAR archive with encrypted headers: not supported",
     "encrypted headers (file names hidden, -hp) are refused as a whole"},
    {"test_read_format_rar4_solid_encrypted.rar", "password", kExitExtracted, ""},
    {"test_read_format_rar4_solid_encrypted_filenames.rar", "password", kExitFatal,
     "is a RAR archive with encrypted headers: not supported",
     "encrypted headers (file names hidden, -hp) are refused as a whole"},
    {"test_read_format_rar_binary_data.rar", "", kExitExtracted, ""},
    {"test_read_format_rar_compress_best.rar", "", kExitExtracted, ""},
    {"test_read_format_rar_compress_normal.rar", "", kExitExtracted, ""},
    {"test_read_format_rar_encryption_data.rar", "12345678", kExitExtracted, ""},
    {"test_read_format_rar_encryption_header.rar", "12345678", kExitFatal,
     "is a RAR archive with encrypted headers: not supported",
     "encrypted headers (file names hidden, -hp) are refused as a whole"},
    {"test_read_format_rar_encryption_partially.rar", "12345678", kExitExtracted, ""},
    // The engine: ERAR_BAD_DATA for the whole archive.
    {"test_read_format_rar_endarc_huge.rar", "", kExitFatal, "header CRC mismatch"},
    {"test_read_format_rar_filter.rar", "", kExitExtracted, ""},
    // The engine: ERAR_EREAD for the whole archive.
    {"test_read_format_rar_invalid1.rar", "", kExitFatal, "unar failed"},
    {"test_read_format_rar_multi_lzss_blocks.rar", "", kExitExtracted, ""},
    // The engine: ERAR_EREAD.
    {"test_read_format_rar_newsub_huge.rar", "", kExitFatal, "block data past the end of the file"},
    // No file entries, only a recovery record: the engine lists nothing either.
    {"test_read_format_rar_newsub_rr_over_1m.rar", "", kExitNothing, "No files to extract"},
    {"test_read_format_rar_noeof.rar", "", kExitExtracted, ""},
    // The engine lists nothing; we find an entry whose unpacked size is a lie.
    {"test_read_format_rar_overflow.rar", "", kExitCrc, "unpacked size differs from the archive's"},
    {"test_read_format_rar_ppmd_lzss_conversion.rar", "", kExitExtracted, ""},
    // The engine: ERAR_EREAD. The names' Unicode forms are broken.
    {"test_read_format_rar_ppmd_use_after_free.rar", "", kExitFatal,
     "(a name that cannot be written on this host)"},
    {"test_read_format_rar_ppmd_use_after_free2.rar", "", kExitFatal,
     "(a name that cannot be written on this host)"},
    // The engine: ERAR_EREAD.
    {"test_read_format_rar_seek_data_cursor0.rar", "", kExitFatal, "header CRC mismatch"},
    // A RAR archive behind a program stub: its three files and two folders.
    {"test_read_format_rar_sfx.exe", "", kExitExtracted, "All OK (3 files)"},
    {"test_read_format_rar_subblock.rar", "", kExitExtracted, ""},
    // The engine: ERAR_EREAD; the only entry is a link, which we never make.
    {"test_read_format_rar_symlink_huge.rar", "", kExitNothing, "symbolic link: not extracted"},
    // The engine: ERAR_BAD_DATA for the file.
    {"test_read_format_rar_unbound_staticdata.rar", "", kExitFatal, "poc_b76.txt  (unar failed"},
    {"test_read_format_rar_unicode.rar", "", kExitExtracted, ""},
    {"test_read_format_rar_windows.rar", "", kExitExtracted, ""},
};

TEST(RarConformance, SuiteArchivesMatchTheRealEngine) {
  const std::string engine = test::NodeUnrarModule();
  if (engine.empty()) GTEST_SKIP() << test::kNoNodeUnrar;
  if (!test::HostHas("unar"))
    GTEST_SKIP() << "unar is not installed: compressed entries cannot be read";
  for (const Case& k : kCases) {
    SCOPED_TRACE(std::string(k.archive) + (*k.password ? std::string(" -p") + k.password : ""));
    test::TempDir dir;
    const fs::path box = dir.path() / "box", dest = box / "dest";
    fs::create_directories(dest);
    EngineResult theirs = RunEngine(engine, dir, Suite(k.archive), k.password);

    std::string report;
    int code;
    {
      test::ScopedCwd cwd(box);
      std::vector<std::string> args = {"x", "-o+", Suite(k.archive), dest.string() + "/"};
      if (*k.password) args.push_back(std::string("-p") + k.password);
      code = RunExtractor(test::HostDrives(), args,
                          [&](std::string_view line) { (report += line) += '\n'; });
    }
    SCOPED_TRACE(report);
    EXPECT_EQ(code, k.code);
    if (*k.message) {
      EXPECT_NE(report.find(k.message), std::string::npos);
    }
    // Nothing beside the destination, nothing outside it.
    std::vector<fs::path> beside;
    for (const auto& e : fs::directory_iterator(box)) beside.push_back(e.path().filename());
    EXPECT_EQ(beside, std::vector<fs::path>{"dest"}) << "only the destination";
    Tree ours = TreeOf(dest);
    Tree expected = theirs.extracted;
    if (k.refusedOnPurpose) {
      EXPECT_FALSE(expected.empty()) << "the engine extracts it: " << k.refusedOnPurpose;
      expected.clear();
    }
    EXPECT_EQ(ours, expected) << "engine refused: " << theirs.archiveError << " "
                              << ::testing::PrintToString(theirs.failed);
  }
}

}  // namespace
}  // namespace zub::rar

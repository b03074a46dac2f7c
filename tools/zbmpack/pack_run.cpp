/*
 * Turns a source tree or a single module folder into packed files held in memory, then writes them
 * out. Mistakes are gathered in one list that is passed through the steps, and writing starts only
 * when that list is empty. Removal of stale files comes last, because it compares the folders with
 * the list of outputs just written.
 */
#include "zbmpack/pack_run.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "modules/archive_password.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/atomic_replace.h"
#include "platform/files.h"
#include "writer/module_packer.h"
#include "writer/module_source.h"
#include "writer/source_checks.h"
#include "writer/source_text.h"
#include "writer/source_tree.h"

namespace zub::zbmpack {
namespace {

namespace fs = std::filesystem;
using writer::BuiltFile;

// A packed file with its target folder, kept per file because update archives may go elsewhere
// than modules.
struct Output {
  fs::path dir;
  BuiltFile file;
};

// The font of the request goes before the module's own. Modules of other kinds get empty bytes
// without a warning; a resource module with neither path gets them with one.
std::string FontFor(const writer::SourceModule& m, const PackRequest& r, std::ostream& err) {
  if (m.kind != writer::ModuleKind::Resources) return {};
  std::string path = r.fontPath.empty() ? m.fontPath : r.fontPath;
  if (path.empty()) {
    err << m.folder << ": warning: no font given; " << m.file << " gets none\n";
    return {};
  }
  return writer::ReadBinaryFile(path);
}

BuiltFile Pack(const writer::SourceModule& m, const PackRequest& r, std::ostream& err) {
  // Works on a copy, so the override does not alter the caller's source tree. FontFor gets the
  // original and applies the same override itself.
  writer::SourceModule withFont = m;
  if (!r.fontPath.empty()) withFont.fontPath = r.fontPath;
  return writer::PackModule(withFont, modules::ArchivePassword(), FontFor(m, r, err), r.cipher);
}

void WarnAboutPlatforms(const writer::SourceTree& tree, std::ostream& err) {
  for (const writer::SourcePlatform& p : tree.platforms) {
    bool built = false;
    for (const writer::SourceModule& m : tree.modules) {
      // Case is ignored, so "GAMES.ZBM" in the list matches a module file "games.zbm".
      built = built || platform::LowerAZ(m.file) == platform::LowerAZ(p.indexModule);
    }
    if (!built) {
      err << "warning: platform " << p.key << " names " << p.indexModule
          << ", which this tree does not build; the program will not list it\n";
    }
  }
}

// The platforms of a platform list given as its source (systems.txt) or as the
// built module (systems.zbm): the key is the second line of each five-line record.
std::vector<writer::SourcePlatform> GivenPlatforms(const std::string& path) {
  if (platform::LowerAZ(fs::path(path).extension().string()) == ".txt") {
    return writer::ReadPlatformList(path);
  }
  auto file = platform::File::Open(platform::DriveMap(), path, platform::OpenMode::ReadBinary);
  auto member = file ? modules::FindMember(*file, "systems") : std::nullopt;
  // The order of the tests matters: a file that did not open leaves member empty, so the Seek
  // through file is not reached.
  if (!member || member->position < 1 || !file->Seek(member->position)) {
    throw writer::SourceError(path, 0, "not a platform list (no member \"Systems\")");
  }
  std::vector<writer::SourcePlatform> platforms;
  std::vector<std::string> record;
  for (std::string line; file->ReadLine(line);) {
    record.push_back(line);
    // Only full records count: 12 lines give two platforms, and the last two lines are dropped.
    if (record.size() < 5) continue;
    platforms.push_back(
        {0, std::string(platform::TrimBlanks(record[1])), record[2], record[3], record[4]});
    record.clear();
  }
  return platforms;
}

// Turns a SourceError into a list entry so that the caller can go on with the next item. Other
// exceptions pass through and end the packing in RunPack's own handler.
template <typename Work>
void Collect(std::vector<std::string>& errors, Work work) {
  try {
    work();
  } catch (const writer::SourceError& e) {
    errors.push_back(e.what());
  }
}

// After mistakes the result holds just the files that could be packed, so the caller must look at
// errors before using it.
std::vector<Output> PackTree(const PackRequest& r, std::vector<std::string>& errors,
                             std::ostream& err) {
  writer::SourceTree tree = writer::ReadSourceTree(r.source, errors);
  std::vector<Output> outputs;
  fs::path updateDir = r.updateDir.empty() ? r.outDir : r.updateDir;
  if (tree.hasPlatformList) outputs.push_back({r.outDir, writer::PackPlatformList(tree.platforms)});
  for (const writer::SourceModule& m : tree.modules) {
    Collect(errors, [&] { outputs.push_back({r.outDir, Pack(m, r, err)}); });
  }
  for (const writer::SourceUpdate& u : tree.updates) {
    Collect(errors, [&] {
      std::vector<BuiltFile> files;
      // A mistake in one module leaves the lambda before PackUpdate, so the whole archive is left
      // out, not built short.
      for (const writer::SourceModule& m : u.modules) files.push_back(Pack(m, r, err));
      outputs.push_back({updateDir, writer::PackUpdate(u, files)});
    });
  }
  if (errors.empty()) WarnAboutPlatforms(tree, err);
  return outputs;
}

// Stops at the first file that fails; those before it in the list have already been replaced.
bool WriteAll(const std::vector<Output>& outputs, bool quiet, std::ostream& out,
              std::ostream& err) {
  for (const Output& o : outputs) {
    std::error_code ec;
    fs::create_directories(o.dir, ec);
    fs::path path = o.dir / o.file.name;
    std::string reason;
    if (!platform::ReplaceHostFile(path, o.file.bytes, &reason)) {
      err << path.string() << ": cannot be written: " << reason << "\n";
      return false;
    }
    if (!quiet) out << path.string() << " (" << o.file.bytes.size() << " bytes)\n";
  }
  return true;
}

bool WrittenHere(const std::vector<Output>& outputs, const fs::path& path) {
  for (const Output& o : outputs) {
    // Both paths are resolved first, so "out/./a.zbm" and "out/a.zbm" count as the same file.
    if (fs::weakly_canonical(o.dir / o.file.name) == fs::weakly_canonical(path)) return true;
  }
  return false;
}

// Looks at the folder itself, not at those below it. The extension must be given in lower case
// with its dot, as it is compared with the lowered one of each file.
void RemoveStale(const std::vector<Output>& outputs, const fs::path& dir, const std::string& ext,
                 std::ostream& out, bool quiet) {
  std::error_code ec;
  // With ec, a folder that cannot be opened gives an empty iteration, not an exception.
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (!e.is_regular_file() || platform::LowerAZ(e.path().extension().string()) != ext) continue;
    if (WrittenHere(outputs, e.path())) continue;
    fs::remove(e.path(), ec);
    if (!quiet) out << e.path().string() << " removed\n";
  }
}

}  // namespace

int RunPack(const PackRequest& r, std::ostream& out, std::ostream& err) {
  std::vector<std::string> errors;
  std::vector<Output> outputs;
  try {
    if (r.oneModule) {
      Collect(errors, [&] {
        writer::SourceModule m = writer::ReadModuleFolder(r.source);
        if (!r.systemsPath.empty())
          writer::CheckUserPlatforms({m}, GivenPlatforms(r.systemsPath), errors);
        // CheckUserPlatforms reports through the list and not by throwing, so the list has to be
        // tested before packing.
        if (errors.empty()) outputs.push_back({r.outDir, Pack(m, r, err)});
      });
    } else {
      outputs = PackTree(r, errors, err);
    }
  } catch (const std::exception& e) {  // file system trouble, or data no module can hold
    errors.push_back(std::string(r.source) + ": " + e.what());
  }
  for (const std::string& e : errors) err << e << "\n";
  if (!errors.empty()) {
    err << "zbmpack: " << errors.size() << (errors.size() == 1 ? " mistake" : " mistakes")
        << " in the source; nothing written\n";
    return 1;
  }
  if (!WriteAll(outputs, r.quiet, out, err)) return 2;
  if (r.clean) {
    RemoveStale(outputs, r.outDir, ".zbm", out, r.quiet);
    // Without an update folder both calls go over outDir, each touching only its own extension.
    RemoveStale(outputs, r.updateDir.empty() ? r.outDir : r.updateDir, ".zbu", out, r.quiet);
  }
  return 0;
}

}  // namespace zub::zbmpack

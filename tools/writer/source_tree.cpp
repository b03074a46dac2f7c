/*
 * Walks the source folders and builds the SourceTree, gathering mistakes in `errors` so that one
 * run can report many of them. ReadSourceTree takes the platform list first, then the update
 * folders, then the modules outside them, and last compares the modules with each other and with
 * the platforms. The list of update folders links the two walks: it keeps an update's modules out
 * of the database. The tree holds only what could be read, so callers have to look at `errors`
 * before using it.
 */
#include "writer/source_tree.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/ascii_text.h"
#include "writer/block_file.h"
#include "writer/game_source.h"
#include "writer/module_source.h"
#include "writer/source_checks.h"

namespace zub::writer {
namespace {

namespace fs = std::filesystem;

// The directory iterator promises no order; sorting makes modules and messages come in the same
// order on every run. Folders whose name starts with a dot are skipped.
std::vector<fs::path> SortedSubfolders(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_directory() && !e.path().filename().string().starts_with(".")) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Calls `found` for each module folder below dir (not descending into it).
void FindModuleFolders(const fs::path& dir, const std::function<void(const fs::path&)>& found) {
  for (const fs::path& sub : SortedSubfolders(dir)) {
    // A module folder is a leaf of the walk, because the folders below it hold its own material.
    // `dir` itself is not tested, only what lies below it.
    if (fs::exists(sub / kModuleFileName)) {
      found(sub);
    } else {
      FindModuleFolders(sub, found);
    }
  }
}

// FindModuleFolders stops at the first module.txt on a path, so a module further down would be
// passed over silently without this check.
void CheckNoNestedModule(const fs::path& moduleDir) {
  // The iterator yields what lies below moduleDir but not moduleDir itself, so the module's own
  // module.txt does not trigger the error.
  for (const auto& e : fs::recursive_directory_iterator(moduleDir)) {
    if (e.is_directory() && fs::exists(e.path() / kModuleFileName)) {
      throw SourceError(
          (e.path() / kModuleFileName).string(), 0,
          "a module folder cannot lie inside another module folder (" + moduleDir.string() + ")");
    }
  }
}

SourceUpdate ReadUpdateHeader(const fs::path& dir) {
  std::string path = (dir / "update.txt").string();
  BlockFile file = ReadBlockFile(path, false);
  if (!file.blocks.empty())
    throw SourceError(path, file.blocks[0].line, "update.txt has no blocks");
  HeaderFields f(path, file.headers, {"file", "date"}, 0);
  SourceUpdate u;
  u.folder = dir.string();
  u.file = f.Require("file");
  // The ending is tested on the lowered name, so "UPDATE.ZBU" is accepted too.
  if (!IsDosFileName(u.file) || !platform::LowerAZ(u.file).ends_with(".zbu")) {
    f.Fail("file", "an update archive's name is a DOS 8.3 name ending in .zbu");
  }
  u.date = ParseDate(f, "date");
  return u;
}

// Runs one unit of work and turns its source or file system error into a message, so that the next
// unit still runs. The unit stops at its first error, and other exceptions pass through to the
// caller.
template <typename Work>
void Collect(std::vector<std::string>& errors, Work work) {
  try {
    work();
  } catch (const SourceError& e) {
    errors.push_back(e.what());
  } catch (const fs::filesystem_error& e) {
    errors.push_back(e.what());
  }
}

void ReadModules(const fs::path& dir, std::vector<SourceModule>& modules,
                 std::vector<std::string>& errors) {
  FindModuleFolders(dir, [&](const fs::path& sub) {
    Collect(errors, [&] {
      CheckNoNestedModule(sub);
      // Reached only after the nesting check, and appended only when the whole folder was read, so
      // no half-read module gets into the list.
      modules.push_back(ReadModuleFolder(sub.string()));
    });
  });
}

// Update folders are taken out first; the rest of the tree holds the database.
void ReadUpdates(const fs::path& dir, SourceTree& tree, std::vector<fs::path>& updateDirs,
                 std::vector<std::string>& errors) {
  for (const fs::path& sub : SortedSubfolders(dir)) {
    if (fs::exists(sub / "update.txt")) {
      // Recorded before the header is read. Even an update with a faulty update.txt then keeps its
      // modules out of the database.
      updateDirs.push_back(sub);
      Collect(errors, [&] {
        SourceUpdate u = ReadUpdateHeader(sub);
        ReadModules(sub, u.modules, errors);
        // ReadModules reports broken modules without throwing. If the only module of an update
        // fails, two messages appear, the module's own and this one, and the update is dropped.
        if (u.modules.empty()) throw SourceError(u.folder, 0, "the update archive has no module");
        tree.updates.push_back(std::move(u));
      });
    } else if (!fs::exists(sub / kModuleFileName)) {
      // The search goes down only through plain folders: neither update folders nor module folders
      // are searched for further updates.
      ReadUpdates(sub, tree, updateDirs, errors);
    }
  }
}

void CheckUniqueFiles(const std::vector<SourceModule>& modules, const std::string& where,
                      std::vector<std::string>& errors) {
  for (size_t i = 0; i < modules.size(); ++i) {
    // Comparing with earlier modules only reports each clashing pair once, at the later one.
    // Lowering the names catches files that differ only in letter case, which DOS treats as the
    // same file.
    for (size_t j = 0; j < i; ++j) {
      if (platform::LowerAZ(modules[i].file) == platform::LowerAZ(modules[j].file)) {
        errors.push_back(modules[i].folder + ": the module file " + modules[i].file + " of " +
                         where + " is also made by " + modules[j].folder);
      }
    }
  }
}

}  // namespace

std::vector<SourcePlatform> ReadPlatformList(const std::string& path) {
  BlockFile file = ReadBlockFile(path, false);
  if (!file.headers.empty()) {
    throw SourceError(path, file.headers[0].line, "every platform belongs to a '=== KEY' block");
  }
  std::vector<SourcePlatform> platforms;
  for (const SourceBlock& b : file.blocks) {
    HeaderFields f(path, b.headers, {"en", "de", "index"}, b.line);
    if (b.label.empty()) throw SourceError(path, b.line, "'=== KEY' needs the platform key");
    // The order follows the fields of SourcePlatform, where German stands before English.
    SourcePlatform p{b.line, b.label, f.GetOr("de", ""), f.GetOr("en", ""), f.Require("index")};
    if (!IsDosFileName(p.indexModule)) f.Fail("index", "'index' must be a DOS 8.3 file name");
    for (const SourcePlatform& other : platforms) {
      // Keys that differ only in letter case count as the same platform, matching the lookup in
      // CheckUserPlatforms.
      if (platform::LowerAZ(other.key) == platform::LowerAZ(p.key)) {
        throw SourceError(
            path, b.line,
            "platform " + p.key + " is already given at line " + std::to_string(other.line));
      }
    }
    platforms.push_back(std::move(p));
  }
  if (platforms.size() > 51) throw SourceError(path, 0, "at most 51 platforms fit the table");
  return platforms;
}

SourceTree ReadSourceTree(const std::string& root, std::vector<std::string>& errors) {
  SourceTree tree;
  fs::path dir(root);
  if (!fs::is_directory(dir)) {
    errors.push_back(root + ": not a folder");
    return tree;
  }
  fs::path systems = dir / "systems.txt";
  if (fs::exists(systems)) {
    tree.hasPlatformList = true;
    Collect(errors, [&] { tree.platforms = ReadPlatformList(systems.string()); });
  }
  std::vector<fs::path> updateDirs;
  // Only reported; reading goes on, and ReadUpdates looks at subfolders alone, so the root is
  // never taken as an update.
  if (fs::exists(dir / "update.txt"))
    errors.push_back(root + ": update.txt belongs in a subfolder");
  // Has to run before the walk below, which needs the complete list of update folders.
  ReadUpdates(dir, tree, updateDirs, errors);
  FindModuleFolders(dir, [&](const fs::path& sub) {
    for (const fs::path& u : updateDirs) {
      // Works on whole path parts: seen from "db/upd", the folder "db/upd/m" is "m" and belongs to
      // the update, while "db/upd2/m" is "../upd2/m" and does not. A plain prefix test would
      // confuse the two.
      auto rel = fs::relative(sub, u);
      if (!rel.empty() && *rel.begin() != "..") return;  // part of an update archive
    }
    Collect(errors, [&] {
      CheckNoNestedModule(sub);
      tree.modules.push_back(ReadModuleFolder(sub.string()));
    });
  });
  // The database and each update are checked separately, so an update may carry a module file of
  // the same name as one in the database.
  CheckUniqueFiles(tree.modules, "the database", errors);
  if (tree.hasPlatformList) CheckUserPlatforms(tree.modules, tree.platforms, errors);
  for (const SourceUpdate& u : tree.updates) CheckUniqueFiles(u.modules, u.file, errors);
  return tree;
}

void CheckUserPlatforms(const std::vector<SourceModule>& modules,
                        const std::vector<SourcePlatform>& platforms,
                        std::vector<std::string>& errors) {
  std::string known;
  for (const SourcePlatform& p : platforms) known += (known.empty() ? "" : ", ") + p.key;
  for (const SourceModule& m : modules) {
    // Only user modules that name a system are held to the list, and newPlatform exempts those
    // that bring their own.
    if (m.kind != ModuleKind::User || m.system.empty() || m.newPlatform) continue;
    bool listed = std::any_of(platforms.begin(), platforms.end(), [&](const SourcePlatform& p) {
      return platform::LowerAZ(p.key) == platform::LowerAZ(m.system);
    });
    if (listed) continue;
    // The error object is made only for its text and never thrown: the message gets the usual
    // "file:line:" form, and the loop goes on to the remaining modules.
    errors.push_back(SourceError((fs::path(m.folder) / "module.txt").string(), m.systemLine,
                                 "system '" + m.system + "' names no platform of the platform " +
                                     "list (" + known + "); write 'new-platform: yes' when " +
                                     "the module brings a platform of its own")
                         .what());
  }
}

}  // namespace zub::writer

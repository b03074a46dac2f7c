/*
 * Finds a program that can unpack compressed RAR entries and runs it on one entry at a time.
 * FindHostTool chooses the tool, PrivateTempDir provides the folder it works in, and
 * UnpackWithTool builds the command line for that kind of tool and returns the single file it
 * left. The caller must keep the PrivateTempDir alive until it has read that file.
 */
#include "rar/host_tool.h"

#include <cstdlib>
#include <vector>

#include "platform/child_process.h"
#include "platform/cleanup_registry.h"
#include "platform/work_directory.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;

// ZUB98_RAR_TOOLS replaces PATH rather than adding to it; when it is set but empty, no tool is
// found.
std::optional<fs::path> FindInPath(const std::string& program) {
  const char* tools = std::getenv("ZUB98_RAR_TOOLS");
  const char* path = tools ? tools : std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    start = end + 1;
    if (dir.empty()) continue;  // never the current directory
    fs::path candidate = fs::path(dir) / program;
    if (platform::IsExecutable(candidate)) return candidate;
  }
  return std::nullopt;
}

// Debian's "unrar" may also be a free clone; only RARLAB's own banner counts.
bool IsRarlabUnrar(const fs::path& program) {
  const platform::ChildOutcome r = platform::RunChild({program.string()}, true);
  return r.output.find("UNRAR ") != std::string::npos &&
         r.output.find("freeware") != std::string::npos;
}

// The one regular file below dir (the tool may recreate the entry's folders).
std::optional<fs::path> SingleFileBelow(const fs::path& dir) {
  std::optional<fs::path> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // is_regular_file follows links, so without this test a link to a file elsewhere would be
    // taken as the result.
    if (it->is_symlink(ec)) continue;
    if (it->is_regular_file(ec)) {
      // With two files there is no telling which one is the entry, so neither is used.
      if (found) return std::nullopt;
      found = it->path();
    }
  }
  return found;
}

}  // namespace

std::optional<HostTool> FindHostTool() {
  // An "unrar" without the expected banner is passed over, and the search goes on to unar.
  if (auto unrar = FindInPath("unrar"); unrar && IsRarlabUnrar(*unrar)) {
    return HostTool{ToolKind::RarlabUnrar, *unrar};
  }
  if (auto unar = FindInPath("unar")) return HostTool{ToolKind::Unar, *unar};
  return std::nullopt;
}

PrivateTempDir::PrivateTempDir() {
  std::error_code ec;
  const fs::path parent = platform::OwnFolderHostPath().value_or(fs::temp_directory_path(ec));
  if (!ec) path_ = platform::MakePrivateFolder(parent, "zub-rar-").value_or(fs::path());
  if (!path_.empty()) slots_.push_back(platform::cleanup::RemoveOnExit(path_, true));
}

fs::path PrivateTempDir::Name(const std::string& relative, bool isFolder) {
  fs::path name = path_ / relative;
  slots_.push_back(platform::cleanup::RemoveOnExit(name, isFolder));
  return name;
}

// The exit-time entries are dropped first, since from here the folder is removed directly with all
// it holds.
PrivateTempDir::~PrivateTempDir() {
  for (int slot : slots_) platform::cleanup::Forget(slot);
  std::error_code ec;
  if (!path_.empty()) fs::remove_all(path_, ec);
}

std::optional<fs::path> UnpackWithTool(const HostTool& tool, const fs::path& archive, int index,
                                       const std::string& name, uint64_t declaredSize,
                                       const fs::path& outDir, std::string* why) {
  std::vector<std::string> argv;
  if (tool.kind == ToolKind::Unar) {
    // unar picks the entry by its index, unrar by its name, so the caller supplies both.
    argv = {tool.program.string(), "-q", "-f", "-D", "-o", outDir.string(), "-i", archive.string(),
            std::to_string(index)};
  } else {
    // -p- : never ask for a password; "--" ends the switches before the names.
    argv = {tool.program.string(), "e", "-y", "-inul", "-p-", "--", archive.string(), name,
            outDir.string() + "/"};
  }
  const platform::ChildOutcome r = platform::RunChild(argv, false, declaredSize);
  // Checked before the exit code, so that a stopped tool is reported with the real reason and not
  // as a plain failure.
  if (r.pastSizeLimit) {
    if (why) *why = "unpacked past its declared size: stopped";
    return std::nullopt;
  }
  if (r.exitCode != 0) {
    if (why)
      *why = tool.program.filename().string() + " failed (exit code " + std::to_string(r.exitCode) +
             ")";
    return std::nullopt;
  }
  auto file = SingleFileBelow(outDir);
  if (!file && why) *why = tool.program.filename().string() + " left no file";
  return file;
}

}  // namespace zub::rar

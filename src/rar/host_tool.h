// The host program that unpacks compressed entries, which our reader cannot:
// a RARLAB unrar when the host has one, else Debian's unar. It is started
// directly (never through a shell), reads nothing, and its output is discarded;
// it unpacks into a private scratch folder, from which the extractor takes the
// file after its own name and CRC checks. It runs in a process group of its
// own, killed when the program ends by a signal (and by the kernel when the
// program dies without one), and may write no file longer than the entry's
// declared size (platform::RunChild does all that).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zub::rar {

enum class ToolKind { RarlabUnrar, Unar };

struct HostTool {
  ToolKind kind;
  std::filesystem::path program;
};

// The tool to use, or nothing when neither is installed. ZUB98_RAR_TOOLS, when
// set, replaces PATH for the search (tests use it to hide tools).
std::optional<HostTool> FindHostTool();

// What to install when FindHostTool finds nothing.
inline constexpr const char* kToolPackage = "unar";

// A scratch folder only this user can read, removed with the object: in this
// run's own folder of the work directory (which the next start removes when a
// killed run left it), or in the host's temporary directory when there is none.
class PrivateTempDir {
 public:
  PrivateTempDir();
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  // A file or folder (made by the caller) to be in it: `relative` below it,
  // removed also when a signal ends the program (a decrypted copy must not
  // wait for the next start).
  std::filesystem::path Name(const std::string& relative, bool isFolder = false);

 private:
  std::filesystem::path path_;
  std::vector<int> slots_;
};

// Unpacks entry number `index` (counting from 0 over the archive's file headers)
// with its name `name` (UTF-8) into `outDir`; the tool is stopped when it writes
// more than `declaredSize` bytes to a file. Returns the host path of the file it
// made, or nothing with the reason in *why.
std::optional<std::filesystem::path> UnpackWithTool(const HostTool& tool,
                                                    const std::filesystem::path& archive, int index,
                                                    const std::string& name, uint64_t declaredSize,
                                                    const std::filesystem::path& outDir,
                                                    std::string* why);

}  // namespace zub::rar

// The host program that unpacks compressed entries, which our reader cannot:
// a RARLAB unrar when the host has one, else Debian's unar. It is started
// directly (never through a shell), reads nothing, and its output is discarded;
// it unpacks into a private temporary directory, from which the extractor takes
// the file after its own name and CRC checks. This is the one file here that
// talks to the operating system directly.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zub::platform::rar {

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

// A temporary directory only this user can read, removed with the object.
class PrivateTempDir {
 public:
  PrivateTempDir();
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;
  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Unpacks entry number `index` (counting from 0 over the archive's file headers)
// with its name `name` (UTF-8) into `outDir`. Returns the host path of the file it
// made, or nothing with the reason in *why.
std::optional<std::filesystem::path> UnpackWithTool(const HostTool& tool,
                                                    const std::filesystem::path& archive, int index,
                                                    const std::string& name,
                                                    const std::filesystem::path& outDir,
                                                    std::string* why);

}  // namespace zub::platform::rar

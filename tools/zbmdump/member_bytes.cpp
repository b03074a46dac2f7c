#include "zbmdump/member_bytes.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "modules/archive_password.h"
#include "platform/files.h"
#include "rar/extractor.h"

namespace zub::zbmdump {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kPackedMember = -2;

// A folder only this process can use, removed with everything in it at the end
// of the scope.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "zbmdump-XXXXXX").string();
    if (!ec && mkdtemp(pattern.data())) path_ = pattern;
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::optional<std::string> StoredBytes(platform::File& module, const modules::DirectoryEntry& entry,
                                       std::string& error) {
  const int64_t size = module.Size();
  if (entry.position <= 0 || entry.position >= size) {
    error = "the member's position " + std::to_string(entry.position) + " lies outside the file";
    return std::nullopt;
  }
  int64_t end = std::max<int64_t>(modules::DirectoryOffset(module), entry.position);
  if (entry.size > 0 && entry.position + int64_t{entry.size} <= size) {
    end = entry.position + int64_t{entry.size};
  }
  std::string bytes(static_cast<size_t>(end - entry.position), '\0');
  bytes.resize(module.ReadAt(entry.position, bytes.data(), bytes.size()));
  return bytes;
}

std::optional<std::string> PackedBytes(const std::string& modulePath, int32_t number,
                                       std::string& error) {
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    error = "no private scratch folder could be made for unpacking";
    return std::nullopt;
  }
  const std::string name = std::to_string(number);
  std::string report;
  std::string password = modules::ArchivePassword();
  const int code = rar::RunExtractor(
      platform::DriveMap(),
      {"e", modulePath, name, "-o+", scratch.path() + "/", "-kb", "-p" + password},
      [&report](std::string_view line) { (report += line) += '\n'; });
  std::fill(password.begin(), password.end(), '\0');
  auto bytes = code == rar::kExitExtracted
                   ? platform::ReadWholeHostFile(fs::path(scratch.path()) / name)
                   : std::nullopt;
  if (!bytes) {
    error = "archive entry " + name +
            " of the archive part could not be unpacked (extractor exit " + std::to_string(code) +
            ")" + (report.empty() ? "" : ":\n" + report);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<std::string> MemberBytes(platform::File& module, const std::string& modulePath,
                                       const modules::DirectoryEntry& entry, std::string& error) {
  if (entry.position == kPackedMember) {
    if (entry.size < 0) {
      error = "a packed member with the entry number " + std::to_string(entry.size);
      return std::nullopt;
    }
    return PackedBytes(modulePath, entry.size, error);
  }
  return StoredBytes(module, entry, error);
}

}  // namespace zub::zbmdump

#include "writer/changed_file.h"

#include <memory>
#include <ostream>
#include <string>

#include "platform/files.h"

namespace zub::writer {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPiece = size_t{1} << 20;

// The regular file at `path` (not a link), when it is `size` bytes long.
std::optional<platform::File> SameSizeFile(const fs::path& path, uintmax_t size) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec)) || fs::file_size(path, ec) != size)
    return std::nullopt;
  return platform::File::OpenHost(path, platform::OpenMode::ReadBinary);
}

bool SameBytes(const fs::path& path, platform::FreshFileBeside& fresh) {
  const auto size = static_cast<uintmax_t>(fresh.Size());
  auto old = SameSizeFile(path, size);
  if (!old) return false;
  auto mine = std::make_unique<char[]>(kPiece);
  auto theirs = std::make_unique<char[]>(kPiece);
  for (uintmax_t at = 0; at < size;) {
    const size_t n = static_cast<size_t>(std::min<uintmax_t>(kPiece, size - at));
    const auto offset = static_cast<int64_t>(at);
    if (fresh.ReadAt(offset, mine.get(), n) != n || old->ReadAt(offset, theirs.get(), n) != n ||
        std::string_view(mine.get(), n) != std::string_view(theirs.get(), n))
      return false;
    at += n;
  }
  return true;
}

bool Replace(const fs::path& path, platform::FreshFileBeside& fresh, bool& written,
             std::ostream& err) {
  std::string reason;
  if (!fresh.ReplaceTarget(&reason)) {
    err << path.string() << ": cannot be written: " << reason << "\n";
    return false;
  }
  written = true;
  return true;
}

}  // namespace

bool WriteIfChanged(const fs::path& path, std::string_view bytes, bool& written,
                    std::ostream& err) {
  written = false;
  if (auto old = SameSizeFile(path, bytes.size())) {
    std::string have(bytes.size(), '\0');
    if (old->ReadAt(0, have.data(), have.size()) == have.size() && have == bytes) return true;
  }
  std::string reason;
  auto fresh = platform::FreshFileBeside::Create(path, &reason);
  if (!fresh) {
    err << path.string() << ": cannot be written: " << reason << "\n";
    return false;
  }
  fresh->Write(bytes);
  return Replace(path, *fresh, written, err);
}

bool ReplaceIfChanged(const fs::path& path, platform::FreshFileBeside& fresh, bool& written,
                      std::ostream& err) {
  written = false;
  if (SameBytes(path, fresh)) return true;
  return Replace(path, fresh, written, err);
}

}  // namespace zub::writer

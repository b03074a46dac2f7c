/*
 * Splits an entry's path by its text alone, without asking the file system, and then walks the
 * resulting names from folder handle to folder handle.
 */
#include "rar/target_folder.h"

namespace zub::rar {

namespace fs = std::filesystem;

std::optional<TargetPath> SplitBelow(const fs::path& base, const fs::path& full) {
  TargetPath split{base.lexically_normal(), {}};
  // A trailing slash leaves an empty last component: "/out/" becomes "/out", while "/" stays as it
  // is.
  if (!split.base.has_filename() && split.base.has_relative_path()) {
    split.base = split.base.parent_path();
  }
  const fs::path relative = full.lexically_normal().lexically_relative(split.base);
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    // A path outside the base yields "..", and the base itself ".", so both are refused here.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    split.parts.push_back(name);
  }
  if (split.parts.empty()) return std::nullopt;
  return split;
}

std::optional<TargetFolder> TargetFolder::Open(const TargetPath& path, size_t depth,
                                               std::string* why) {
  auto folder = platform::FolderHandle::Open(path.base, why);
  if (!folder) return std::nullopt;
  for (size_t i = 0; i < depth && i < path.parts.size(); ++i) {
    auto next = folder->OpenChild(path.parts[i], why);
    if (!next) return std::nullopt;
    // The parent's handle is replaced only after the child was opened through it.
    folder = std::move(next);
  }
  return TargetFolder(std::move(*folder));
}

}  // namespace zub::rar

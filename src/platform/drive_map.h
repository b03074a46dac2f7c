// Which host directory each DOS drive letter stands for, fixed for the run: the
// program reads ZUB98_DRIVE_<letter> once at start; tests map drives directly.
// C: is the host root unless mapped elsewhere; an unmapped drive is not ready.
//
// The map also keeps the case-folded names of the directories that paths on
// it were looked up in (folder_names.h), so it is passed by reference.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/folder_names.h"

namespace zub::platform {

class DriveMap {
 public:
  // C: the host root, no other drive.
  DriveMap();
  // ZUB98_DRIVE_<letter> for each letter that has a non-empty value.
  static DriveMap FromEnvironment();

  // `letter` is A to Z in either case; others are ignored.
  void Map(char letter, const std::filesystem::path& root);
  void Unmap(char letter);

  // The host directory of the drive as given, or nothing when it is not ready.
  const std::optional<std::filesystem::path>& Root(char letter) const;

  // The drive whose root holds `hostPath` (absolute and normalised), the
  // deepest root when several do, with that root's text; 0 when none does.
  char DriveHolding(const std::string& hostPath, std::string* rootText = nullptr) const;

  FolderNames& Names() const { return names_; }

 private:
  std::array<std::optional<std::filesystem::path>, 26> roots_;
  std::array<std::string, 26> rootTexts_;  // normalised, no trailing separator
  mutable FolderNames names_;
};

// True when `path` is `root` or lies below it; both normalised host paths
// without a trailing separator, "/" holding every absolute path.
bool PathIsInside(std::string_view path, std::string_view root);

}  // namespace zub::platform

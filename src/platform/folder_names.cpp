/*
 * Looks names up in a cached listing of each host directory, keyed by the directory's path string.
 * Find takes the directory's stamp with stat first; the stamp decides whether the cached listing
 * answers or Read lists the directory again. One mutex guards the map and stays held through a
 * re-read, so concurrent lookups wait for each other.
 */
#include "platform/folder_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>

#include "platform/ascii_text.h"

namespace zub::platform {
namespace {

// Modification times closer than this to the reading may hide a change made
// within the same tick of a coarse clock (FAT keeps two seconds).
constexpr int64_t kCoarseTickSeconds = 2;

}  // namespace

std::optional<FolderNames::Folder> FolderNames::Read(const std::string& directory,
                                                     const Stamp& stamp) {
  DIR* d = ::opendir(directory.c_str());
  if (!d) return std::nullopt;
  Folder folder;
  folder.stamp = stamp;
  // Changed at second 100 and read at 101, the difference is 1 and the listing is recent; read at
  // 102 it is not. A modification time in the future gives a negative difference and counts as
  // recent.
  folder.recent = std::time(nullptr) - stamp.seconds < kCoarseTickSeconds;
  while (const dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    folder.names.try_emplace(LowerAZ(e->d_name), e->d_name);
  }
  ::closedir(d);
  return folder;
}

std::optional<std::string> FolderNames::Find(const std::string& directory,
                                             const std::string& name) {
  struct stat st {};
  if (::stat(directory.c_str(), &st) != 0) return std::nullopt;
  // The stamp predates the listing, so a change made between the two shows as a different stamp at
  // the next lookup.
  const Stamp stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                    st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
  const std::string folded = LowerAZ(name);
  std::lock_guard lock(mutex_);
  auto it = folders_.find(directory);
  if (it != folders_.end() && it->second.stamp == stamp && !it->second.recent) {
    auto found = it->second.names.find(folded);
    if (found != it->second.names.end()) return found->second;
    return std::nullopt;
  }
  auto folder = Read(directory, stamp);
  if (!folder) {
    if (it != folders_.end()) folders_.erase(it);
    return std::nullopt;
  }
  auto found = folder->names.find(folded);
  std::optional<std::string> result;
  if (found != folder->names.end()) result = found->second;
  folders_.insert_or_assign(directory, std::move(*folder));
  return result;
}

void FolderNames::Forget(const std::string& directory) {
  std::lock_guard lock(mutex_);
  folders_.erase(directory);
}

void FolderNames::Clear() {
  std::lock_guard lock(mutex_);
  folders_.clear();
}

}  // namespace zub::platform

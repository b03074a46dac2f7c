#include "rar/target_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zub::rar {
namespace {

namespace fs = std::filesystem;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens `name` in the folder `at` as a folder, making it when missing; -1 with
// the reason in *why otherwise.
int OpenOrMake(int at, const std::string& name, std::string* why) {
  int fd = ::openat(at, name.c_str(), kFolderFlags);
  if (fd < 0 && errno == ENOENT) {
    if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST) {
      if (why) *why = std::strerror(errno);
      return -1;
    }
    fd = ::openat(at, name.c_str(), kFolderFlags);
  }
  if (fd < 0 && why) {
    struct stat st {};
    const bool link =
        ::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    *why = link               ? "a symbolic link on the way: not followed"
           : errno == ENOTDIR ? "a file of that name is in the way"
                              : std::strerror(errno);
  }
  return fd;
}

}  // namespace

fs::path TargetPath::Full() const {
  fs::path full = base;
  for (const std::string& part : parts) full /= part;
  return full;
}

std::optional<TargetPath> SplitBelow(const fs::path& base, const fs::path& full) {
  TargetPath split{base.lexically_normal(), {}};
  if (!split.base.has_filename() && split.base.has_relative_path()) {
    split.base = split.base.parent_path();
  }
  const fs::path relative = full.lexically_normal().lexically_relative(split.base);
  for (const fs::path& part : relative) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    split.parts.push_back(name);
  }
  if (split.parts.empty()) return std::nullopt;
  return split;
}

std::optional<TargetFolder> TargetFolder::Open(const TargetPath& path, size_t depth,
                                               std::string* why) {
  std::error_code ec;
  fs::create_directories(path.base, ec);
  int fd = ::open(path.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return std::nullopt;
  }
  TargetFolder folder(fd, path.base);
  for (size_t i = 0; i < depth && i < path.parts.size(); ++i) {
    const int next = OpenOrMake(folder.fd_, path.parts[i], why);
    if (next < 0) return std::nullopt;
    ::close(folder.fd_);
    folder.fd_ = next;
    folder.path_ /= path.parts[i];
  }
  return folder;
}

TargetFolder::TargetFolder(TargetFolder&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

TargetFolder& TargetFolder::operator=(TargetFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

TargetFolder::~TargetFolder() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace zub::rar

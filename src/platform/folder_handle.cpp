/*
 * Works on names relative to an open descriptor, so that a folder renamed or swapped after it was
 * opened does not lead later calls elsewhere. FolderHandle::Open starts from a path, OpenChild
 * goes down one name at a time and yields another handle, and CreateNew hands out a FolderFile to
 * write to. Handles and files each own one descriptor, with -1 meaning none; a move passes it on
 * and the destructor closes it.
 */
#include "platform/folder_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace zub::platform {
namespace {

namespace fs = std::filesystem;

// O_NOFOLLOW refuses a link only at the last component of a name, so OpenChild must be given one
// component at a time: with "a/b", a link at "a" would be followed.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

void CloseIfOpen(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace

// The source is set to -1, or both destructors would close the same descriptor.
FolderFile::FolderFile(FolderFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FolderFile& FolderFile::operator=(FolderFile&& other) noexcept {
  if (this != &other) {
    CloseIfOpen(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderFile::~FolderFile() { CloseIfOpen(fd_); }

// One write may take only part of the bytes, so the rest is tried again: of 10 bytes with 4 taken,
// the next call gets 6. A call interrupted by a signal is repeated; empty input succeeds without a
// call.
bool FolderFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void FolderFile::SetModified(std::time_t modified) {
  const timespec times[2] = {{0, UTIME_NOW}, {modified, 0}};
  static_cast<void>(::futimens(fd_, times));
}

bool FolderFile::Close() {
  const int fd = fd_;
  // Cleared before closing, so the destructor cannot close the number again after the system has
  // given it to another file. A second Close returns false.
  fd_ = -1;
  return fd >= 0 && ::close(fd) == 0;
}

std::optional<FolderHandle> FolderHandle::Open(const fs::path& path, std::string* why) {
  std::error_code ec;
  // The result in `ec` is not examined: the open below decides, and its errno gives the reason.
  fs::create_directories(path, ec);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return std::nullopt;
  }
  return FolderHandle(fd, path);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    CloseIfOpen(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

FolderHandle::~FolderHandle() { CloseIfOpen(fd_); }

std::optional<FolderHandle> FolderHandle::OpenChild(const std::string& name,
                                                    std::string* why) const {
  int fd = ::openat(fd_, name.c_str(), kFolderFlags);
  if (fd < 0 && errno == ENOENT) {
    // EEXIST is accepted because another process may make the name between the two calls; the
    // second open still refuses it if it is a link or no folder.
    if (::mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST) {
      if (why) *why = std::strerror(errno);
      return std::nullopt;
    }
    fd = ::openat(fd_, name.c_str(), kFolderFlags);
  }
  if (fd < 0) {
    // Saved first, since the fstatat in KindOf may overwrite errno.
    const int error = errno;
    if (why) {
      *why = KindOf(name) == FolderEntryKind::Link ? "a symbolic link on the way: not followed"
             : error == ENOTDIR                    ? "a file of that name is in the way"
                                                   : std::strerror(error);
    }
    return std::nullopt;
  }
  return FolderHandle(fd, path_ / name);
}

FolderEntryKind FolderHandle::KindOf(const std::string& name) const {
  struct stat st {};
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return FolderEntryKind::None;
  if (S_ISREG(st.st_mode)) return FolderEntryKind::File;
  if (S_ISDIR(st.st_mode)) return FolderEntryKind::Folder;
  return S_ISLNK(st.st_mode) ? FolderEntryKind::Link : FolderEntryKind::Other;
}

std::optional<int64_t> FolderHandle::ModifiedSeconds(const std::string& name) const {
  struct stat st {};
  if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_mtime);
}

std::optional<FolderFile> FolderHandle::CreateNew(const std::string& name, unsigned mode,
                                                  bool* nameTaken) const {
  const int fd = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
  if (nameTaken) *nameTaken = fd < 0 && errno == EEXIST;
  if (fd < 0) return std::nullopt;
  return FolderFile(fd);
}

bool FolderHandle::Rename(const std::string& from, const std::string& to) const {
  return RenameInFolder(fd_, from, to);
}

void FolderHandle::Remove(const std::string& name) const {
  // With flags 0, unlinkat does not remove a directory.
  static_cast<void>(::unlinkat(fd_, name.c_str(), 0));
}

}  // namespace zub::platform

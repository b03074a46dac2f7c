#include "platform/atomic_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace zub::platform {
namespace {

bool WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> ReadAll(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
}

void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

enum class Attempt { Replaced, NotCreated, WriteFailed, RenameFailed };

// Writes `contents` to the new file `fd`, syncs it, gives it `mode` and closes
// it; false with the host's error in `error` when any of that fails.
bool FillAndClose(int fd, std::string_view contents, std::optional<mode_t> mode, int& error) {
  errno = 0;
  bool ok = WriteAllAt(fd, contents, 0) && ::fsync(fd) == 0;
  if (ok && mode) ::fchmod(fd, *mode);
  ok = ::close(fd) == 0 && ok;
  if (!ok) error = errno != 0 ? errno : ENOSPC;  // a write that took nothing: the disk is full
  return ok;
}

// The scratch file is made fresh (a stale one, or a link left in its place, is
// removed first, so nothing outside is ever written through it).
// `error` gets the errno of a write that failed.
Attempt ViaScratch(const fs::path& target, const fs::path& scratch, std::string_view contents,
                   std::optional<mode_t> mode, int& error) {
  ::unlink(scratch.c_str());
  int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  NewFilePermissions(target));
  if (fd < 0) return Attempt::NotCreated;
  if (!FillAndClose(fd, contents, mode, error)) {
    ::unlink(scratch.c_str());
    return Attempt::WriteFailed;
  }
  if (::rename(scratch.c_str(), target.c_str()) != 0) {
    ::unlink(scratch.c_str());
    return Attempt::RenameFailed;
  }
  SyncDirectory(target.parent_path());
  return Attempt::Replaced;
}

// The last resort when no scratch copy can be renamed over the target: write over
// it without emptying it first, and write the old bytes back when that fails.
// The file opened must still be one that may be written (no link, no FIFO).
bool InPlace(const fs::path& target, std::string_view contents) {
  int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                NewFilePermissions(target));
    if (fd < 0) return false;
    bool ok = WriteAllAt(fd, contents, 0) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) ::unlink(target.c_str());
    return ok;
  }
  if (fd < 0) return false;
  struct stat st {};
  std::optional<std::string> old;
  if (::fstat(fd, &st) == 0 && IsOwnSingleFile(st)) old = ReadAll(fd);
  if (!old) {
    ::close(fd);
    errno = EPERM;
    return false;
  }
  bool ok = WriteAllAt(fd, contents, 0) &&
            ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0;
  if (!ok) {
    WriteAllAt(fd, *old, 0);
    if (::ftruncate(fd, static_cast<off_t>(old->size())) != 0) {
      // Nothing more can be done; the old bytes are back in place.
    }
    ::fsync(fd);
  }
  ::close(fd);
  return ok;
}

// Copies everything from one open file to the end of another.
bool CopyAll(int from, int to) {
  char buffer[1 << 16];
  for (off_t at = 0;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAllAt(to, std::string_view(buffer, static_cast<size_t>(n)), at)) return false;
    at += n;
  }
}

// Fills the new file `fd` at `path` from `from` and closes it; the file is
// removed again when that fails.
Attempt FillCopy(int from, int fd, const fs::path& path, std::optional<mode_t> mode) {
  bool ok = CopyAll(from, fd);
  if (ok && mode) ::fchmod(fd, *mode);
  ok = ::close(fd) == 0 && ok;
  if (ok) return Attempt::Replaced;
  ::unlink(path.c_str());
  return Attempt::WriteFailed;
}

// Creates a file beside `target` under a name no file has yet (this process's id,
// a count and a random number), exclusively and never through a link, so no file
// someone placed is ever taken for it. Its descriptor, or -1 with errno set.
int CreateFreshBeside(const fs::path& target, fs::path& scratch) {
  static std::atomic<unsigned> count{0};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    scratch = target;
    scratch += ".~" + std::to_string(::getpid()) + "-" + std::to_string(count++) + "-" +
               std::to_string(random() % 1000000);
    int fd = ::open(scratch.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    NewFilePermissions(target));
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool CopyFileReplacing(const DriveMap& drives, std::string_view source, std::string_view target) {
  auto from = ToHostPath(drives, source);
  auto to = ToHostPath(drives, target);
  if (!from || !to) return false;
  std::optional<mode_t> mode;
  if (struct stat st{}; ::lstat(to->c_str(), &st) == 0) {
    // Nothing is written where a link points, nor is the link put aside.
    if (!S_ISREG(st.st_mode)) return false;
    mode = st.st_mode & 07777;
  }
  int in = ::open(from->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  fs::path scratch;
  const int fd = CreateFreshBeside(*to, scratch);
  const Attempt made = fd < 0 ? Attempt::NotCreated : FillCopy(in, fd, scratch, mode);
  bool ok = false;
  switch (made) {
    case Attempt::Replaced:
      ok = ::rename(scratch.c_str(), to->c_str()) == 0;
      if (!ok) ::unlink(scratch.c_str());
      break;
    case Attempt::NotCreated: {
      // The directory took no new file: the target itself may still be writable.
      int direct = ::open(to->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          NewFilePermissions(*to));
      if (direct < 0) break;
      if (::lseek(in, 0, SEEK_SET) != 0) {
        ::close(direct);
        break;
      }
      ok = FillCopy(in, direct, *to, std::nullopt) == Attempt::Replaced;
      break;
    }
    default: break;
  }
  ::close(in);
  return ok;
}

bool ReplaceFileContents(const DriveMap& drives, std::string_view target, std::string_view contents,
                         std::string_view scratchName, std::string_view fallbackDirectory,
                         std::string* reason, ReplaceRefusal* refusal, LinkUse links) {
  auto host = ToHostPath(drives, target, reason);
  if (!host) return false;
  const ReplaceTarget checked = CheckReplaceTarget(*host, links);
  if (refusal) *refusal = checked.refusal;
  if (checked.refusal != ReplaceRefusal::kNone) {
    if (reason) *reason = RefusalReason(checked.refusal);
    return false;
  }
  host = checked.path;
  std::optional<mode_t> mode;
  if (checked.exists) mode = checked.mode;

  std::vector<fs::path> scratches{host->parent_path() / std::string(scratchName)};
  if (!fallbackDirectory.empty()) {
    if (auto dir = ToHostPath(drives, fallbackDirectory)) {
      fs::path other = *dir / std::string(scratchName);
      if (other.lexically_normal() != scratches[0].lexically_normal()) scratches.push_back(other);
    }
  }

  int writeError = 0;
  for (const fs::path& scratch : scratches) {
    if (scratch.lexically_normal() == host->lexically_normal()) continue;
    switch (ViaScratch(*host, scratch, contents, mode, writeError)) {
      case Attempt::Replaced: return true;
      case Attempt::WriteFailed:
      case Attempt::NotCreated:
      case Attempt::RenameFailed: break;
    }
  }
  // A scratch copy that could not be written whole (a full disk) says the target
  // cannot take the new contents either; leave it as it is.
  if (writeError == 0) {
    errno = 0;
    if (InPlace(*host, contents)) return true;
    writeError = errno != 0 ? errno : EIO;
  }
  if (reason) *reason = std::strerror(writeError);
  return false;
}

bool ReplaceHostFile(const fs::path& target, std::string_view contents, std::string* reason) {
  auto fresh = FreshFileBeside::Create(target, reason);
  if (!fresh) return false;
  fresh->Write(contents);
  return fresh->ReplaceTarget(reason);
}

namespace {
constexpr size_t kFreshBuffer = size_t{1} << 20;
}  // namespace

std::optional<FreshFileBeside> FreshFileBeside::Create(const fs::path& target,
                                                       std::string* reason) {
  FreshFileBeside f;
  f.target_ = target;
  if (struct stat st{}; ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    f.mode_ = st.st_mode & 0777;
  f.fd_ = CreateFreshBeside(target, f.path_);
  if (f.fd_ < 0) {
    if (reason) *reason = std::strerror(errno);
    return std::nullopt;
  }
  return f;
}

FreshFileBeside::FreshFileBeside(FreshFileBeside&& other) noexcept { *this = std::move(other); }

FreshFileBeside& FreshFileBeside::operator=(FreshFileBeside&& other) noexcept {
  if (this != &other) {
    Discard();
    target_ = std::move(other.target_);
    path_ = std::move(other.path_);
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    buffer_ = std::move(other.buffer_);
    size_ = other.size_;
    error_ = other.error_;
  }
  return *this;
}

FreshFileBeside::~FreshFileBeside() { Discard(); }

void FreshFileBeside::Discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(path_.c_str());
  fd_ = -1;
}

bool FreshFileBeside::FlushBuffer() {
  if (error_ == 0 && !buffer_.empty()) {
    errno = 0;
    const off_t at = static_cast<off_t>(size_ - static_cast<int64_t>(buffer_.size()));
    if (!WriteAllAt(fd_, buffer_, at)) error_ = errno != 0 ? errno : ENOSPC;
  }
  buffer_.clear();
  return error_ == 0;
}

void FreshFileBeside::Write(std::string_view bytes) {
  if (fd_ < 0 || error_ != 0) return;
  if (buffer_.size() + bytes.size() <= kFreshBuffer) {
    if (buffer_.capacity() < kFreshBuffer) buffer_.reserve(kFreshBuffer);
    buffer_ += bytes;
    size_ += static_cast<int64_t>(bytes.size());
    return;
  }
  // A long piece goes straight to the file after what the buffer holds.
  if (!FlushBuffer()) return;
  errno = 0;
  if (!WriteAllAt(fd_, bytes, static_cast<off_t>(size_))) error_ = errno != 0 ? errno : ENOSPC;
  size_ += static_cast<int64_t>(bytes.size());
}

size_t FreshFileBeside::ReadAt(int64_t offset, void* buffer, size_t n) {
  if (fd_ < 0 || !FlushBuffer()) return 0;
  size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, n - done,
                          static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

std::string FreshFileBeside::WriteError() const {
  return error_ == 0 ? std::string() : std::strerror(error_);
}

bool FreshFileBeside::ReplaceTarget(std::string* reason) {
  if (fd_ < 0) {
    if (reason) *reason = std::strerror(EBADF);
    return false;
  }
  FlushBuffer();
  if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
  if (error_ == 0 && mode_) ::fchmod(fd_, static_cast<mode_t>(*mode_));
  if (::close(std::exchange(fd_, -1)) != 0 && error_ == 0) error_ = errno;
  if (error_ == 0 && ::rename(path_.c_str(), target_.c_str()) != 0) error_ = errno;
  if (error_ != 0) {
    ::unlink(path_.c_str());
    if (reason) *reason = std::strerror(error_);
    return false;
  }
  SyncDirectory(target_.parent_path().empty() ? fs::path(".") : target_.parent_path());
  return true;
}

}  // namespace zub::platform

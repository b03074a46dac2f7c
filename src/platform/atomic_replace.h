// Replacing the whole contents of a file so that it is never seen emptied or cut
// short: the new contents are written completely to a scratch file, which is then
// renamed over the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drive_map.h"
#include "platform/replace_target.h"

namespace zub::platform {

// Gives the file `target` (a DOS path; created when missing) the bytes `contents`.
// The scratch file `scratchName` is made first beside the target and, when that
// directory cannot take it, in `fallbackDirectory`; a complete, flushed copy is
// renamed over the target. When no rename can be made (another file system, a
// directory that cannot be written) the target is overwritten in place, and put
// back as it was when that fails. The scratch file is gone afterwards.
// A target that CheckReplaceTarget refuses (a link, unless `links` allows the
// user's own private one, a FIFO, another user's file, a hard link) is not
// written; *refusal says why.
// True when the target holds `contents`; false leaves it as it was and gives the
// host's reason in *reason.
[[nodiscard]] bool ReplaceFileContents(const DriveMap& drives, std::string_view target,
                                       std::string_view contents, std::string_view scratchName,
                                       std::string_view fallbackDirectory,
                                       std::string* reason = nullptr,
                                       ReplaceRefusal* refusal = nullptr,
                                       LinkUse links = LinkUse::kRefuse);

// Copies the file `source` (DOS paths both) to `target` the same way: the copy is
// made whole beside the target under a name of this process's own and renamed
// over it, so a failed copy (a full disk, the file-size limit) leaves the old
// target as it was, or no file when there was none. A target that is not a
// regular file (a link, a directory, a device) is refused. When the directory
// takes no new file but the target can be written, it is written in place and
// removed again on failure.
[[nodiscard]] bool CopyFileReplacing(const DriveMap& drives, std::string_view source,
                                     std::string_view target);

// Gives the host file `target` the bytes `contents`: they go to a file of a fresh
// name beside it (made exclusively, so nothing planted at any name is written
// through), are synced, and that file is renamed over the target. A link at the
// target's name is replaced, never followed; a reader or a crash sees the old
// file or the new one whole. A regular file replaced keeps its permission bits.
// False leaves the target as it was and gives the host's reason in *reason.
[[nodiscard]] bool ReplaceHostFile(const std::filesystem::path& target, std::string_view contents,
                                   std::string* reason = nullptr);

// A file of a fresh name beside a host file `target`, made as ReplaceHostFile
// makes its own, for contents too large to hold in memory: they are written a
// piece at a time (buffered), can be read back, and ReplaceTarget syncs the file
// and renames it over the target just as ReplaceHostFile does. Dropped without
// that, the file is removed, so it also serves as a scratch file that is only
// read back. A failed write is sticky: later writes are skipped and
// ReplaceTarget reports it.
class FreshFileBeside {
 public:
  [[nodiscard]] static std::optional<FreshFileBeside> Create(const std::filesystem::path& target,
                                                             std::string* reason = nullptr);
  FreshFileBeside(FreshFileBeside&& other) noexcept;
  FreshFileBeside& operator=(FreshFileBeside&& other) noexcept;
  ~FreshFileBeside();

  void Write(std::string_view bytes);
  // The bytes written so far.
  int64_t Size() const { return size_; }
  // Reads up to n bytes at offset of what was written; returns how many (none
  // after a failed write).
  [[nodiscard]] size_t ReadAt(int64_t offset, void* buffer, size_t n);
  // The host's reason for the first failed write; "" while none failed.
  std::string WriteError() const;
  // False, with the host's reason, when a write failed or the rename did; the
  // target is then as it was and the fresh file is gone.
  [[nodiscard]] bool ReplaceTarget(std::string* reason = nullptr);

 private:
  FreshFileBeside() = default;
  bool FlushBuffer();
  void Discard();

  std::filesystem::path target_, path_;
  int fd_ = -1;
  std::optional<unsigned> mode_;  // the permission bits of the regular file replaced
  std::string buffer_;
  int64_t size_ = 0;
  int error_ = 0;  // the first failed write's errno
};

}  // namespace zub::platform

// An open folder on the host and what is done by name inside it: folders below
// it opened (or made) one at a time with O_NOFOLLOW | O_DIRECTORY, so a link
// planted on the way, or a folder swapped for one, never leads elsewhere; new
// files made exclusively there, never through a link; names looked at, renamed
// and removed without following a link.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zub::platform {

// A new file made in a folder, written by descriptor.
class FolderFile {
 public:
  FolderFile(FolderFile&& other) noexcept;
  FolderFile& operator=(FolderFile&& other) noexcept;
  FolderFile(const FolderFile&) = delete;
  FolderFile& operator=(const FolderFile&) = delete;
  ~FolderFile();

  // False when not every byte was written.
  [[nodiscard]] bool Write(std::string_view bytes);
  // Sets the modification time (the access time becomes now); best effort.
  void SetModified(std::time_t modified);
  // A close can still report a write that was lost (some file systems say so
  // only then).
  [[nodiscard]] bool Close();

 private:
  friend class FolderHandle;
  explicit FolderFile(int fd) : fd_(fd) {}
  int fd_ = -1;
};

enum class FolderEntryKind { None, File, Folder, Link, Other };

class FolderHandle {
 public:
  // Opens the host folder `path`, made with its parents when missing (links on
  // the way to it are followed: it is the caller's choice). Nothing, with the
  // reason in *why, when it cannot be opened.
  static std::optional<FolderHandle> Open(const std::filesystem::path& path, std::string* why);

  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle();

  // The folder `name` in this one, made when missing; never through a link.
  // Nothing, with the reason in *why, when it is a link, not a folder, or
  // cannot be made.
  std::optional<FolderHandle> OpenChild(const std::string& name, std::string* why) const;

  // What has the name, a link not followed.
  FolderEntryKind KindOf(const std::string& name) const;
  // The modification time of what has the name (seconds since 1970), a link
  // not followed; nothing when there is nothing.
  std::optional<int64_t> ModifiedSeconds(const std::string& name) const;

  // A new file of that name with the permissions `mode`, made exclusively and
  // never through a link. Nothing when it cannot be made; *nameTaken then says
  // whether something has the name already.
  std::optional<FolderFile> CreateNew(const std::string& name, unsigned mode,
                                      bool* nameTaken) const;
  // Renames `from` to `to`, replacing what has that name (a link there is
  // replaced, not followed).
  [[nodiscard]] bool Rename(const std::string& from, const std::string& to) const;
  // Removes the file (or link) of that name; best effort.
  void Remove(const std::string& name) const;

  // Its host path, for the permissions of new files and for messages.
  const std::filesystem::path& path() const { return path_; }

 private:
  FolderHandle(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace zub::platform

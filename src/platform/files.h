// The host file layer: the program speaks DOS paths ("C:\DIR\FILE.ZBM", "..\X",
// "\"), this maps them onto the host.
//
// - "\" and "/" both separate components; "." and ".." work as in DOS.
// - A drive letter maps to a host directory as the drive map says (drive_map.h):
//   C: is the host root by default. An unmapped drive is not ready.
// - A path without a drive is on the current drive; one without a leading
//   separator is relative to the current directory (the host's).
// - Each component is matched without regard to letter case when the exact name
//   is absent; new files keep the case they were given.
// - Names are CP437 bytes; they are converted to UTF-8 for the host.
//
// Looking for a file never creates one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"

namespace zub::platform {

// The host path of a DOS path, or nothing (with a reason in *error) when the drive
// is not ready or the name cannot exist on the host.
std::optional<std::filesystem::path> ToHostPath(const DriveMap& drives, std::string_view dosPath,
                                                std::string* error = nullptr);

// The DOS form of a host path: "X:\..." when it lies on a mapped drive (C: the root
// by default), with CP437 names.
std::string ToDosPath(const DriveMap& drives, const std::filesystem::path& hostPath);

// The current directory in DOS form, such as "C:\WORK\GAMES" (no trailing
// backslash except at a root).
std::string CurrentDosDirectory(const DriveMap& drives);

// The length of a regular file, or nothing when there is none (or it cannot be
// tested).
std::optional<uint64_t> FileLength(const DriveMap& drives, std::string_view dosPath);
bool IsDirectory(const DriveMap& drives, std::string_view dosPath);

// True when the file was there and is gone.
[[nodiscard]] bool RemoveFile(const DriveMap& drives, std::string_view dosPath);

// True when anything has the name, a dangling symbolic link included.
bool PathExists(const DriveMap& drives, std::string_view dosPath);

// Renames a file, replacing what has the new name (a link there is replaced,
// not followed). False when it cannot be done.
[[nodiscard]] bool RenameFile(const DriveMap& drives, std::string_view fromDos,
                              std::string_view toDos);
// The same for host paths. A regular file replaced is closed on a background
// thread, so its blocks are freed while the caller goes on.
[[nodiscard]] bool RenameHostFile(const std::string& from, const std::string& to);
// The same for two names in the open folder `folder` (a descriptor; AT_FDCWD
// for paths), so no link on the way to it is followed.
[[nodiscard]] bool RenameInFolder(int folder, const std::string& from, const std::string& to);

// Creates one directory. False when it exists already or cannot be made.
[[nodiscard]] bool MakeDirectory(const DriveMap& drives, std::string_view dosPath);

struct DirectoryEntry {
  std::string name;  // CP437
  bool isDirectory = false;
  std::filesystem::file_time_type modified{};
  uint64_t size = 0;
};
// The entries of a directory, in host order; empty when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(const DriveMap& drives, std::string_view dosDirectory);

enum class OpenMode {
  ReadText,    // lines, from the start
  WriteText,   // created or emptied
  AppendText,  // created when missing
  ReadBinary,  // bytes at any position, reading only
  Binary,      // bytes at any position, reading and writing; created when missing
  NewScratch,  // bytes at any position, reading and writing; a new file, made
               // exclusively after whatever had the name (a file, a link) is removed
};

// Files created in any writing mode are never written through a symbolic link at
// their name (the open fails with "is a symbolic link"). Files created below this
// host directory (the work directory) are readable by the user alone.
void SetPrivateDirectory(const std::filesystem::path& hostDirectory);
// The permissions a new file at the host path gets: 0600 below that directory,
// 0666 (less the umask) elsewhere.
unsigned NewFilePermissions(const std::filesystem::path& hostPath);

// An open file. Text lines end in CR LF when written; a line read ends at CR LF,
// at a lone LF or at a lone CR. Positions are 0-based byte offsets.
//
// Write errors are sticky: a write that fails (a full disk, the file-size limit)
// is remembered, later writes are skipped, and Flush and Close report the first
// error. A writer writes on and checks Flush or Close once.
class File {
 public:
  [[nodiscard]] static std::optional<File> Open(const DriveMap& drives, std::string_view dosPath,
                                                OpenMode mode, std::string* error = nullptr);
  // The same for a host path, for names no DOS path can hold.
  [[nodiscard]] static std::optional<File> OpenHost(const std::filesystem::path& hostPath,
                                                    OpenMode mode, std::string* error = nullptr);

  File(File&&) noexcept = default;
  File& operator=(File&&) noexcept = default;
  ~File() = default;

  // Reads the next line without its end; false at the end of the file.
  [[nodiscard]] bool ReadLine(std::string& line);

  void Write(std::string_view bytes);
  void WriteLine(std::string_view line);

  // Reads up to n bytes at offset; returns how many were read.
  [[nodiscard]] size_t ReadAt(int64_t offset, void* buffer, size_t n);
  void WriteAt(int64_t offset, const void* buffer, size_t n);
  // Reads up to n bytes at offset without the stream, as PositionedWrite
  // writes; returns how many were read.
  [[nodiscard]] size_t PositionedRead(int64_t offset, void* buffer, size_t n) const;
  // Writes n bytes at offset without the stream: several threads may write
  // parts of a file at once, on a file the stream itself writes nothing to.
  [[nodiscard]] bool PositionedWrite(int64_t offset, const void* buffer, size_t n) const;
  [[nodiscard]] size_t Read(void* buffer, size_t n);

  [[nodiscard]] bool Seek(int64_t offset);
  int64_t Tell();
  int64_t Size();
  // Both false when a write since the file was opened did not reach it; errno
  // then holds the first error.
  [[nodiscard]] bool Flush();
  [[nodiscard]] bool Close();
  // The first write error (an errno value), 0 while every write went through;
  // a long copy tests it to stop early.
  int WriteError() const { return writeError_; }
  bool IsOpen() const { return handle_ != nullptr; }
  // The descriptor under the stream, for fstat; -1 when closed.
  int Descriptor() const;

 private:
  // A file dropped without Close has no one to tell of a failed close; a writer
  // calls Close, or Flush, to learn of a lost write.
  struct Closer {
    void operator()(FILE* f) const { static_cast<void>(std::fclose(f)); }
  };
  explicit File(FILE* f) : handle_(f) {}

  std::unique_ptr<FILE, Closer> handle_;
  enum class LastOp { None, Read, Write } lastOp_ = LastOp::None;
  int writeError_ = 0;
  void Switch(LastOp op);
  // Records the first failed write; true while none has failed.
  bool Wrote(bool ok);
};

// Reads a whole file as bytes; nothing when it cannot be opened or read to its
// end, and then `error`, when given, says why.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const DriveMap& drives,
                                                       std::string_view dosPath,
                                                       std::string* error = nullptr);
// The same for a host path.
[[nodiscard]] std::optional<std::string> ReadWholeHostFile(const std::filesystem::path& hostPath,
                                                           std::string* error = nullptr);

}  // namespace zub::platform

#include "rar/entry_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "platform/crc32_table.h"
#include "rar/dos_time.h"
#include "rar/entry_cipher.h"
#include "rar/extractor.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;
constexpr size_t kChunk = 1 << 20;  // a multiple of the cipher blocks

// Reads up to n bytes at an offset of the source; returns how many were read.
using ReadAt = std::function<size_t(int64_t offset, uint8_t* buffer, size_t n)>;

std::time_t DosToTime(uint32_t dosTime) {
  const DosTimeFields t = SplitDosDateTime(dosTime);
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;  // DOS times are local
  return std::mktime(&tm);
}

// The scratch file written in its folder, by descriptor.
class ScratchFile {
 public:
  ScratchFile(int fd) : fd_(fd) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  void SetModified(uint32_t dosTime) {
    std::time_t t = DosToTime(dosTime);
    if (t == static_cast<std::time_t>(-1)) return;
    const timespec times[2] = {{0, UTIME_NOW}, {t, 0}};
    static_cast<void>(::futimens(fd_, times));
  }
  // A close can still report a write that was lost (some file systems say so only then).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Copies the entry's bytes into out, decrypting as needed, and gives their CRC.
WriteResult CopyBytes(const ReadAt& read, uint64_t toRead, CipherKind kind,
                      const ArchiveEntry& entry, const std::string& password, ScratchFile& out,
                      uint32_t& crc) {
  uint64_t toWrite = entry.unpackedSize;
  if (toRead < toWrite || toRead % CipherBlockSize(kind) != 0) {
    return {kExitFatal, "damaged header"};
  }
  std::unique_ptr<EntryCipher> cipher;
  if (kind != CipherKind::None) {
    cipher = MakeEntryCipher(kind, password, entry.salt, CipherDirection::Decrypt);
    if (!cipher) return {kExitFatal, "cipher not supported"};
  }
  std::vector<uint8_t> buffer(kChunk);
  int64_t offset = 0;
  crc = 0xFFFFFFFFu;
  while (toRead > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(toRead, kChunk));
    if (read(offset, buffer.data(), n) != n) return {kExitFatal, "unexpected end of archive"};
    if (cipher) cipher->Process(buffer.data(), n);
    size_t keep = static_cast<size_t>(std::min<uint64_t>(toWrite, n));
    crc = platform::Crc32Update(crc, buffer.data(), keep);
    if (!out.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), keep))) {
      return {kExitWrite, "write error"};
    }
    offset += static_cast<int64_t>(n);
    toRead -= n;
    toWrite -= keep;
  }
  crc ^= 0xFFFFFFFFu;
  return {};
}

// The scratch file, under a name nothing in the folder has yet (the archive may
// hold a file so named; a link there, even a dangling one, is never written
// through): made exclusively, never following a link. -1 when none can be made.
int MakeScratch(const TargetFolder& folder, const std::string& name, std::string& scratch) {
  const mode_t mode = platform::NewFilePermissions(folder.path() / name);
  for (int n = 0; n < 1000; ++n) {
    scratch = name + ".zub-part" + (n ? std::to_string(n) : "");
    const int fd = ::openat(folder.fd(), scratch.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

WriteResult WriteFrom(const ReadAt& read, uint64_t toRead, CipherKind kind,
                      const ArchiveEntry& entry, const std::string& password,
                      const TargetFolder& folder, const std::string& name, bool keepBroken) {
  std::string partial;
  const int fd = MakeScratch(folder, name, partial);
  if (fd < 0) return {kExitWrite, "cannot create the file"};
  ScratchFile out(fd);
  uint32_t crc = 0;
  WriteResult result = CopyBytes(read, toRead, kind, entry, password, out, crc);
  if (result.code == 0) out.SetModified(entry.dosTime);
  if (!out.Close() && result.code == 0) result = {kExitWrite, "write error"};
  if (result.code == 0 && crc != entry.fileCrc) {
    result = {kExitCrc, entry.IsEncrypted() ? "CRC failed (wrong password?)" : "CRC failed"};
  }
  bool keep = result.code == 0 || (keepBroken && result.code == kExitCrc);
  if (!keep) {
    ::unlinkat(folder.fd(), partial.c_str(), 0);
    return result;
  }
  if (!platform::RenameInFolder(folder.fd(), partial, name)) {
    ::unlinkat(folder.fd(), partial.c_str(), 0);
    return {kExitWrite, "cannot replace the file"};
  }
  if (result.code != 0) result.note += ", damaged file kept";
  return result;
}

}  // namespace

WriteResult WriteStoredEntry(platform::File& archive, const ArchiveEntry& entry,
                             const std::string& password, const TargetFolder& folder,
                             const std::string& name, bool keepBroken) {
  ReadAt read = [&](int64_t offset, uint8_t* buffer, size_t n) {
    return archive.ReadAt(entry.dataOffset + offset, buffer, n);
  };
  const CipherKind kind = CipherOf(entry);
  return WriteFrom(read, entry.packedSize, kind, entry, password, folder, name, keepBroken);
}

WriteResult WriteUnpackedEntry(const fs::path& unpacked, const ArchiveEntry& entry,
                               const TargetFolder& folder, const std::string& name,
                               bool keepBroken) {
  auto in = platform::File::OpenHost(unpacked, platform::OpenMode::ReadBinary);
  if (!in) return {kExitFatal, "cannot read what the host tool unpacked"};
  if (static_cast<uint64_t>(in->Size()) != entry.unpackedSize) {
    return {kExitCrc, "unpacked size differs from the archive's"};
  }
  ReadAt read = [&](int64_t offset, uint8_t* buffer, size_t n) {
    return in->ReadAt(offset, buffer, n);
  };
  return WriteFrom(read, entry.unpackedSize, CipherKind::None, entry, {}, folder, name, keepBroken);
}

TargetKind KindOfTarget(const TargetFolder& folder, const std::string& name) {
  struct stat st {};
  if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return TargetKind::None;
  if (S_ISREG(st.st_mode)) return TargetKind::File;
  return S_ISDIR(st.st_mode) ? TargetKind::Folder : TargetKind::Other;
}

bool TargetIsNotOlder(const TargetFolder& folder, const std::string& name, uint32_t dosTime) {
  struct stat st {};
  if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  // DOS times have a resolution of two seconds.
  return st.st_mtime / 2 >= DosToTime(dosTime) / 2;
}

}  // namespace zub::rar

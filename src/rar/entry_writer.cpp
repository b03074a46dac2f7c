#include "rar/entry_writer.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/crc32_table.h"
#include "platform/parallel_work.h"
#include "rar/dos_time.h"
#include "rar/entry_cipher.h"
#include "rar/extractor.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;
// A multiple of the cipher blocks, large enough that starting the thread for
// the CRC-32 of each chunk costs little beside the chunk's write.
constexpr size_t kChunk = 4 << 20;
// Below this a chunk's CRC-32 takes less time than starting a thread for it.
constexpr size_t kCrcApartFrom = 256 << 10;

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

// Copies the entry's bytes into out, decrypting as needed, and gives their CRC.
WriteResult CopyBytes(const ReadAt& read, uint64_t toRead, CipherKind kind,
                      const ArchiveEntry& entry, const std::string& password,
                      platform::FolderFile& out, uint32_t& crc) {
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
    // The CRC-32 of a large chunk is worked out on a second thread while the
    // chunk is written; for a small one that thread would cost more than it saves.
    bool written = false;
    auto writeOrCrc = [&](unsigned task) {
      if (task == 0) {
        written = out.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), keep));
      } else {
        crc = platform::Crc32Update(crc, buffer.data(), keep);
      }
    };
    if (keep >= kCrcApartFrom) {
      platform::RunInParallel(2, writeOrCrc);
    } else {
      writeOrCrc(1);
      writeOrCrc(0);
    }
    if (!written) return {kExitWrite, "write error"};
    offset += static_cast<int64_t>(n);
    toRead -= n;
    toWrite -= keep;
  }
  crc ^= 0xFFFFFFFFu;
  return {};
}

// The scratch file, under a name nothing in the folder has yet (the archive may
// hold a file so named; a link there, even a dangling one, is never written
// through): made exclusively, never following a link. Nothing when none can be
// made.
std::optional<platform::FolderFile> MakeScratch(const TargetFolder& folder, const std::string& name,
                                                std::string& scratch) {
  const unsigned mode = platform::NewFilePermissions(folder.path() / name);
  for (int n = 0; n < 1000; ++n) {
    scratch = name + ".zub-part" + (n ? std::to_string(n) : "");
    bool taken = false;
    auto file = folder.handle().CreateNew(scratch, mode, &taken);
    if (file || !taken) return file;
  }
  return std::nullopt;
}

// Sets the file's time to the entry's DOS time when that is a time of the host.
void SetModified(platform::FolderFile& file, uint32_t dosTime) {
  const std::time_t t = DosToTime(dosTime);
  if (t != static_cast<std::time_t>(-1)) file.SetModified(t);
}

WriteResult WriteFrom(const ReadAt& read, uint64_t toRead, CipherKind kind,
                      const ArchiveEntry& entry, const std::string& password,
                      const TargetFolder& folder, const std::string& name, bool keepBroken) {
  std::string partial;
  auto out = MakeScratch(folder, name, partial);
  if (!out) return {kExitWrite, "cannot create the file"};
  uint32_t crc = 0;
  WriteResult result = CopyBytes(read, toRead, kind, entry, password, *out, crc);
  if (result.code == 0) SetModified(*out, entry.dosTime);
  if (!out->Close() && result.code == 0) result = {kExitWrite, "write error"};
  if (result.code == 0 && crc != entry.fileCrc) {
    result = {kExitCrc, entry.IsEncrypted() ? "CRC failed (wrong password?)" : "CRC failed"};
  }
  bool keep = result.code == 0 || (keepBroken && result.code == kExitCrc);
  if (!keep) {
    folder.handle().Remove(partial);
    return result;
  }
  if (!folder.handle().Rename(partial, name)) {
    folder.handle().Remove(partial);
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
  switch (folder.handle().KindOf(name)) {
    case platform::FolderEntryKind::None: return TargetKind::None;
    case platform::FolderEntryKind::File: return TargetKind::File;
    case platform::FolderEntryKind::Folder: return TargetKind::Folder;
    default: return TargetKind::Other;
  }
}

bool TargetIsNotOlder(const TargetFolder& folder, const std::string& name, uint32_t dosTime) {
  const auto modified = folder.handle().ModifiedSeconds(name);
  // DOS times have a resolution of two seconds.
  return modified && *modified / 2 >= DosToTime(dosTime) / 2;
}

}  // namespace zub::rar

/*
 * Writes one entry's contents to the host and replaces the target only once they are complete.
 * WriteStoredEntry reads from the archive and WriteUnpackedEntry from a file a host tool made;
 * both wrap their source in a ReadAt function and pass it to WriteFrom. There CopyBytes decrypts,
 * sums and writes to a scratch file beside the target, which is then closed, checked against the
 * entry's CRC, renamed and given its time. A result code of 0 means success; the others come with
 * a note for the user.
 */
#include "platform/rar/entry_writer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "platform/crc32_table.h"
#include "platform/rar/entry_cipher.h"
#include "platform/rar/extractor.h"

namespace zub::platform::rar {
namespace {

namespace fs = std::filesystem;
constexpr size_t kChunk = 1 << 20;  // a multiple of the cipher blocks

// Reads up to n bytes at an offset of the source; returns how many were read.
using ReadAt = std::function<size_t(int64_t offset, uint8_t* buffer, size_t n)>;

// DOS years count from 1980 and tm_year from 1900, hence the 80; seconds are stored halved. A time
// word of 0x63C5 gives hour 12, minute 30 and 5 * 2 = 10 seconds.
std::time_t DosToTime(uint32_t dosTime) {
  std::tm tm{};
  uint32_t date = dosTime >> 16, time = dosTime & 0xFFFF;
  tm.tm_year = static_cast<int>((date >> 9) + 80);
  tm.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
  tm.tm_mday = static_cast<int>(date & 31);
  tm.tm_hour = static_cast<int>(time >> 11);
  tm.tm_min = static_cast<int>((time >> 5) & 63);
  tm.tm_sec = static_cast<int>((time & 31) * 2);
  tm.tm_isdst = -1;  // DOS times are local
  return std::mktime(&tm);
}

void SetModified(const fs::path& target, uint32_t dosTime) {
  std::time_t t = DosToTime(dosTime);
  if (t == static_cast<std::time_t>(-1)) return;
  // The error is dropped on purpose: the contents are in place by now, and a wrong time does not
  // make the write fail.
  std::error_code ec;
  fs::last_write_time(
      target, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)), ec);
}

// Copies the entry's bytes into out, decrypting as needed, and gives their CRC.
WriteResult CopyBytes(const ReadAt& read, uint64_t toRead, CipherKind kind,
                      const ArchiveEntry& entry, const std::string& password, File& out,
                      uint32_t& crc) {
  // Two counts run side by side because encrypted data is padded to whole blocks. With 20 bytes
  // unpacked and 32 packed, all 32 are read and decrypted, but 20 are summed and written.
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
  // Crc32Update works on the raw running value, so the inversion at start and end is done here. An
  // empty entry skips the loop and ends with a CRC of 0.
  crc = 0xFFFFFFFFu;
  while (toRead > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(toRead, kChunk));
    if (read(offset, buffer.data(), n) != n) return {kExitFatal, "unexpected end of archive"};
    // The whole chunk is decrypted before it is cut to keep, since the cipher needs full blocks.
    if (cipher) cipher->Process(buffer.data(), n);
    size_t keep = static_cast<size_t>(std::min<uint64_t>(toWrite, n));
    crc = Crc32Update(crc, buffer.data(), keep);
    if (!out.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), keep))) {
      return {kExitWrite, "write error"};
    }
    offset += static_cast<int64_t>(n);
    toRead -= n;
    toWrite -= keep;
  }
  crc ^= 0xFFFFFFFFu;
  // Flushed here so that a failed write of buffered data shows up as a write error and not as
  // success.
  if (!out.Flush()) return {kExitWrite, "write error"};
  return {};
}

// The scratch name: never one anything already has (the archive may hold a file
// so named; a link there, even a dangling one, is never written through).
fs::path FreePartialName(const fs::path& target) {
  std::error_code ec;
  fs::path name = target;
  name += ".zub-part";
  for (int n = 1; fs::exists(fs::symlink_status(name, ec)); ++n) {
    name = target;
    name += ".zub-part" + std::to_string(n);
  }
  return name;
}

WriteResult WriteFrom(const ReadAt& read, uint64_t toRead, CipherKind kind,
                      const ArchiveEntry& entry, const std::string& password,
                      const fs::path& target, bool keepBroken) {
  // The scratch file is made from the target's own path, so it lies in the same folder and the
  // rename need not cross file systems.
  const fs::path partial = FreePartialName(target);
  auto out = File::OpenHost(partial, OpenMode::NewScratch);
  if (!out) return {kExitWrite, "cannot create the file"};
  uint32_t crc = 0;
  WriteResult result = CopyBytes(read, toRead, kind, entry, password, *out, crc);
  // A close can still report a write that was lost (some file systems say so only then).
  if (!out->Close() && result.code == 0) result = {kExitWrite, "write error"};
  // Compared only after a clean copy, so that an earlier error keeps its own code and note.
  if (result.code == 0 && crc != entry.fileCrc) {
    result = {kExitCrc, entry.IsEncrypted() ? "CRC failed (wrong password?)" : "CRC failed"};
  }
  // keepBroken covers CRC failures alone. After a short read or a write error the scratch file is
  // removed and an existing target stays as it was.
  bool keep = result.code == 0 || (keepBroken && result.code == kExitCrc);
  std::error_code ec;
  if (!keep) {
    fs::remove(partial, ec);
    return result;
  }
  if (!RenameHostFile(partial.string(), target.string())) {
    fs::remove(partial, ec);
    return {kExitWrite, "cannot replace the file"};
  }
  // Set after the close and the rename, because writing to the file would change its time again.
  SetModified(target, entry.dosTime);
  if (result.code != 0) result.note += ", damaged file kept";
  return result;
}

}  // namespace

// The packed bytes are taken as the contents, with decryption but no decompression, so the entry
// must be a stored one.
WriteResult WriteStoredEntry(File& archive, const ArchiveEntry& entry, const std::string& password,
                             const fs::path& target, bool keepBroken) {
  ReadAt read = [&](int64_t offset, uint8_t* buffer, size_t n) {
    return archive.ReadAt(entry.dataOffset + offset, buffer, n);
  };
  const CipherKind kind = CipherOf(entry);
  return WriteFrom(read, entry.packedSize, kind, entry, password, target, keepBroken);
}

WriteResult WriteUnpackedEntry(const fs::path& unpacked, const ArchiveEntry& entry,
                               const fs::path& target, bool keepBroken) {
  auto in = File::OpenHost(unpacked, OpenMode::ReadBinary);
  if (!in) return {kExitFatal, "cannot read what the host tool unpacked"};
  // Refused before a scratch file is made, so keepBroken has no effect on a wrong size.
  if (static_cast<uint64_t>(in->Size()) != entry.unpackedSize) {
    return {kExitCrc, "unpacked size differs from the archive's"};
  }
  ReadAt read = [&](int64_t offset, uint8_t* buffer, size_t n) {
    return in->ReadAt(offset, buffer, n);
  };
  // The kind is None even for an encrypted entry, because the tool's output is already plain; the
  // entry still supplies the CRC and time to check and set.
  return WriteFrom(read, entry.unpackedSize, CipherKind::None, entry, {}, target, keepBroken);
}

// A missing or unreadable target counts as older, so the answer is false. Both times are halved
// before comparing: a file at second 13 equals an entry at second 12, as both give 6.
bool TargetIsNotOlder(const fs::path& target, uint32_t dosTime) {
  std::error_code ec;
  auto modified = fs::last_write_time(target, ec);
  if (ec) return false;
  auto seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(modified));
  // DOS times have a resolution of two seconds.
  return seconds / 2 >= DosToTime(dosTime) / 2;
}

}  // namespace zub::platform::rar

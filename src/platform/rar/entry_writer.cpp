#include "platform/rar/entry_writer.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/crc32_table.h"
#include "platform/rar/extractor.h"
#include "platform/rar/entry_cipher.h"

namespace zub::platform::rar {
namespace {

namespace fs = std::filesystem;
constexpr size_t kChunk = 1 << 20;  // a multiple of the cipher blocks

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

void SetModified(const std::string& targetDos, uint32_t dosTime) {
  auto host = ToHostPath(targetDos);
  std::time_t t = DosToTime(dosTime);
  if (!host || t == static_cast<std::time_t>(-1)) return;
  std::error_code ec;
  fs::last_write_time(
      *host, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(t)), ec);
}

// Copies the entry's bytes into out, decrypting as needed, and gives their CRC.
WriteResult CopyBytes(File& source, bool fromUnpacked, const ArchiveEntry& entry,
                      const std::string& password, File& out, uint32_t& crc) {
  const bool decrypt = !fromUnpacked && entry.IsEncrypted();
  uint64_t toRead = fromUnpacked ? entry.unpackedSize : entry.packedSize;
  uint64_t toWrite = entry.unpackedSize;
  if (fromUnpacked && static_cast<uint64_t>(source.Size()) != entry.unpackedSize) {
    return {kExitCrc, "unpacked size differs from the archive's"};
  }
  const CipherKind kind = decrypt ? CipherOf(entry) : CipherKind::None;
  if (toRead < toWrite || toRead % CipherBlockSize(kind) != 0) {
    return {kExitFatal, "damaged header"};
  }
  std::unique_ptr<EntryCipher> cipher;
  if (decrypt) {
    cipher = MakeEntryCipher(kind, password, entry.salt, CipherDirection::Decrypt);
    if (!cipher) return {kExitFatal, "cipher not supported"};
  }
  std::vector<uint8_t> buffer(kChunk);
  int64_t offset = fromUnpacked ? 0 : entry.dataOffset;
  crc = 0xFFFFFFFFu;
  while (toRead > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(toRead, kChunk));
    if (source.ReadAt(offset, buffer.data(), n) != n) {
      return {kExitFatal, "unexpected end of archive"};
    }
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
  if (!out.Flush()) return {kExitWrite, "write error"};
  return {};
}

bool Rename(const std::string& fromDos, const std::string& toDos) {
  auto from = ToHostPath(fromDos), to = ToHostPath(toDos);
  std::error_code ec;
  if (from && to) fs::rename(*from, *to, ec);
  return from && to && !ec;
}

// The scratch name: never one anything already has (the archive may hold a file
// so named; a link there, even a dangling one, is never written through).
std::string FreePartialName(const std::string& targetDos) {
  std::string name = targetDos + ".zub-part";
  for (int n = 1; PathExists(name); ++n) {
    name = targetDos + ".zub-part" + std::to_string(n);
  }
  return name;
}

}  // namespace

WriteResult WriteEntry(File& source, bool fromUnpacked, const ArchiveEntry& entry,
                       const std::string& password, const std::string& targetDos,
                       bool keepBroken) {
  const std::string partial = FreePartialName(targetDos);
  auto out = File::Open(partial, OpenMode::NewScratch);
  if (!out) return {kExitWrite, "cannot create the file"};
  uint32_t crc = 0;
  WriteResult result = CopyBytes(source, fromUnpacked, entry, password, *out, crc);
  out->Close();
  if (result.code == 0 && crc != entry.fileCrc) {
    result = {kExitCrc, entry.IsEncrypted() ? "CRC failed (wrong password?)" : "CRC failed"};
  }
  bool keep = result.code == 0 || (keepBroken && result.code == kExitCrc);
  if (!keep) {
    RemoveFile(partial);
    return result;
  }
  if (!Rename(partial, targetDos)) {
    RemoveFile(partial);
    return {kExitWrite, "cannot replace the file"};
  }
  SetModified(targetDos, entry.dosTime);
  if (result.code != 0) result.note += ", damaged file kept";
  return result;
}

bool TargetIsNotOlder(const std::string& targetDos, uint32_t dosTime) {
  auto host = ToHostPath(targetDos);
  std::error_code ec;
  if (!host) return false;
  auto modified = fs::last_write_time(*host, ec);
  if (ec) return false;
  auto seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(modified));
  // DOS times have a resolution of two seconds.
  return seconds / 2 >= DosToTime(dosTime) / 2;
}

}  // namespace zub::platform::rar

/*
 * Takes, compares and stores file identities. Stat fills every field but the CRC from one fstat,
 * and WholeFileCrc reads the contents in chunks with positioned reads, which leave the stream's
 * position alone. IdentityOf needs both; CheckIdentity reads the contents only when the sizes
 * agree but another field differs.
 */
#include "platform/file_identity.h"

#include <cstdio>

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "platform/crc32_table.h"

namespace zub::platform {
namespace {

// Small reads: the CRC is taken while a cache build holds its records.
constexpr size_t kCrcChunk = 64 * 1024;

// The identity without the CRC-32.
std::optional<FileIdentity> Stat(const File& file) {
  struct stat st {};
  if (::fstat(file.Descriptor(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_size),
                      int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec,
                      static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), 0};
}

std::optional<uint32_t> WholeFileCrc(const File& file, uint64_t size) {
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(kCrcChunk, size)));
  uint32_t crc = 0xFFFFFFFFu;
  for (uint64_t at = 0; at < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - at));
    // A short read, as when the file shrinks meanwhile, gives no CRC instead of one over part of
    // the file.
    if (file.PositionedRead(static_cast<int64_t>(at), chunk.data(), n) != n) return std::nullopt;
    crc = Crc32Update(crc, chunk.data(), n);
    at += n;
  }
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const File& file) {
  auto identity = Stat(file);
  if (!identity) return std::nullopt;
  const auto crc = WholeFileCrc(file, identity->size);
  if (!crc) return std::nullopt;
  identity->crc = *crc;
  return identity;
}

IdentityCheck CheckIdentity(const File& file, const FileIdentity& recorded) {
  auto now = Stat(file);
  if (!now || now->size != recorded.size) return {};
  // With the recorded CRC copied in, the defaulted == decides on size, time, device and inode
  // alone.
  now->crc = recorded.crc;
  if (*now == recorded) return {IdentityMatch::Same, *now};
  const auto crc = WholeFileCrc(file, now->size);
  if (!crc || *crc != recorded.crc) return {};
  return {IdentityMatch::SameBytes, *now};
}

std::string IdentityText(const FileIdentity& identity) {
  // The longest text fits: 20 decimal digits, 8 + 3 * 16 hexadecimal ones and 5 separators make 81
  // characters, plus the NUL.
  char text[96];
  std::snprintf(text, sizeof text, "#%llu?%08X %llx.%llx.%llx",
                static_cast<unsigned long long>(identity.size), identity.crc,
                static_cast<unsigned long long>(identity.modifiedNs),
                static_cast<unsigned long long>(identity.device),
                static_cast<unsigned long long>(identity.inode));
  return text;
}

std::optional<FileIdentity> ParseIdentityText(std::string_view text) {
  const std::string copy(text);
  unsigned long long size = 0, modified = 0, device = 0, inode = 0;
  unsigned crc = 0;
  int used = 0;
  // %n is not counted among the 5 conversions; comparing its value with the length rejects
  // trailing text.
  if (std::sscanf(copy.c_str(), "#%llu?%8X %llx.%llx.%llx%n", &size, &crc, &modified, &device,
                  &inode, &used) != 5 ||
      static_cast<size_t>(used) != copy.size())
    return std::nullopt;
  return FileIdentity{size, static_cast<int64_t>(modified), device, inode, crc};
}

}  // namespace zub::platform

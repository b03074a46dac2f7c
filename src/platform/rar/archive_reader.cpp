#include "platform/rar/archive_reader.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/crc32_table.h"
#include "platform/rar/unicode_names.h"

namespace zub::platform::rar {
namespace {

constexpr uint8_t kMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr uint8_t kMarker5[8] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
constexpr uint8_t kMarker14[4] = {0x52, 0x45, 0x7E, 0x5E};
constexpr uint16_t kVolume = 0x0001;
constexpr uint16_t kEncryptedHeaders = 0x0080;
constexpr uint8_t kMainHeader = 0x73;
constexpr uint8_t kFileHeader = 0x74;
constexpr uint8_t kSubBlock = 0x7A;
constexpr uint8_t kEndBlock = 0x7B;
constexpr uint16_t kLongBlock = 0x8000;
constexpr uint16_t kLargeFile = 0x0100;
constexpr uint16_t kUnicodeName = 0x0200;
constexpr uint16_t kSolidArchive = 0x0008;
constexpr size_t kFileHeaderFixed = 32;
constexpr uint8_t kUnixHost = 3;

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The high half is widened before the shift: as a promoted int, a value of 0x8000 or more would
// overflow when shifted by 16.
uint32_t Get32(const uint8_t* p) { return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16); }

bool KnownType(uint8_t type) { return type >= 0x72 && type <= 0x7B; }

// The header CRC covers the header from its type byte on. Old archivers computed
// the main header's over its fixed 13 bytes only, whatever followed.
bool HeaderCrcMatches(const std::vector<uint8_t>& header) {
  // The first two bytes hold the stored value, so the sum starts at byte 2; just the low 16 bits
  // of the CRC-32 are kept.
  uint16_t stored = Get16(header.data());
  auto crcOf = [&](size_t end) {
    return Crc32(std::string_view(reinterpret_cast<const char*>(header.data()) + 2, end - 2)) &
           0xFFFF;
  };
  if (crcOf(header.size()) == stored) return true;
  return header[2] == kMainHeader && header.size() > 13 && crcOf(13) == stored;
}

// Fills a file entry from its header; false when the header is too short for
// what its flags announce.
bool ParseFileHeader(const std::vector<uint8_t>& h, ArchiveEntry& e) {
  if (h.size() < kFileHeaderFixed) return false;
  const uint8_t* p = h.data();
  e.flags = Get16(p + 3);
  e.packedSize = Get32(p + 7);
  e.unpackedSize = Get32(p + 11);
  e.hostOs = p[15];
  e.fileCrc = Get32(p + 16);
  e.dosTime = Get32(p + 20);
  e.version = p[24];
  e.method = p[25];
  size_t nameSize = Get16(p + 26);
  e.attributes = Get32(p + 28);
  size_t at = kFileHeaderFixed;
  // The high halves of both sizes sit between the fixed part and the name, so they must be stepped
  // over before the name is read. A high half of 1 with a low half of 0 gives 4 GiB.
  if (e.flags & kLargeFile) {
    if (h.size() < at + 8) return false;
    e.packedSize |= static_cast<uint64_t>(Get32(p + at)) << 32;
    e.unpackedSize |= static_cast<uint64_t>(Get32(p + at + 4)) << 32;
    at += 8;
  }
  if (h.size() < at + nameSize) return false;
  const std::string_view field(reinterpret_cast<const char*>(p + at), nameSize);
  const bool unicode = (e.flags & kUnicodeName) != 0;
  auto utf8 = DecodeEntryName(field, unicode, e.hostOs == kUnixHost);
  // The plain name ends at the first zero byte, if there is one; without one, find gives npos and
  // substr takes the whole field.
  const std::string plain(field.substr(0, field.find('\0')));
  e.hostName = utf8.value_or("");
  // A name that is not CP437 is shown as CP437 can show it.
  e.name = utf8 && *utf8 != Cp437ToUtf8(plain) ? Utf8ToCp437Shown(*utf8) : plain;
  at += nameSize;
  // The salt follows the name directly, so this relies on the offset having moved past both the
  // optional size halves and the name.
  if (e.HasSalt()) {
    if (h.size() < at + kSaltSize) return false;
    std::copy(p + at, p + at + kSaltSize, e.salt.begin());
  }
  return true;
}

// Reads the headers through a window that moves on with the walk: they lie in
// file order, mostly close together, so most take no read of their own.
class HeaderWindow {
 public:
  explicit HeaderWindow(File& file) : file_(file) {}
  size_t Read(int64_t offset, uint8_t* out, size_t n) {
    if (offset < start_ || offset + static_cast<int64_t>(n) > start_ + static_cast<int64_t>(got_)) {
      if (n > kBytes) return file_.ReadAt(offset, out, n);
      start_ = offset;
      got_ = file_.ReadAt(offset, bytes_.data(), kBytes);
    }
    const size_t from = static_cast<size_t>(offset - start_);
    const size_t have = std::min(n, got_ - std::min(got_, from));
    std::copy_n(bytes_.data() + from, have, out);
    return have;
  }

 private:
  static constexpr size_t kBytes = 16384;
  File& file_;
  std::array<uint8_t, kBytes> bytes_{};
  int64_t start_ = 0;
  size_t got_ = 0;
};

}  // namespace

ArchiveContents VisitArchive(File& file, const EntryVisitor& visit) {
  ArchiveContents result;
  HeaderWindow window(file);
  int entries = 0;
  const int64_t size = file.Size();
  uint8_t marker[8] = {};
  const size_t got = file.ReadAt(0, marker, 8);
  if (got >= 8 && std::equal(marker, marker + 8, kMarker5)) {
    result.unsupported = Unsupported::Rar5;
  } else if (got >= 4 && std::equal(marker, marker + 4, kMarker14)) {
    result.unsupported = Unsupported::Rar14;
  } else if (got < 7 || !std::equal(marker, marker + 7, kMarker)) {
    return result;
  }
  result.isRar = true;
  if (result.unsupported != Unsupported::None) {
    result.stoppedAt = "archive of a kind not supported";
    return result;
  }
  int64_t offset = 7;
  std::vector<uint8_t> header;
  while (true) {
    uint8_t base[7];
    if (offset > size) {
      result.stoppedAt = "block data past the end of the file";
      break;
    }
    if (offset + 7 > size || window.Read(offset, base, 7) != 7) {
      result.stoppedAt = "end of file";
      break;
    }
    const uint8_t type = base[2];
    const uint16_t flags = Get16(base + 3);
    const uint16_t headSize = Get16(base + 5);
    if (!KnownType(type)) {
      result.stoppedAt = "unknown block type";
      break;
    }
    if (headSize < 7 || offset + headSize > size) {
      result.stoppedAt = "header past the end of the file";
      break;
    }
    header.resize(headSize);
    if (window.Read(offset, header.data(), headSize) != headSize) {
      result.stoppedAt = "header past the end of the file";
      break;
    }
    if (!HeaderCrcMatches(header)) {
      result.stoppedAt = "header CRC mismatch";
      break;
    }
    if (type == kEndBlock) {
      result.reachedEnd = true;
      break;
    }
    uint64_t dataSize = 0;
    if (type == kFileHeader) {
      ArchiveEntry entry;
      if (!ParseFileHeader(header, entry)) {
        result.stoppedAt = "short file header";
        break;
      }
      entry.headerOffset = offset;
      entry.headerSize = headSize;
      entry.dataOffset = offset + headSize;
      entry.index = entries++;
      dataSize = entry.packedSize;
      if (!visit(entry)) {
        result.stoppedAt = "stopped by the caller";
        break;
      }
    } else {
      if (type == kMainHeader) {
        result.solid = (flags & kSolidArchive) != 0;
        // What follows cannot be read (encrypted) or is only a part of the whole.
        if (flags & kEncryptedHeaders) result.unsupported = Unsupported::EncryptedHeaders;
        if (flags & kVolume) result.unsupported = Unsupported::MultiVolume;
        if (result.unsupported != Unsupported::None) {
          result.stoppedAt = "archive of a kind not supported";
          break;
        }
      }
      if ((flags & kLongBlock) && headSize >= 11) dataSize = Get32(header.data() + 7);
      // A sub-block has a file header's layout: its data size is always there,
      // with the high half when the flag says so.
      if (type == kSubBlock && headSize >= kFileHeaderFixed) {
        dataSize = Get32(header.data() + 7);
        if ((flags & kLargeFile) && headSize >= kFileHeaderFixed + 8) {
          dataSize |= static_cast<uint64_t>(Get32(header.data() + kFileHeaderFixed)) << 32;
        }
      }
    }
    offset += headSize + static_cast<int64_t>(std::min<uint64_t>(dataSize, INT64_MAX / 2));
  }
  return result;
}

ArchiveContents ReadArchive(File& file) {
  std::vector<ArchiveEntry> entries;
  ArchiveContents result = VisitArchive(file, [&entries](ArchiveEntry& e) {
    entries.push_back(std::move(e));
    return true;
  });
  result.entries = std::move(entries);
  return result;
}

}  // namespace zub::platform::rar

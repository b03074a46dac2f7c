#include "rar/archive_reader.h"

#include <algorithm>
#include <array>

#include "platform/byte_codec.h"
#include "platform/cp437.h"
#include "platform/crc32_table.h"
#include "rar/unicode_names.h"

namespace zub::rar {
namespace {

// A self-extracting archive is a program stub with the archive after it; the
// marker is looked for this far into the file, as the RAR engine does.
constexpr int64_t kMaxStubSize = 1 << 20;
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
constexpr size_t kMainHeaderSize = 13;
constexpr uint8_t kUnixHost = 3;

using platform::bytes::Load16;
using platform::bytes::Load32;

bool KnownType(uint8_t type) { return type >= 0x72 && type <= 0x7B; }

// The header CRC covers the header from its type byte on. Old archivers computed
// the main header's over its fixed 13 bytes only, whatever followed.
bool HeaderCrcMatches(const std::vector<uint8_t>& header) {
  uint16_t stored = Load16(header.data());
  auto crcOf = [&](size_t end) {
    return platform::Crc32(
               std::string_view(reinterpret_cast<const char*>(header.data()) + 2, end - 2)) &
           0xFFFF;
  };
  if (crcOf(header.size()) == stored) return true;
  return header[2] == kMainHeader && header.size() > kMainHeaderSize &&
         crcOf(kMainHeaderSize) == stored;
}

// Fills a file entry from its header; false when the header is too short for
// what its flags announce.
bool ParseFileHeader(const std::vector<uint8_t>& h, ArchiveEntry& e) {
  if (h.size() < kFileHeaderFixed) return false;
  const uint8_t* p = h.data();
  e.flags = Load16(p + 3);
  e.packedSize = Load32(p + 7);
  e.unpackedSize = Load32(p + 11);
  e.hostOs = p[15];
  e.fileCrc = Load32(p + 16);
  e.dosTime = Load32(p + 20);
  e.version = p[24];
  e.method = p[25];
  size_t nameSize = Load16(p + 26);
  e.attributes = Load32(p + 28);
  size_t at = kFileHeaderFixed;
  if (e.flags & kLargeFile) {
    if (h.size() < at + 8) return false;
    e.packedSize |= static_cast<uint64_t>(Load32(p + at)) << 32;
    e.unpackedSize |= static_cast<uint64_t>(Load32(p + at + 4)) << 32;
    at += 8;
  }
  if (h.size() < at + nameSize) return false;
  const std::string_view field(reinterpret_cast<const char*>(p + at), nameSize);
  const bool unicode = (e.flags & kUnicodeName) != 0;
  auto utf8 = DecodeEntryName(field, unicode, e.hostOs == kUnixHost);
  const std::string plain(field.substr(0, field.find('\0')));
  e.hostName = utf8.value_or("");
  // A name that is not CP437 is shown as CP437 can show it.
  e.name = utf8 && *utf8 != platform::Cp437ToUtf8(plain) ? Utf8ToCp437Shown(*utf8) : plain;
  at += nameSize;
  if (e.HasSalt()) {
    if (h.size() < at + kSaltSize) return false;
    std::copy(p + at, p + at + kSaltSize, e.salt.begin());
  }
  return true;
}

// Reads the headers of the walk through a window of the file, so that headers
// lying close together (small entries) cost one read between them; far apart
// (large entries), each is read alone with a small window.
class HeaderReader {
 public:
  HeaderReader(platform::File& file, int64_t size) : file_(file), size_(size) {}

  // The n bytes at offset, or nothing when the file ends first.
  const uint8_t* Read(int64_t offset, size_t n) {
    if (offset < 0 || offset + static_cast<int64_t>(n) > size_) return nullptr;
    if (offset < start_ || offset + static_cast<int64_t>(n) > start_ + length_) {
      const bool near = offset >= start_ && offset - (start_ + length_) < kNear;
      size_t want = std::max(n, near ? kWideWindow : kNarrowWindow);
      want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(want), size_ - offset));
      if (window_.size() < want) window_.resize(want);
      start_ = offset;
      length_ = static_cast<int64_t>(file_.PositionedRead(offset, window_.data(), want));
      if (length_ < static_cast<int64_t>(n)) return nullptr;
    }
    return window_.data() + (offset - start_);
  }

 private:
  static constexpr size_t kWideWindow = 64 * 1024;
  static constexpr size_t kNarrowWindow = 4 * 1024;
  static constexpr int64_t kNear = 16 * 1024;
  platform::File& file_;
  int64_t size_;
  std::vector<uint8_t> window_;
  int64_t start_ = 0, length_ = 0;
};

// The block header at offset, checked: its bytes (in `header`), or why not.
const char* ReadBlockHeader(HeaderReader& reader, int64_t offset, std::vector<uint8_t>& header) {
  const uint8_t* base = reader.Read(offset, 7);
  if (!base) return "end of file";
  const uint16_t headSize = Load16(base + 5);
  if (!KnownType(base[2])) return "unknown block type";
  const uint8_t* bytes = headSize < 7 ? nullptr : reader.Read(offset, headSize);
  if (!bytes) return "header past the end of the file";
  header.assign(bytes, bytes + headSize);
  if (!HeaderCrcMatches(header)) return "header CRC mismatch";
  return nullptr;
}

void SetPlace(ArchiveEntry& entry, int64_t offset, uint16_t headSize, int index) {
  entry.headerOffset = offset;
  entry.headerSize = headSize;
  entry.dataOffset = offset + headSize;
  entry.index = index;
}

// The size of the data after a block other than a file header.
uint64_t OtherBlockDataSize(const std::vector<uint8_t>& header) {
  const uint8_t type = header[2];
  const uint16_t flags = Load16(header.data() + 3);
  const size_t headSize = header.size();
  uint64_t dataSize = 0;
  if ((flags & kLongBlock) && headSize >= 11) dataSize = Load32(header.data() + 7);
  // A sub-block has a file header's layout: its data size is always there,
  // with the high half when the flag says so.
  if (type == kSubBlock && headSize >= kFileHeaderFixed) {
    dataSize = Load32(header.data() + 7);
    if ((flags & kLargeFile) && headSize >= kFileHeaderFixed + 8) {
      dataSize |= static_cast<uint64_t>(Load32(header.data() + kFileHeaderFixed)) << 32;
    }
  }
  return dataSize;
}

// Where the archive starts: offset 0, or after a program stub the first marker
// that a main header with a matching CRC follows (a stub may hold the marker's
// bytes as data), or the marker of the RAR 5 format. -1 when there is none.
int64_t FindMarker(platform::File& file) {
  uint8_t first[6] = {};
  if (file.PositionedRead(0, first, 6) == 6 &&
      (std::equal(kMarker, kMarker + 6, first) || std::equal(kMarker14, kMarker14 + 4, first))) {
    return 0;
  }
  std::vector<uint8_t> head(static_cast<size_t>(kMaxStubSize) + 7 + kMainHeaderSize);
  head.resize(file.PositionedRead(0, head.data(), head.size()));
  const uint8_t* const end = head.data() + head.size();
  for (const uint8_t* at = head.data() + 1; at < end; ++at) {
    at = std::search(at, end, kMarker, kMarker + 6);
    if (at == end || at - head.data() >= kMaxStubSize) break;
    if (end - at >= 8 && std::equal(kMarker5, kMarker5 + 8, at)) return at - head.data();
    if (end - at < static_cast<std::ptrdiff_t>(7 + kMainHeaderSize) || at[6] != 0) continue;
    const std::vector<uint8_t> main(at + 7, at + 7 + kMainHeaderSize);
    if (main[2] == kMainHeader && HeaderCrcMatches(main)) return at - head.data();
  }
  return -1;
}

// Whether the marker at `start` begins an archive this reader takes; sets
// isRar and unsupported.
bool ReadMarker(platform::File& file, int64_t start, ArchiveContents& result) {
  uint8_t marker[8] = {};
  const size_t got = file.PositionedRead(start, marker, 8);
  if (got >= 8 && std::equal(marker, marker + 8, kMarker5)) {
    result.unsupported = Unsupported::Rar5;
  } else if (got >= 4 && std::equal(marker, marker + 4, kMarker14)) {
    result.unsupported = Unsupported::Rar14;
  } else if (got < 7 || !std::equal(marker, marker + 7, kMarker)) {
    return false;
  }
  result.isRar = true;
  if (result.unsupported == Unsupported::None) return true;
  result.stoppedAt = "archive of a kind not supported";
  return false;
}

}  // namespace

ArchiveContents WalkArchive(platform::File& file, const EntryVisitor& visit) {
  ArchiveContents result;
  const int64_t start = FindMarker(file);
  if (start < 0) return result;
  if (!ReadMarker(file, start, result)) return result;
  const int64_t size = file.Size();
  HeaderReader reader(file, size);
  std::vector<uint8_t> header;
  int files = 0;
  int64_t offset = start + 7;
  while (true) {
    if (offset > size) {
      result.stoppedAt = "block data past the end of the file";
      break;
    }
    if (const char* why = ReadBlockHeader(reader, offset, header)) {
      result.stoppedAt = why;
      break;
    }
    const uint8_t type = header[2];
    const uint16_t flags = Load16(header.data() + 3);
    const auto headSize = static_cast<uint16_t>(header.size());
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
      SetPlace(entry, offset, headSize, files++);
      dataSize = entry.packedSize;
      if (!visit(std::move(entry))) {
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
      dataSize = OtherBlockDataSize(header);
    }
    offset += headSize + static_cast<int64_t>(std::min<uint64_t>(dataSize, INT64_MAX / 2));
  }
  return result;
}

ArchiveContents ReadArchive(platform::File& file) {
  std::vector<ArchiveEntry> entries;
  ArchiveContents result = WalkArchive(file, [&entries](ArchiveEntry&& e) {
    entries.push_back(std::move(e));
    return true;
  });
  result.entries = std::move(entries);
  return result;
}

bool DamagedBeforeFirstEntry(const ArchiveContents& contents, size_t entriesFound) {
  return entriesFound == 0 && !contents.reachedEnd && contents.stoppedAt != "end of file";
}

std::optional<ArchiveEntry> ReadEntryAt(platform::File& file, int64_t offset, int index) {
  HeaderReader reader(file, file.Size());
  std::vector<uint8_t> header;
  ArchiveEntry entry;
  if (offset < 7 || ReadBlockHeader(reader, offset, header) || header[2] != kFileHeader ||
      !ParseFileHeader(header, entry))
    return std::nullopt;
  SetPlace(entry, offset, static_cast<uint16_t>(header.size()), index);
  return entry;
}

}  // namespace zub::rar

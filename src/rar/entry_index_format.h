// The entry index of an archive: where each file entry's header lies, with the
// fields that must agree with the header found there, sorted by name so that
// the entries of one name are found without walking the archive's headers (RAR
// has no central directory). It also holds the identity of the archive file it
// was made from (file_identity.h). Every part is checked by a CRC-32 before it is used: a damaged,
// cut or foreign file reads as no index.
//
// Layout, integers little-endian:
//   0   8  "ZUBRXIDX"              8  u32 version (2)
//   12  u32 entries E              16 u32 blocks B
//   20  u32 size of the block table (from offset 80)
//   24  u64 archive file size      32 i64 its modification time, ns since 1970
//   40  u32 CRC-32 of the archive file
//   44  u32 CRC-32 of bytes 0-43, 48-79 and the block table
//   48  u64 size of the records part (after the block table)
//   56  u64 size of the index file
//   64  u64 the archive file's device   72  u64 its inode
//   block table: B blocks of up to 256 entries: u64 offset (in the records
//         part), u32 length, u32 CRC-32 of the block, u16 entries in it,
//         u16 length of its first key, that key
//   records part: the entries in key order (then archive order), each: u64
//         header offset, u64 packed size, u64 unpacked size, u32 file CRC,
//         u32 place among the file entries, u16 flags, u16 header size, u16
//         name length, the name (CP437, as the reader gives it)
// A key is the name as a mask without wildcards compares it: A-Z folded to
// lower case, "/" as "\".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"
#include "platform/files.h"

namespace zub::rar {

struct IndexedEntry {
  std::string name;
  int64_t headerOffset = 0;
  uint64_t packedSize = 0;
  uint64_t unpackedSize = 0;
  uint32_t fileCrc = 0;
  uint32_t index = 0;  // place among the archive's file entries, from 0
  uint16_t flags = 0;
  uint16_t headerSize = 0;
  bool operator==(const IndexedEntry&) const = default;
};

// The key that names compare by.
std::string EntryKey(std::string_view name);

// The whole index file for these entries (sorted here).
std::string EncodeEntryIndex(const platform::FileIdentity& archive,
                             std::vector<IndexedEntry> entries);

// An index file opened for lookups; reads only the blocks a lookup needs.
class EntryIndexReader {
 public:
  // Nothing when the file is missing, foreign, of another version, cut short,
  // grown or damaged in its header or block table.
  static std::optional<EntryIndexReader> Open(platform::File file);

  const platform::FileIdentity& Made() const { return made_; }  // the archive's identity
  uint32_t EntryCount() const { return entries_; }

  // The entries whose key is that of `name`, in archive order (none when no
  // entry has it); nothing when a block read is damaged.
  std::optional<std::vector<IndexedEntry>> Find(std::string_view name);

  // The whole file with another identity of the archive.
  std::optional<std::string> Restamped(const platform::FileIdentity& archive);

 private:
  struct Block {
    uint64_t offset;
    uint32_t length;
    uint32_t crc;
    uint16_t count;
    std::string firstKey;
  };
  explicit EntryIndexReader(platform::File file) : file_(std::move(file)) {}
  std::optional<std::vector<IndexedEntry>> ReadBlock(const Block& block);

  platform::File file_;
  platform::FileIdentity made_;
  uint32_t entries_ = 0;
  uint64_t recordsStart_ = 0;
  std::vector<Block> blocks_;
};

}  // namespace zub::rar

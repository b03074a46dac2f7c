// The texts packed in a module's archive part, for the cheat text index: the
// archive's headers walked once, in order, and each stored entry read straight
// from its place in the module, decrypted with the archive password, its CRC-32
// checked. Entries the walk cannot read this way (compressed, split, of a cipher
// not supported) are left to the extractor.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "rar/archive_reader.h"

namespace zub::database::text_index {

class PackedTexts {
 public:
  // Walks the archive at the start of `file`; none when it holds no RAR archive.
  // The walk ends early once `stop` is set (the build is given up).
  PackedTexts(platform::File& file, const std::atomic<bool>& stop);
  PackedTexts() = default;  // none

  // The entry the extractor takes for archive file `number` (the last whose
  // name it matches), without its name; nothing when none does.
  std::optional<rar::ArchiveEntry> Find(int32_t number) const;

 private:
  // What reading an entry needs of its header, kept for every entry of the
  // archive (a big platform's part holds hundreds of thousands).
  struct Kept {
    int64_t dataOffset = 0;
    uint64_t packedSize = 0, unpackedSize = 0;
    uint32_t fileCrc = 0;
    uint16_t flags = 0;
    uint8_t version = 0, method = 0;
    rar::Salt salt{};
  };
  std::vector<Kept> entries_;     // in archive order
  std::vector<int32_t> numbers_;  // sorted
  std::vector<uint32_t> places_;  // beside numbers_: in entries_
};

enum class StoredRead { Read, NotStored, Failed };

// The bytes of a stored entry of `file` (`fileSize` bytes long), decrypted
// with `password`, in `text`: Read when their CRC-32 matches, NotStored when the
// extractor must unpack it, Failed when the entry is damaged (or reaches past
// the end of the file) or the password is wrong.
StoredRead ReadStoredEntry(const platform::File& file, int64_t fileSize,
                           const rar::ArchiveEntry& entry, const std::string& password,
                           std::string& text);

}  // namespace zub::database::text_index

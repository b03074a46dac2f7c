// The 72-byte index record of index members and of the index cache, and
// EntryName, which reads cache records into the shared record buffer.
//
//   offset  width  entry record          module record        trailer record
//   0       1      in-use byte           name length          32
//   1       63     name, space padded    "name?CRC32HEX"      CacheSignature
//   64      4      cheat list position   -                    LastEntry
//   68      1      status                -                    ViewTyp
//   69      1      language code         -                    Language letter
//   70      2      number of cheats      -                    module records - 1
// The index record of the cache, after its module records, has the form of a
// module record with "#size?CRC32HEX time.device.inode" of the index module
// as its name (database/index_cache.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "state/cycle.h"

namespace zub::state {

namespace record {
constexpr int kInUse = 0;
constexpr int kName = 1;
constexpr int kNameLength = 63;
constexpr int kPosition = 64;
constexpr int kStatus = 68;
constexpr int kLanguage = 69;
constexpr int kCount = 70;
}  // namespace record

std::string RecordName(const IndexRecordBytes& r);  // trailing spaces removed
// The length of the name in record r without the blanks after it. The padding is
// passed over eight bytes at a time: it is a hot path of the sort and the copies.
inline size_t RecordNameLength(const uint8_t* r) {
  const uint8_t* name = r + record::kName;
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  size_t length = record::kNameLength;
  for (uint64_t word; length >= 8; length -= 8) {
    std::memcpy(&word, name + length - 8, 8);
    if (word != kBlanks) break;
  }
  while (length > 0 && name[length - 1] == ' ') --length;
  return length;
}
void SetRecordName(IndexRecordBytes& r, std::string_view name);  // padded or cut to 63
int32_t RecordInt32(const IndexRecordBytes& r, int offset);
void SetRecordInt32(IndexRecordBytes& r, int offset, int32_t value);
int16_t RecordInt16(const IndexRecordBytes& r, int offset);
void SetRecordInt16(IndexRecordBytes& r, int offset, int16_t value);

// Reads cache record n into c.RecordBuffer and returns its name without trailing
// spaces; for n < 0, or without an open cache, "" and nothing is read. A record
// beyond the end of the cache reads as zeros.
std::string EntryName(Cycle& c, int n);

}  // namespace zub::state

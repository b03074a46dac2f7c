/*
 * Gets and sets the fields of index records kept as raw bytes, at the offsets of namespace record.
 * EntryName loads into the one buffer in the cycle, so a caller must take what it needs from a
 * record before the next name is read.
 */
#include "state/index_record.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_codec.h"

namespace zub::state {

std::string RecordName(const IndexRecordBytes& r) {
  return std::string(reinterpret_cast<const char*>(r.data() + record::kName),
                     RecordNameLength(r.data()));
}

// Blanking the field first keeps the tail of a longer old name from showing behind a shorter one.
void SetRecordName(IndexRecordBytes& r, std::string_view name) {
  std::memset(r.data() + record::kName, ' ', record::kNameLength);
  std::memcpy(r.data() + record::kName, name.data(),
              std::min<size_t>(name.size(), record::kNameLength));
}

int32_t RecordInt32(const IndexRecordBytes& r, int offset) {
  return platform::bytes::LoadSigned32(r.data() + offset);
}

void SetRecordInt32(IndexRecordBytes& r, int offset, int32_t value) {
  platform::bytes::Store32(r.data() + offset, static_cast<uint32_t>(value));
}

int16_t RecordInt16(const IndexRecordBytes& r, int offset) {
  return platform::bytes::LoadSigned16(r.data() + offset);
}

void SetRecordInt16(IndexRecordBytes& r, int offset, int16_t value) {
  platform::bytes::Store16(r.data() + offset, static_cast<uint16_t>(value));
}

std::string EntryName(Cycle& c, int n) {
  // This early return leaves RecordBuffer with the record read before.
  if (n < 0 || !c.IndexCache) return "";
  // Record 2, for example, starts at byte 144.
  c.RecordBuffer.fill(0);
  // A record past the end stays zeros: an empty name.
  static_cast<void>(c.IndexCache->ReadAt(static_cast<int64_t>(n) * kIndexRecordSize,
                                         c.RecordBuffer.data(), kIndexRecordSize));
  return RecordName(c.RecordBuffer);
}

}  // namespace zub::state

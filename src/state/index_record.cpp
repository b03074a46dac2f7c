/*
 * Converts between the raw bytes of an index record and its name and number fields. Numbers are
 * put together byte by byte, lowest first, so the stored form does not depend on the byte order of
 * the host. EntryName loads one record from the cache into the buffer of the cycle, so its next
 * call replaces what the buffer held.
 */
#include "state/index_record.h"

#include <algorithm>
#include <cstring>

namespace zub::state {

std::string RecordName(const IndexRecordBytes& r) {
  return std::string(reinterpret_cast<const char*>(r.data() + record::kName),
                     RecordNameLength(r.data()));
}

void SetRecordName(IndexRecordBytes& r, std::string_view name) {
  std::memset(r.data() + record::kName, ' ', record::kNameLength);
  std::memcpy(r.data() + record::kName, name.data(),
              std::min<size_t>(name.size(), record::kNameLength));
}

int32_t RecordInt32(const IndexRecordBytes& r, int offset) {
  // The top byte is widened before its shift, because 128 or more shifted by 24 does not fit a
  // signed int.
  uint32_t v = r[offset] | (r[offset + 1] << 8) | (r[offset + 2] << 16) |
               (static_cast<uint32_t>(r[offset + 3]) << 24);
  return static_cast<int32_t>(v);
}

void SetRecordInt32(IndexRecordBytes& r, int offset, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) r[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

int16_t RecordInt16(const IndexRecordBytes& r, int offset) {
  return static_cast<int16_t>(r[offset] | (r[offset + 1] << 8));
}

void SetRecordInt16(IndexRecordBytes& r, int offset, int16_t value) {
  auto v = static_cast<uint16_t>(value);
  r[offset] = static_cast<uint8_t>(v);
  r[offset + 1] = static_cast<uint8_t>(v >> 8);
}

std::string EntryName(Cycle& c, int n) {
  if (n < 0 || !c.IndexCache) return "";
  c.RecordBuffer.fill(0);
  // A record past the end stays zeros: an empty name.
  static_cast<void>(c.IndexCache->ReadAt(static_cast<int64_t>(n) * kIndexRecordSize,
                                         c.RecordBuffer.data(), kIndexRecordSize));
  return RecordName(c.RecordBuffer);
}

}  // namespace zub::state

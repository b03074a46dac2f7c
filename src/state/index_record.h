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
#pragma once

#include <cstdint>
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

std::string RecordName(const IndexRecordBytes& r);               // trailing spaces removed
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

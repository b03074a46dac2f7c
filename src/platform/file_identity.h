// What tells whether a file is still the one something was made from (a cache
// of its contents, an index of it), and the one rule for trusting that: a file
// of the recorded size, modification time, device and inode is taken as it is,
// without reading it; one of the recorded size that differs in any of the others
// (touched, copied, moved, or another file of the same name) is read whole, and
// when its CRC-32 is the recorded one it is the same bytes, to be recorded anew
// with its new time and place; anything else has changed.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/files.h"

namespace zub::platform {

struct FileIdentity {
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // since 1970
  uint64_t device = 0;
  uint64_t inode = 0;
  uint32_t crc = 0;  // CRC-32 of the whole file
  bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file, its whole contents read for the CRC-32; nothing
// when it cannot be read.
std::optional<FileIdentity> IdentityOf(const File& file);

enum class IdentityMatch {
  Same,       // as recorded: the file was not read
  SameBytes,  // the same bytes at another time or place: record `now`
  Changed,    // rebuild, recording the file's IdentityOf
};

struct IdentityCheck {
  IdentityMatch match = IdentityMatch::Changed;
  FileIdentity now;  // with Same and SameBytes
};

// The rule above for an open file and the identity recorded for it.
IdentityCheck CheckIdentity(const File& file, const FileIdentity& recorded);

}  // namespace zub::platform

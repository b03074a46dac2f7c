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
#include <string>
#include <string_view>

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

// The identity as the caches and indexes store it, "#size?CRC32 time.device.inode":
// the size in decimal, the others in hexadecimal (the time in ns since 1970);
// and back, nothing when a text is not one. In the game list cache's 63-byte
// record a longer one is cut, and then costs each start a read of the module.
std::string IdentityText(const FileIdentity& identity);
std::optional<FileIdentity> ParseIdentityText(std::string_view text);

}  // namespace zub::platform

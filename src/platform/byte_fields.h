// Little-endian integers in byte strings, as the program's own index files
// store them, and a reader over such bytes that fails instead of reading past
// their end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zub::platform {

inline void PutLittleEndian(std::string& out, uint64_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// The n-byte integer at `at`; the caller has made sure the bytes are there.
inline uint64_t GetLittleEndian(std::string_view bytes, size_t at, int n) {
  uint64_t value = 0;
  for (int k = 0; k < n; ++k) value |= uint64_t{static_cast<uint8_t>(bytes[at + k])} << (8 * k);
  return value;
}

// Reads fields one after another; once a field would pass the end, `ok` turns
// false and every later field reads as 0 or "".
struct ByteCursor {
  std::string_view bytes;
  size_t at = 0;
  bool ok = true;

  uint64_t Int(int n) {
    if (!ok || bytes.size() - at < static_cast<size_t>(n)) return ok = false, 0;
    const uint64_t v = GetLittleEndian(bytes, at, n);
    at += static_cast<size_t>(n);
    return v;
  }
  std::string_view Text(size_t n) {
    if (!ok || bytes.size() - at < n) return ok = false, std::string_view();
    const std::string_view t = bytes.substr(at, n);
    at += n;
    return t;
  }
  bool AtEnd() const { return ok && at == bytes.size(); }
};

}  // namespace zub::platform

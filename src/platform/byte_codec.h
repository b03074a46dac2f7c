// The byte codec of every file format the program reads and writes: little-
// endian integers loaded from and stored to bytes, appended to byte strings,
// LEB128 varints, and a cursor that reads fields one after another without
// passing the end of its bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zub::platform::bytes {

// The n-byte little-endian integer at `p` (n ≤ 8); the caller has made sure
// the bytes are there.
inline uint64_t LoadLittle(const uint8_t* p, int n) {
  uint64_t value = 0;
  for (int k = 0; k < n; ++k) value |= uint64_t{p[k]} << (8 * k);
  return value;
}

// The low n bytes of `value` (n ≤ 8), least significant first.
inline void StoreLittle(uint8_t* p, uint64_t value, int n) {
  for (int k = 0; k < n; ++k) p[k] = static_cast<uint8_t>(value >> (8 * k));
}

// A fixed-width load or store is one memory access where the host is little-
// endian; elsewhere the byte-by-byte form above.
template <typename T>
T LoadFixed(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
  } else {
    return static_cast<T>(LoadLittle(p, sizeof(T)));
  }
}

template <typename T>
void StoreFixed(uint8_t* p, T value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &value, sizeof value);
  } else {
    StoreLittle(p, value, sizeof(T));
  }
}

inline uint16_t Load16(const uint8_t* p) { return LoadFixed<uint16_t>(p); }
inline uint32_t Load32(const uint8_t* p) { return LoadFixed<uint32_t>(p); }
inline uint64_t Load64(const uint8_t* p) { return LoadFixed<uint64_t>(p); }

// Two's-complement fields, as the module directory and the index records hold.
inline int16_t LoadSigned16(const uint8_t* p) { return static_cast<int16_t>(Load16(p)); }
inline int32_t LoadSigned32(const uint8_t* p) { return static_cast<int32_t>(Load32(p)); }

inline void Store16(uint8_t* p, uint16_t value) { StoreFixed(p, value); }
inline void Store32(uint8_t* p, uint32_t value) { StoreFixed(p, value); }
inline void Store64(uint8_t* p, uint64_t value) { StoreFixed(p, value); }

// The bytes of a std::string or std::string_view as unsigned bytes.
inline const uint8_t* Data(std::string_view bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}
inline uint8_t* Data(std::string& bytes) { return reinterpret_cast<uint8_t*>(bytes.data()); }

// The low n bytes of `value` (n ≤ 8) added to the end of `out`.
inline void AppendLittle(std::string& out, uint64_t value, int n) {
  for (int k = 0; k < n; ++k) out.push_back(static_cast<char>(value >> (8 * k)));
}
inline void Append16(std::string& out, uint16_t value) { AppendLittle(out, value, 2); }
inline void Append32(std::string& out, uint32_t value) { AppendLittle(out, value, 4); }
inline void Append64(std::string& out, uint64_t value) { AppendLittle(out, value, 8); }

// Seven bits a byte, least significant group first, the top bit set on every
// byte but the last: at most ten bytes.
inline constexpr int kMaxVarintBytes = 10;

inline void AppendVarint(std::string& out, uint64_t value) {
  for (; value >= 0x80; value >>= 7) out.push_back(static_cast<char>((value & 0x7F) | 0x80));
  out.push_back(static_cast<char>(value));
}

// Reads the varint at `p` into `v` and moves `p` past it. False, with `p` left
// where it was, when the bytes end first or the value does not fit 64 bits.
inline bool GetVarint(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
  uint64_t value = 0;
  const uint8_t* at = p;
  for (int shift = 0; shift < 7 * kMaxVarintBytes; shift += 7) {
    if (at == end) return false;
    const uint8_t byte = *at++;
    // The tenth byte holds only the 64th bit.
    if (shift == 63 && byte > 1) return false;
    value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) {
      v = value;
      p = at;
      return true;
    }
  }
  return false;
}

// Reads fields one after another; once a field would pass the end, `ok` turns
// false and every later field reads as 0 or "".
struct ByteCursor {
  std::string_view bytes;
  size_t at = 0;
  bool ok = true;

  // The next n-byte little-endian integer (n ≤ 8).
  uint64_t Int(int n) {
    if (!ok || bytes.size() - at < static_cast<size_t>(n)) return ok = false, 0;
    const uint64_t v = LoadLittle(Data(bytes) + at, n);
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

}  // namespace zub::platform::bytes

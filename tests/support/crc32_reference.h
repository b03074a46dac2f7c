// The plain byte-at-a-time CRC-32 register update, one table lookup per byte: the
// reference the faster forms are checked and measured against.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/crc32_table.h"

namespace zub::test {

inline uint32_t Crc32UpdateBytewise(uint32_t crc, const uint8_t* data, size_t n) {
  const auto& table = platform::CrcTable();
  for (size_t i = 0; i < n; ++i) crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFFu];
  return crc;
}

}  // namespace zub::test

// The reflected CRC-32 with the polynomial 0xEDB88320 (as in ZIP, PNG and RAR),
// over bytes in memory, computed by zlib. The register is used as it stands:
// callers start it at 0xFFFFFFFF and XOR the end value with 0xFFFFFFFF for the
// standard check value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zub::platform {

// Entry i is i after eight steps of "shift right by one, XOR the polynomial when
// the bit shifted out was 1"; entry 1 is 0x77073096. The old RAR ciphers mix it
// into their keys.
std::span<const uint32_t, 256> CrcTable();

// The register after the bytes.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t n);

// The standard CRC-32 of the bytes (register from 0xFFFFFFFF, end value inverted).
uint32_t Crc32(std::string_view bytes);

}  // namespace zub::platform

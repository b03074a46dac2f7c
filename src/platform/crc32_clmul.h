// CRC-32 folded with carry-less multiplication (PCLMULQDQ) on x86 processors that
// have it; the same register update as Crc32Update in crc32_table.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zub::platform {

// True when this processor can run Crc32UpdateClmul (checked once, at run time).
bool ClmulAvailable();

// The register after the bytes. Only the leading multiple of 16 bytes, at least
// 64, is folded; *done says how many bytes were taken (0 without the instruction
// or for shorter input). The caller finishes the rest with the table code.
uint32_t Crc32UpdateClmul(uint32_t crc, const uint8_t* data, size_t n, size_t* done);

}  // namespace zub::platform

/*
 * Computes CRC-32 from tables built at compile time. Crc32Update first offers the bytes to the
 * carry-less code and gives what that leaves to the sliced loop, and Crc32 adds the inversion at
 * both ends. The update functions pass the register on uninverted, so a long input can be fed to
 * them in pieces.
 */
#include "platform/crc32_table.h"

#include "platform/crc32_clmul.h"

namespace zub::platform {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

// Table k maps a byte to its effect on the register when k more zero bytes
// follow it; table 0 is the ordinary byte table.
using SliceTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr SliceTables BuildSliceTables() {
  SliceTables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t v = i;
    for (int step = 0; step < 8; ++step) v = (v >> 1) ^ ((v & 1u) ? kPolynomial : 0u);
    t[0][i] = v;
  }
  for (size_t k = 1; k < 8; ++k) {
    // Derives table k from table k-1 by pushing one more zero byte through the register.
    for (size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
  }
  return t;
}

constexpr SliceTables kTables = BuildSliceTables();
static_assert(kTables[0][1] == 0x77073096u);

uint32_t Load32(const uint8_t* p) {
  // Assembling the bytes singly gives little-endian order on every host and needs no alignment.
  // The last byte is cast so that its shift cannot reach an int's sign bit.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

const std::array<uint32_t, 256>& CrcTable() { return kTables[0]; }

uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t n) {
  size_t folded = 0;
  crc = Crc32UpdateClmul(crc, data, n, &folded);
  return Crc32UpdateSliced(crc, data + folded, n - folded);
}

uint32_t Crc32UpdateSliced(uint32_t crc, const uint8_t* data, size_t n) {
  const auto& t = kTables;
  while (n >= 8) {
    // The register spans four bytes, so it enters only the first word.
    uint32_t lo = Load32(data) ^ crc;
    uint32_t hi = Load32(data + 4);
    // The first byte has seven more after it in this step and uses t[7]; the last has none and
    // uses t[0].
    crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    data += 8;
    n -= 8;
  }
  for (size_t i = 0; i < n; ++i) crc = (crc >> 8) ^ t[0][(crc ^ data[i]) & 0xFFu];
  return crc;
}

uint32_t Crc32(std::string_view bytes) {
  return Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ^
         0xFFFFFFFFu;
}

}  // namespace zub::platform

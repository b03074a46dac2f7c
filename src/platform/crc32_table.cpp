#include "platform/crc32_table.h"

#include <zlib.h>

#include <type_traits>

namespace zub::platform {

static_assert(std::is_same_v<z_crc_t, uint32_t>);

std::span<const uint32_t, 256> CrcTable() {
  return std::span<const uint32_t, 256>(get_crc_table(), 256);
}

// zlib takes and gives the finished value (the register inverted).
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t n) {
  return static_cast<uint32_t>(crc32_z(crc ^ 0xFFFFFFFFu, data, n)) ^ 0xFFFFFFFFu;
}

uint32_t Crc32(std::string_view bytes) {
  return Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ^
         0xFFFFFFFFu;
}

}  // namespace zub::platform

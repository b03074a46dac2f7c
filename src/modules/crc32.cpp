#include "modules/crc32.h"

// Not built yet.
namespace zub::modules {

uint32_t FileCrc32(platform::Machine&, std::string_view, int64_t, int64_t, uint32_t, int) {
  return 0;
}

}  // namespace zub::modules

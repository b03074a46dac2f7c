// CRC-32 (reflected, polynomial 0xEDB88320) of a stretch of a file. The CRC over
// bytes in memory is platform/crc32_table.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace zub::modules {

// start is 1-based; count -1 runs to the end of the file. With showProgress a bar
// is drawn after each 16384-byte block and Esc stops the work (result 0);
// without one the file is read in blocks of 1 MiB.
uint32_t FileCrc32(platform::Machine& m, std::string_view path, int64_t start, int64_t count,
                   uint32_t initial, int showProgress);

}  // namespace zub::modules

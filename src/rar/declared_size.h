// What an archive's headers say its files unpack to, read before anything is
// unpacked: the sizes a caller checks against its limits and the free space.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"

namespace zub::rar {

// The sum of the unpacked sizes the file headers declare for the files that
// `masks` select, as the extractor selects them; nothing when the file is
// missing or no archive the extractor reads.
std::optional<uint64_t> DeclaredUnpackedSize(const platform::DriveMap& drives,
                                             std::string_view archive,
                                             const std::vector<std::string>& masks);

}  // namespace zub::rar

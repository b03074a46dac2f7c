// The command line of the extractor: a command, switches anywhere, the archive
// (which may hold wildcards), member names or masks, and the destination.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_map.h"

namespace zub::rar {

struct ExtractorOptions {
  char command = 0;                   // 'e' without folders, 'x' with them
  std::string archive;                // DOS path, wildcards allowed in its last component
  std::vector<std::string> masks;     // none: every entry
  std::string destination;            // "" is the current directory
  bool overwrite = false;             // -o+ (without it or -u an existing file is kept)
  bool onlyNewer = false;             // -u: only files missing or older than the entry
  bool keepBroken = false;            // -kb
  std::string password;               // -p<password>
  std::optional<uint64_t> sizeBelow;  // -sl<size>: only files declaring fewer bytes
};

// Nothing, with a message that never repeats the password, on a bad line.
// The last name is the destination when it ends with "\" or "/", is empty, or
// names an existing directory.
std::optional<ExtractorOptions> ParseExtractorArguments(const platform::DriveMap& drives,
                                                        const std::vector<std::string>& args,
                                                        std::string& error);

}  // namespace zub::rar

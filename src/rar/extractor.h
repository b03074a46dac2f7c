// The extractor behind the DOS commands `unrar` and `unrar32`: RAR 1.5-4.x
// archives, stored entries (plain or AES-encrypted) read natively, compressed
// ones unpacked by a host tool; every CRC-32 checked; nothing written outside the
// destination. It prints a line per file and a summary, and never the password.
//
// Switches: -o+ -o- -u -kb -p<password> as unrar has them, -y -inul -- taken
// and ignored, -sl<size> only files that declare fewer than size bytes.
//
// Exit codes: 0 files extracted, 1 nothing (new) to extract, 2 or more failure
// (2 bad archive, refused name or no tool, 3 CRC error or wrong password,
// 5 write error, 7 bad command line).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"

namespace zub::rar {

constexpr int kExitExtracted = 0;
constexpr int kExitNothing = 1;
constexpr int kExitFatal = 2;
constexpr int kExitCrc = 3;
constexpr int kExitWrite = 5;
constexpr int kExitUsage = 7;

// One line of the report, without its line end (CP437).
using ExtractorPrint = std::function<void(std::string_view)>;

// args are the words after the program name: "e" or "x", switches, the archive,
// names, the destination. With an `entryIndexDirectory` (a DOS path), a single
// name without wildcards is found through the archive's entry index kept there
// (entry_index.h) instead of a walk through all its headers.
int RunExtractor(const platform::DriveMap& drives, const std::vector<std::string>& args,
                 const ExtractorPrint& print, const std::string& entryIndexDirectory = {});

}  // namespace zub::rar

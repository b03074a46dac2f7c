// Names of module files as the database uses them. Names read from a module (the
// platform list names each platform's index module) are outside input: only a
// bare file name is accepted, so no such name can lead out of the search
// directories or place the index cache outside WorkDir.
#pragma once

#include <string>
#include <string_view>

#include "location/file_location.h"
#include "state/cycle.h"

namespace zub::database {

using location::IsBareFileName;

// The last path component of `path` (after the last "\", "/" or ":").
std::string BareFileName(std::string_view path);

// The index cache's file name: the index module's bare name with its last three
// characters replaced by "tmp" ("index.zbm" gives "index.tmp").
std::string CacheFileName(std::string_view indexModuleName);

// Where the cache of c's index module lies: the shared work directory (WorkDir
// when the cycle names none) and CacheFileName.
std::string IndexCachePath(const state::Cycle& c);

}  // namespace zub::database

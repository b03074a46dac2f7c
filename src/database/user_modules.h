// User modules: "user*.zbm" and "zub98dos.zbm" in the current directory and the
// search directories, each adding the entries of its own "index" member to the
// game list of the platform named by its "[System]" member ("PC" without one).
#pragma once

#include <string>
#include <vector>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// ModuleList and the status byte (100 + k) have room for this many user modules;
// further candidates are left out.
constexpr int kMaxUserModules = 101;

// Count mode (entryCount < 0): entryCount becomes the number of the platform's user
// modules minus one. Copy mode: their entries are appended to the cache from
// record entryCount on, and entryCount becomes the new total. Both modes fill
// ModuleList and add platforms that user modules name to PlatformTable. Notes for
// the screen (modules left out, modules without entries) go to `notes` in copy
// mode when it is given.
void ScanUserModules(platform::Machine& m, state::Cycle& c, int& entryCount,
                     std::vector<std::string>* notes = nullptr);

// The two halves of the copy mode, for a caller that needs ModuleList before
// the entries are copied: FindUserModules fills ModuleList (and PlatformTable)
// and gives the number of candidates left out; CopyUserModuleEntries appends
// the entries of ModuleList's modules as the copy mode does.
int FindUserModules(platform::Machine& m, state::Cycle& c);
void CopyUserModuleEntries(platform::Machine& m, state::Cycle& c, int leftOut, int& entryCount,
                           std::vector<std::string>* notes);

// The user modules of one platform, in the order FindUserModules takes them.
struct PlatformUserModules {
  std::string platform;  // the key as the first of its modules names it
  std::vector<std::string> modules;
};

// The user modules of every platform, each platform's as FindUserModules would
// fill ModuleList for it (at most kMaxUserModules); adds the platforms they name
// to PlatformTable as FindUserModules does.
std::vector<PlatformUserModules> FindUserModulesOfEveryPlatform(platform::Machine& m,
                                                                state::Cycle& c);

}  // namespace zub::database

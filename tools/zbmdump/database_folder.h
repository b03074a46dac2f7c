// A database folder as zbmdump's exports read it: the folder checked and made
// the current directory, where the program finds the platform list, and the
// module files its names find in it.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

namespace zub::zbmdump {

// Runs `work` on the absolute path of host folder `database` with that folder
// as the current directory, the one before restored afterwards. Returns
// `work`'s result, or 1 with the reason on `err`, before anything is done,
// when `database` is no folder or has no platform list (systems.zbm).
int InDatabaseFolder(const std::string& database, std::ostream& err,
                     const std::function<int(const std::filesystem::path& db)>& work);

// The module file `name` names in `folder` (".ZBM" added when it has no "."),
// in any letter case; "" when there is none. Only a file of the folder is
// ever found, whatever the name holds.
std::string ModuleInFolder(const std::filesystem::path& folder, std::string name);

}  // namespace zub::zbmdump

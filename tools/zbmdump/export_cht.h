// zbmdump --export-cht: every platform of a database as a system folder of cheat
// files (*.cht), one per game, that the import reads back to the same games and
// cheats.
#pragma once

#include <ostream>
#include <string>

namespace zub::zbmdump {

// Writes the cheat files of the database in host folder `database` below host
// folder `outDir` (created when missing). The summary goes to `out`, problems to
// `err`. Returns 0 when every file was written, 1 when the database has no
// platform list or a file could not be written.
int ExportCheatFiles(const std::string& database, const std::string& outDir, std::ostream& out,
                     std::ostream& err);

}  // namespace zub::zbmdump

// Importing a cheat collection: a folder of system folders of *.cht files becomes
// a whole database the program starts on: the platform list (one platform per
// system folder, with the collection's credits), one index module per platform
// (one game per file, one text cheat per cheat), the news, support and patch-list
// modules of the import, the resource module and, when none is there, a settings
// file that starts on the first platform. Files are read one at a time per worker;
// the platforms are converted one after another, each one's module completed
// and synced while the next one's files are read.
#pragma once

#include <iosfwd>
#include <string>

namespace zub::writer {

struct ChtImportRequest {
  std::string source;     // host folder holding the system folders
  std::string outDir;     // host folder of the database (created when missing)
  std::string system;     // "" all; else one system folder (its name or its key)
  bool update = false;    // rewrite only the platforms whose files changed
  int jobs = 0;           // worker threads; 0: one per core
  std::string resources;  // a resource module (zub98dos.zbm) to copy, "" none
  bool quiet = false;     // only problems (on err): no line per platform, no summary
};

// Problems go to `err` as "file:line: warning: ..." and the import goes on.
// Returns 0 when the database was written, 1 for a source that cannot be
// imported at all, 2 when files could not be written.
int RunChtImport(const ChtImportRequest& request, std::ostream& out, std::ostream& err);

}  // namespace zub::writer

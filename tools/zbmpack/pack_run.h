// One run of the packer: read the sources, pack them, and write the files only
// when everything is sound, so that a mistake never leaves half a database.
#pragma once

#include <iosfwd>
#include <string>

#include "rar/entry_cipher.h"

namespace zub::zbmpack {

struct PackRequest {
  std::string source;  // the tree's root, or with oneModule the module folder
  bool oneModule = false;
  std::string outDir;     // module files
  std::string updateDir;  // update archives ("" : outDir)
  std::string fontPath;   // overrides a resource module's "font" ("" : none)
  // With oneModule: the platform list (systems.txt or systems.zbm) a user module's
  // platform is checked against ("" : only its form is checked).
  std::string systemsPath;
  bool quiet = false;
  // The cipher of the text cheats in the archive parts: Aes, Rar20 or Rar15.
  rar::CipherKind cipher = rar::CipherKind::Aes;
  // Removes module files (*.zbm) from outDir and update archives (*.zbu) from the
  // update folder that this run did not write, so a renamed module leaves no
  // stale copy behind.
  bool clean = false;
};

// Returns the exit status: 0 done, 1 mistakes in the source (all listed on err),
// 2 files that could not be written.
int RunPack(const PackRequest& request, std::ostream& out, std::ostream& err);

}  // namespace zub::zbmpack

// The general texts of an imported database, so that every toolbar key has
// something to show: the credits F9 shows (where the cheats come from, their
// licence and authors), the news menu (F4) with the import's summary, the
// support menu (F3) on using the database and how its codes are written, and the
// patch list (F8) of its modules.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "writer/cht_manifest.h"
#include "writer/module_packer.h"

namespace zub::writer {

// What the collection says of itself in the files beside its system folders
// (or, without any, in those of the repository it lies in): a web address from
// its README (else the repository's "origin"), the first line of its LICENSE or
// COPYING file, the names in its AUTHORS, CREDITS or CONTRIBUTORS file. CP437;
// a user name and password in an address are left out.
struct ChtCollectionInfo {
  std::string name;     // the source folder's name
  std::string address;  // "" when no README gives one
  std::string licence;  // CC BY-SA when no licence file says otherwise
  std::vector<std::string> authors;
};

ChtCollectionInfo ReadChtCollectionInfo(const std::filesystem::path& source);

// The lines of the credits, at most 66 characters each.
std::vector<std::string> ChtCreditsLines(const ChtCollectionInfo& info);

// news.zbm, support.zbm and patchlst.zbm of a database of `platforms`, dated
// `day` ("YYYY-MM-DD").
std::vector<BuiltFile> ChtGeneralTextModules(const std::vector<ChtManifestEntry>& platforms,
                                             const ChtCollectionInfo& info, const std::string& day);

}  // namespace zub::writer

// The record an import keeps in the database folder ("chtimport.lst"): one line
// per platform of the list with its system folder, key, display names, module,
// the fingerprint of its files and what it holds. Later imports of one system or
// updates take the other platforms and the unchanged ones from it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "database/cht_export.h"
#include "writer/cht_module.h"
#include "writer/cht_systems.h"

namespace zub::writer {

struct ChtManifestEntry {
  ChtPlatform platform;
  std::string fingerprint;
  ChtStats stats;
};

// The program reads the system folders from it too (database/cht_export.h).
inline constexpr const char* kChtManifestName = database::kChtImportRecordName;

// The entries of the record; lines that are damaged, or that name a key or a
// module this import would not give, are left out.
std::vector<ChtManifestEntry> ReadChtManifest(const std::filesystem::path& p);

std::string ChtManifestText(const std::vector<ChtManifestEntry>& entries);

const ChtManifestEntry* FindChtManifestEntry(const std::vector<ChtManifestEntry>& entries,
                                             const std::string& folder);

}  // namespace zub::writer

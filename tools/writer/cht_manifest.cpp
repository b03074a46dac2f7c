/*
 * Stores the import's record as text, one line per platform with tabs between ten fields, and
 * reads it back. The write order of ChtManifestText and the field positions in ReadChtManifest
 * must stay in step. Reading trusts no line: each key is sent through ChtPlatformFor again, and a
 * line that fails a check is dropped alone.
 */
#include "writer/cht_manifest.h"

#include <fstream>
#include <set>

namespace zub::writer {
namespace {

// N tabs give N + 1 fields, empty ones included: "a", tab, tab, "b" gives three.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

std::vector<ChtManifestEntry> ReadChtManifest(const std::filesystem::path& p) {
  std::vector<ChtManifestEntry> entries;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = SplitTabs(line);
    if (f.size() != 10) continue;
    ChtManifestEntry e;
    e.platform = {f[0], f[1], f[2], f[3], f[4]};
    // Only names this import gives: a changed record never names another file.
    std::set<std::string> none;
    // A valid key used as a folder name maps to itself: "SNES" stays, while "INDEX" comes back as
    // "XINDEX" and drops the line.
    const ChtPlatform fresh = ChtPlatformFor(f[1], none);
    if (fresh.key != f[1] || fresh.module != f[4]) continue;
    e.fingerprint = f[5];
    try {
      e.stats = {std::stoi(f[6]), std::stoi(f[7]), std::stoi(f[8]), std::stoi(f[9])};
    } catch (const std::exception&) {
      continue;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string ChtManifestText(const std::vector<ChtManifestEntry>& entries) {
  std::string text;
  for (const ChtManifestEntry& e : entries) {
    const ChtPlatform& p = e.platform;
    for (const std::string& field :
         {p.folder, p.key, p.german, p.english, p.module, e.fingerprint}) {
      text += field + "\t";
    }
    text += std::to_string(e.stats.files) + "\t" + std::to_string(e.stats.games) + "\t" +
            std::to_string(e.stats.entries) + "\t" + std::to_string(e.stats.cheats) + "\n";
  }
  return text;
}

// The result points into `entries`, so it holds only while that vector is unchanged.
const ChtManifestEntry* FindChtManifestEntry(const std::vector<ChtManifestEntry>& entries,
                                             const std::string& folder) {
  for (const ChtManifestEntry& e : entries) {
    if (e.platform.folder == folder) return &e;
  }
  return nullptr;
}

}  // namespace zub::writer

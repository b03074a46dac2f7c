/*
 * Keeps the import's record as text, one line per platform with ten fields between tabs.
 * ChtManifestText and ReadChtManifest must agree on the number and order of the fields, since
 * reading goes by position. A line that does not fit is dropped, and its platform then counts as
 * new.
 */
#include "writer/cht_manifest.h"

#include <fstream>
#include <set>

#include "platform/ascii_text.h"

namespace zub::writer {
std::vector<ChtManifestEntry> ReadChtManifest(const std::filesystem::path& p) {
  std::vector<ChtManifestEntry> entries;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    for (std::string_view field : platform::SplitFields(line, '\t')) f.emplace_back(field);
    if (f.size() != 10) continue;
    ChtManifestEntry e;
    e.platform = {f[0], f[1], f[2], f[3], f[4]};
    // Only names this import gives: a changed record never names another file.
    std::set<std::string> none;
    const ChtPlatform fresh = ChtPlatformFor(f[1], none);
    // The recorded key goes through the naming again, with no key taken, and has to give itself
    // and the recorded module.
    if (fresh.key != f[1] || fresh.module != f[4]) continue;
    e.fingerprint = f[5];
    // std::stoi throws on a field without digits or out of range; the line is dropped and reading
    // goes on.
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

const ChtManifestEntry* FindChtManifestEntry(const std::vector<ChtManifestEntry>& entries,
                                             const std::string& folder) {
  // The pointer is into `entries` and lasts while that vector is unchanged; null means the folder
  // is not listed.
  for (const ChtManifestEntry& e : entries) {
    if (e.platform.folder == folder) return &e;
  }
  return nullptr;
}

}  // namespace zub::writer

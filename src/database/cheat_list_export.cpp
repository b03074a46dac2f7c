#include "database/cheat_list_export.h"

#include "console/message_box.h"
#include "console/resource_texts.h"
#include "database/cheat_list.h"
#include "database/cht_export.h"
#include "location/file_location.h"
#include "modules/cheat_text_bytes.h"
#include "platform/ascii_text.h"
#include "platform/atomic_replace.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

// The import's record of the database, "" when it has none.
std::string ImportRecord(platform::Machine& m, state::Cycle& c) {
  const std::string path = location::LocateFile(m, c, kChtImportRecordName);
  if (path.empty()) return {};
  return platform::ReadWholeFile(m.drives, path).value_or("");
}

std::string ModuleStem(const std::string& name) {
  std::string stem = platform::LowerAZ(platform::TrimBlanks(name));
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".zbm") == 0)
    stem.resize(stem.size() - 4);
  return stem;
}

// Every folder of `folder` (ending in a backslash) made, the ones there kept.
void MakeFolders(platform::Machine& m, const std::string& folder) {
  for (size_t at = folder.find('\\'); at != std::string::npos; at = folder.find('\\', at + 1)) {
    if (at > 0 && folder[at - 1] != ':') {
      static_cast<void>(platform::MakeDirectory(m.drives, folder.substr(0, at)));
    }
  }
}

std::string FoundText(const ChtExport& found, bool imported, bool german) {
  const std::string cheats = std::to_string(found.cheats.size());
  if (imported) return cheats + (german ? " Cheats" : " cheats");
  const std::string none = std::to_string(found.textsWithoutCodes);
  return german ? cheats + " Codes gefunden, " + none + " Texte ohne Code"
                : cheats + " codes found, " + none + " texts without a code";
}

// The cache entries of the game of `entry`: every part of a game the import
// split ("Name (1/3)" to "Name (3/3)", next to each other in the sorted list),
// else the entry alone. `game` gets the game's name.
std::vector<int> GameEntries(state::Cycle& c, int entry, std::string& game) {
  game = state::EntryName(c, entry);
  const GamePart part = SplitGamePart(game);
  const int first = entry - (part.part - 1);
  if (part.parts == 1 || first < 0 || first + part.parts - 1 > c.LastEntry) return {entry};
  std::vector<int> entries;
  for (int k = 0; k < part.parts; ++k) {
    const GamePart other = SplitGamePart(state::EntryName(c, first + k));
    if (other.game != part.game || other.part != k + 1 || other.parts != part.parts) {
      return {entry};
    }
    entries.push_back(first + k);
  }
  game = part.game;
  return entries;
}

// The folder the cheat files of the current platform go to, with its final
// backslash; `system` is the folder the import gave the platform ("" for none).
std::string ChtFolder(const state::Cycle& c, const std::string& system) {
  std::string folder = c.ChtDir.empty() ? location::WithBackslash(c.OutDir) + "CHT"
                                        : location::WithBackslash(c.ChtDir);
  folder = location::WithBackslash(folder);
  if (!system.empty()) folder += platform::Utf8ToCp437(system) + "\\";
  return folder;
}

}  // namespace

void ExportCheatFile(platform::Machine& m, state::Cycle& c, int entry) {
  const bool german = c.SLang == "G";
  const std::string system = ImportedSystemFolder(ImportRecord(m, c), c.Platform);
  const bool importedDatabase = !system.empty();
  std::string entryName;
  const std::vector<int> entries = GameEntries(c, entry, entryName);
  ChtExport found;
  for (int e : entries) {
    state::EntryName(c, e);
    const int count = ReadEntryCheats(m, c);
    for (int k = 0; k < count; ++k) {
      const state::CheatRow& row = c.CheatTable[static_cast<size_t>(k)];
      if (!IsExportedTextCheat(row)) continue;
      // The import's own texts are those of the index module; a user module's
      // cheats are read for device codes like any text.
      const bool imported =
          importedDatabase && ModuleStem(row.module) == ModuleStem(c.IndexModuleName);
      if (auto text = modules::CheatTextBytes(m, c, row)) {
        AddTextCheat(found, row, *text, imported, c.Platform);
      } else {
        ++found.texts;
        ++found.textsWithoutCodes;
      }
    }
  }
  if (found.cheats.empty()) {
    console::ShowNotice(
        m, c, state::color::kAlert, "ZUB98-DOS",
        std::string("\r") +
            (german ? "Keine Cheats zum Schreiben gefunden." : "No cheats found to write.") + "\r" +
            FoundText(found, false, german) + "\r");
    return;
  }
  const std::string folder = ChtFolder(c, system);
  MakeFolders(m, folder);
  const std::string target = folder + modules::ChtSafeFileStem(entryName) + ".cht";
  std::string reason;
  if (!platform::ReplaceFileContents(m.drives, target, modules::ChtFileText(found.cheats),
                                     "cheatfile.tmp", c.WorkDir, &reason)) {
    console::ShowNotice(m, c, state::color::kAlert, "ZUB98-DOS",
                        std::string("\r") +
                            (german ? "Die Cheat-Datei konnte nicht geschrieben werden:"
                                    : "The cheat file could not be written:") +
                            "\r" + target + "\r" + reason + "\r");
    return;
  }
  console::ShowNotice(m, c, state::color::kDialog, "ZUB98-DOS",
                      std::string("\r") +
                          (german ? "Cheats geschrieben in: " : "Cheats written to: ") + "\r" +
                          target + "\r" + FoundText(found, importedDatabase, german) + "\r");
}

}  // namespace zub::database

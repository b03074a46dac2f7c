// A game's cheats as a cheat file (*.cht): the text cheats of a database made by
// the import give their cheats back exactly; the database's own text cheats give
// only the lines that are codes of the platform's cheat devices.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "modules/cht_cheat.h"
#include "state/cheat_row.h"

namespace zub::database {

// The record of an import in the database folder, one line per platform: system
// folder, key, then fields of the import's own, separated by tabs.
inline constexpr const char* kChtImportRecordName = "chtimport.lst";

// The system folder the import record gives to platform `key` (any case); ""
// when it names none or the name is no plain folder name.
std::string ImportedSystemFolder(std::string_view record, std::string_view key);

// Entry names of a game split into parts end in " (k/n)": the whole game's name,
// with the part (from 1) and the number of parts; 1 of 1 for any other name.
struct GamePart {
  std::string game;
  int part = 1, parts = 1;
};
GamePart SplitGamePart(const std::string& entryName);

struct ChtExport {
  std::vector<modules::ChtCheat> cheats;
  int texts = 0;              // text cheats read
  int textsWithoutCodes = 0;  // of them, those that gave no cheat
};

// Adds the text cheat of `row` whose text (CP437, CR LF lines) is `text`.
// `imported`: the database was made by the import, so the text is a cheat's
// ChtCheatText; otherwise only device codes of platform `platformKey` count.
void AddTextCheat(ChtExport& out, const state::CheatRow& row, std::string_view text, bool imported,
                  std::string_view platformKey);

// Whether `row` is a cheat whose text AddTextCheat reads.
bool IsExportedTextCheat(const state::CheatRow& row);

}  // namespace zub::database

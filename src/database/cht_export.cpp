/*
 * Gathers the cheats of a game's text cheats into one ChtExport, which the caller passes to
 * AddTextCheat row by row, with IsExportedTextCheat telling which rows qualify. The other
 * functions read back what an import left: a platform's folder from its record, and a game's name
 * and part from an entry name.
 */
#include "database/cht_export.h"

#include <charconv>

#include "modules/cheat_code_lines.h"
#include "modules/open_cheat.h"
#include "platform/ascii_text.h"

namespace zub::database {
namespace {

// Refuses separators, a leading dot and any name ChtSafeFileStem would alter, so a record line
// cannot lead to another folder.
bool PlainFolderName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name[0] != '.' &&
         name.find_first_of("/\\") == std::string_view::npos &&
         modules::ChtSafeFileStem(name) == name;
}

// The whole text must be a number from 1 up: "03" gives 3, while "", "0", "3x" and an overflowing
// value give nothing.
std::optional<int> Number(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

}  // namespace

std::string ImportedSystemFolder(std::string_view record, std::string_view key) {
  const std::string wanted = platform::UpperAZ(key);
  size_t start = 0;
  while (start < record.size()) {
    // A last line without a line feed ends at the record's size, and start then passes it, ending
    // the loop.
    size_t end = std::min(record.find('\n', start), record.size());
    const std::vector<std::string_view> f =
        platform::SplitFields(record.substr(start, end - start), '\t');
    start = end + 1;
    if (f.size() >= 2 && platform::UpperAZ(f[1]) == wanted && PlainFolderName(f[0])) {
      return std::string(f[0]);
    }
  }
  return {};
}

GamePart SplitGamePart(const std::string& entryName) {
  GamePart whole{entryName, 1, 1};
  if (entryName.size() < 6 || entryName.back() != ')') return whole;
  const size_t open = entryName.rfind(" (");
  const size_t slash = entryName.rfind('/');
  if (open == std::string::npos || slash == std::string::npos || slash < open) return whole;
  const std::string_view s(entryName);
  // "Game (03/12)" has open 4 and slash 8, so two characters are read on each side: part 3 of 12.
  // "Game (3/12)" fails the width check below and stays whole.
  auto part = Number(s.substr(open + 2, slash - open - 2));
  auto parts = Number(s.substr(slash + 1, s.size() - slash - 2));
  // The import writes k with leading zeros to the width of n.
  if (!part || !parts || *part > *parts || slash - open - 2 != s.size() - slash - 2) return whole;
  return {entryName.substr(0, open), *part, *parts};
}

bool IsExportedTextCheat(const state::CheatRow& row) {
  const int type = modules::CheatTypeNumber(row.type);
  return type == modules::kTextCheat || type == modules::kNoteCheat;
}

void AddTextCheat(ChtExport& out, const state::CheatRow& row, std::string_view text, bool imported,
                  std::string_view platformKey) {
  ++out.texts;
  const std::string& title = row.titleEnglish.empty() ? row.titleGerman : row.titleEnglish;
  std::vector<modules::ChtCheat> found;
  if (imported) {
    modules::ChtCheat cheat = modules::ChtCheatFromText(text, !row.descriptionEnglish.empty());
    if (!cheat.codes.empty() || !cheat.memory.empty() || !cheat.description.empty()) {
      found.push_back(std::move(cheat));
    }
  } else {
    found = modules::DeviceCodesInText(text, platformKey, title);
  }
  if (found.empty()) ++out.textsWithoutCodes;
  for (modules::ChtCheat& cheat : found) {
    // Numbering runs on across rows, so each index equals the cheat's place in out.cheats.
    cheat.index = static_cast<long>(out.cheats.size());
    out.cheats.push_back(std::move(cheat));
  }
}

}  // namespace zub::database

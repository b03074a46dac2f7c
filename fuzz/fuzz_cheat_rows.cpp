// Any bytes as the fields of a game's cheats (nine per cheat, separated by LF)
// and as the entry name of the list's frame. The first byte picks the Language
// and SLang settings and the entry's language. Every row must be the 62-character
// title and description, the bar, and the module name; at most 101 rows, in a
// wanted language; both frame lines stay 78 characters.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/cheat_list.h"
#include "fuzz_files.h"
#include "state/cycle.h"

namespace {

using namespace zub;

const char* const kLanguages[] = {"E", "G", "B", "M"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  std::string_view rest = fuzz::Bytes(data + 1, size - 1);
  state::Cycle c;
  c.Language = kLanguages[choice & 3];
  c.SLang = (choice & 4) ? "G" : "E";
  const int languageMode = 1 + ((choice >> 3) & 3);

  size_t field = 0;
  int cheat = 0;
  std::string name;
  for (size_t at = 0; at <= rest.size() && cheat < static_cast<int>(c.CheatTable.size());) {
    size_t end = std::min(rest.find('\n', at), rest.size());
    std::string text(rest.substr(at, end - at));
    if (cheat == 0 && field == 0) name = text;
    c.CheatTable[static_cast<size_t>(cheat)].Line(field) = text;
    if (++field == state::CheatRow::kLines) field = 0, ++cheat;
    at = end + 1;
  }
  const int count = cheat + (field > 0 ? 1 : 0) + (choice >> 6);
  auto rows = database::BuildCheatRows(c, count, languageMode);
  if (rows.size() > static_cast<size_t>(database::kMaxCheatRows)) std::abort();
  for (const auto& row : rows) {
    const std::string& module = row.fields.module;
    if (row.line.size() != 62 + 2 + module.size() || row.line.compare(62, 2, "\xB3 ") != 0 ||
        row.line.compare(64, std::string::npos, module) != 0) {
      std::abort();
    }
    const std::string& letter = row.fields.language;
    if (c.Language != "B" && letter != "B" && letter != "M" && letter != c.Language) {
      std::abort();
    }
  }
  if (database::CheatListTopLine(name).size() != 78) std::abort();
  if (database::CheatListBottomLine(name).size() != 78) std::abort();
  return 0;
}

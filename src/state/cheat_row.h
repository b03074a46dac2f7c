// CheatRow: one cheat of a game's cheat list, the nine text lines a module file
// holds for it, in that order.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace zub::state {

// The type (line 4) is a number: 1 and 5 text, 2 binary files, 3 HTML files, 4
// hyperlink, 6 scrolling text. Of the language (line 6) only the first letter
// counts: E, G, B (both) or M (one cheat in both languages). A number above 0
// in line 5 marks an updated cheat, which the totals count.
struct CheatRow {
  std::string module;              // 0: the module of its data; ".ZBM" may be left off
  std::string dataName;            // 1: member, archive folder or hyperlink, by type
  std::string titleGerman;         // 2
  std::string titleEnglish;        // 3
  std::string type;                // 4
  std::string updated;             // 5
  std::string language;            // 6
  std::string descriptionGerman;   // 7
  std::string descriptionEnglish;  // 8

  static constexpr size_t kLines = 9;

  // Line k (0 to 8) in the module file's order, for readers and writers of the
  // nine lines.
  std::string& Line(size_t k);
  const std::string& Line(size_t k) const;

  // The title and description in English, or else in German.
  std::string& Title(bool english) { return english ? titleEnglish : titleGerman; }
  std::string& Description(bool english) {
    return english ? descriptionEnglish : descriptionGerman;
  }

  bool operator==(const CheatRow&) const = default;
};

inline constexpr std::array<std::string CheatRow::*, CheatRow::kLines> kCheatRowLines = {
    &CheatRow::module,
    &CheatRow::dataName,
    &CheatRow::titleGerman,
    &CheatRow::titleEnglish,
    &CheatRow::type,
    &CheatRow::updated,
    &CheatRow::language,
    &CheatRow::descriptionGerman,
    &CheatRow::descriptionEnglish};

inline std::string& CheatRow::Line(size_t k) { return this->*kCheatRowLines.at(k); }
inline const std::string& CheatRow::Line(size_t k) const { return this->*kCheatRowLines.at(k); }

}  // namespace zub::state

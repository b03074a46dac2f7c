// The rows of a game's cheat list: one per cheat, two for a cheat that holds
// both languages when both are wanted, none for a cheat in an unwanted language.
#include <algorithm>

#include "console/box.h"
#include "console/resource_texts.h"
#include "database/cheat_list.h"
#include "modules/open_cheat.h"

namespace zub::database {
namespace {

const std::string kSeparator = "\xB3 ";

// The columns of the rows on a screen of `screenColumns`: at 80 the title takes
// 15 and the line up to the module name 62. A wider screen gives half of what it
// has more to the titles, up to 40 columns of them, and the rest to the
// descriptions; the module column keeps its width.
struct RowLayout {
  int title = 15;
  int line = 62;
  int frame = 78;  // the frame line between the box's corners
};

constexpr int kMaxTitleWidth = 40;

RowLayout LayoutFor(int screenColumns) {
  RowLayout layout;
  const int wider = std::clamp(screenColumns, platform::kStandardColumns, platform::kMaxColumns) -
                    platform::kStandardColumns;
  const int titleWider = std::min(wider / 2, kMaxTitleWidth - layout.title);
  layout.title += titleWider;
  layout.line += wider;
  layout.frame += wider;
  return layout;
}

std::string TypePrefix(state::Cycle& c, const std::string& type) {
  switch (modules::CheatTypeNumber(type)) {
    case modules::kBinaryCheat: return console::ResourceText(c, 30, "BIN: ");
    case modules::kHtmlCheat: return console::ResourceText(c, 31, "HTM: ");
    case modules::kHyperlinkCheat: return console::ResourceText(c, 32, "URL: ");
    default: return "";
  }
}

// Title column, separator and description, 62 characters at 80 columns: a
// description too long for the row ends in "... " at the same column in every row.
std::string WithDescription(const RowLayout& layout, const std::string& title,
                            const std::string& description) {
  std::string line = console::PadOrCut(title, layout.title) + kSeparator + description;
  if (static_cast<int>(line.size()) > layout.line - 1)
    return line.substr(0, static_cast<size_t>(layout.line - 4)) + "... ";
  return console::PadOrCut(line, layout.line);
}

// The frame line with "┤ text ├" over its middle; the text has as many frame
// characters on its left as half the frame (39 at 80 columns) minus half its
// length, a half to the even side.
std::string FramedText(std::string frame, const std::string& text) {
  const int width = static_cast<int>(frame.size());
  std::string inset = "\xB4 " + text + " \xC3";
  inset.resize(std::min(inset.size(), frame.size()));
  const int length = static_cast<int>(inset.size());
  int half = length / 2;
  if (length % 2 == 1 && half % 2 == 1) ++half;
  const size_t left = static_cast<size_t>(std::clamp(width / 2 - half, 0, width - length));
  frame.replace(left, inset.size(), inset);
  return frame;
}

// "─" runs with the joints above or below the two "│" of the rows: one past
// the row's leading blank and title, and one past the line.
std::string FrameLine(const RowLayout& layout, char joint) {
  auto run = [](int n) { return std::string(static_cast<size_t>(n), '\xC4'); };
  const int first = layout.title + 1, second = layout.line - layout.title - 1;
  return run(first) + joint + run(second) + joint + run(layout.frame - first - second - 2);
}

struct Mark {
  std::string first, second;  // texts appended to the first and second line
  std::string letterFirst, letterSecond;
};

// The language mark and row letter: the cheat's own letter when both languages
// are wanted, else the entry's only language, else E and G for a two-row cheat.
Mark LanguageMark(const state::Cycle& c, const std::string& letter, bool twoRow, int languageMode) {
  const bool both = c.Language == "B";
  if (both && (letter == "E" || letter == "G")) return {" (" + letter + ")", "", letter, ""};
  if (languageMode == 1 || languageMode == 2) {
    const std::string only = languageMode == 1 ? "G" : "E";
    return {" (" + only + ")", " (" + only + ")", only, only};
  }
  if (twoRow) return {" (E)", " (G)", "E", "G"};
  // A "B" cheat opens in the interface language, not in "both", which would show
  // neither of its two sections.
  if (both && letter == "B") return {"", "", "B", ""};
  return {};
}

}  // namespace

std::string CheatListTopLine(const std::string& entryName, int screenColumns) {
  return FramedText(FrameLine(LayoutFor(screenColumns), '\xC2'), entryName);
}

std::string CheatListBottomLine(const std::string& footerText, int screenColumns) {
  return FramedText(FrameLine(LayoutFor(screenColumns), '\xC1'), footerText);
}

std::vector<CheatListRow> BuildCheatRows(state::Cycle& c, int count, int languageMode,
                                         const std::vector<int>& marked, int screenColumns) {
  const size_t cheats =
      static_cast<size_t>(std::clamp(count, 0, static_cast<int>(c.CheatTable.size())));
  return BuildCheatRows(c, std::span(c.CheatTable).first(cheats), languageMode, marked,
                        screenColumns);
}

std::vector<CheatListRow> BuildCheatRows(state::Cycle& c, std::span<const state::CheatRow> cheats,
                                         int languageMode, const std::vector<int>& marked,
                                         int screenColumns) {
  const RowLayout layout = LayoutFor(screenColumns);
  std::vector<CheatListRow> rows;
  const bool english = c.SLang != "G";  // the interface language
  for (int k = 0;
       k < static_cast<int>(cheats.size()) && static_cast<int>(rows.size()) < kMaxCheatRows; ++k) {
    state::CheatRow f = cheats[static_cast<size_t>(k)];
    f.language = f.language.substr(0, 1);
    bool twoRow = false;
    if (f.language == "M") {
      if (c.Language == "B") {
        twoRow = true;
      } else {
        f.language = c.Language;
      }
    }
    f.module = modules::CheatModuleFile(std::move(f.module));
    const bool hit = std::find(marked.begin(), marked.end(), k) != marked.end();
    const std::string prefix = TypePrefix(c, f.type) + (hit ? "*" : "");
    if (!twoRow && f.Title(english).empty()) f.Title(english) = f.Title(!english);
    std::string first = prefix + (twoRow ? f.titleEnglish : f.Title(english));
    std::string second = prefix + f.titleGerman;
    const Mark mark = LanguageMark(c, f.language, twoRow, languageMode);
    if (f.descriptionGerman.empty()) f.descriptionGerman = f.descriptionEnglish;
    if (f.descriptionEnglish.empty()) f.descriptionEnglish = f.descriptionGerman;
    const std::string tail = kSeparator + f.module;
    const size_t start = rows.size();
    const std::string description = twoRow ? f.descriptionEnglish : f.Description(english);
    rows.push_back(
        {WithDescription(layout, first + mark.first, description) + tail, f, mark.letterFirst, k});
    if (twoRow && static_cast<int>(rows.size()) < kMaxCheatRows) {
      rows.push_back({WithDescription(layout, second + mark.second, f.descriptionGerman) + tail, f,
                      mark.letterSecond, k});
    }
    if (c.Language != "B" && f.language != "B" && f.language != "M" && f.language != c.Language)
      rows.resize(start);
  }
  return rows;
}

}  // namespace zub::database

// Opening one chosen cheat: a text shown in the viewer or as a scrolling text,
// the files of a binary or HTML cheat listed and extracted into the output
// directory, or a hyperlink shown (never followed). Failures are shown in error
// boxes; nothing is returned.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

// Cheat types as the type field gives them.
enum CheatType {
  kTextCheat = 1,
  kBinaryCheat = 2,
  kHtmlCheat = 3,
  kHyperlinkCheat = 4,
  kNoteCheat = 5,
  kScrollingCheat = 6,
};

// The type field read as a number: the whole number it starts with (blanks
// before it skipped), 0 when it starts with none.
int CheatTypeNumber(std::string_view typeText);

// The module file a cheat's first line names: ".ZBM" is appended to a name
// without a "."; an empty name stays empty.
std::string CheatModuleFile(std::string name);

// moduleFile: the module's name (".ZBM" is appended when it has no "."); dataName:
// the member (empty: the whole module file is the text), the archive folder or
// the hyperlink; title and description in the interface language; language: the
// cheat's letter ("B" becomes the SLang letter, "" the Language letter before a
// text is copied). The caller keeps the changed moduleFile, dataName (lower case
// after a member lookup) and language. game is the name of the game the cheat
// belongs to, nothing for none (the text then has no heading).
void OpenCheat(platform::Machine& m, state::Cycle& c, std::string& moduleFile,
               std::string& dataName, const std::string& type, const std::string& title,
               const std::string& description, std::string& language,
               const std::optional<std::string>& game);

}  // namespace zub::modules

/*
 * Takes one chosen cheat from its raw fields to the box, viewer or extraction that handles it.
 * OpenCheat first completes the language and module name, turns the type field into a number and
 * locates the module, then dispatches on that number; text and folder cheats continue in functions
 * defined elsewhere, while hyperlinks are shown from here. The name checks come before any lookup
 * or extraction, because the names come from cheat lists and later end up in command lines. Each
 * failure ends in an error box built on ShowError, so callers get no status back.
 */
#include "modules/open_cheat.h"

#include <algorithm>

#include "console/message_box.h"
#include "console/resource_texts.h"
#include "location/file_location.h"
#include "location/long_names.h"
#include "modules/open_cheat_parts.h"
#include "platform/ascii_text.h"

namespace zub::modules {
namespace open_cheat {
namespace {

constexpr char kLineBreak = '\r';

// An error box in the colours of the error slot, which are written back.
void ShowError(platform::Machine& m, state::Cycle& c, std::string text, std::string title,
               int width) {
  // A reference, not a copy: the assignment after the box changes the colour table itself, so
  // later error boxes start from the colours this one ended with.
  state::ColorSlot& slot = c.ColorTable[state::color::kAlert];
  console::MessageBoxArgs box{.text = std::move(text),
                              .foreground = slot.fg,
                              .background = slot.bg,
                              .style = 1,
                              .width = width,
                              .mode = console::MessageBoxMode::OneKey,
                              .title = std::move(title),
                              .footer = console::ResourceText(c, 1, "Press any key to continue")};
  console::MessageBox(m, c, box);
  slot = {box.foreground, box.background};
}

// Heads the boxes for cheat data that does not fit, a name not found in its module or a type with
// no handler; ErrorTitle heads a missing module, a missing text and a full disk.
std::string BugTitle(state::Cycle& c) {
  return console::ResourceText(c, 119, "*** BUG IN ZBM ***");
}
std::string ErrorTitle(state::Cycle& c) { return console::ResourceText(c, 100, "*** ERROR ***"); }

}  // namespace

// "Doom" and "Keys" give "Doom [Keys]"; without a game the result still starts with the blank, "
// [Keys]".
std::string CheatHeading(const std::optional<std::string>& game, const std::string& title) {
  return game.value_or("") + " [" + title + "]";
}

void ShowModuleNotFound(platform::Machine& m, state::Cycle& c, const std::string& moduleFile) {
  using console::ResourceText;
  std::string text =
      ResourceText(c, 101, "Module '") + moduleFile + ResourceText(c, 102, "' not found!") +
      kLineBreak + ResourceText(c, 103, "") + kLineBreak +
      ResourceText(c, 104, "This module is needed in order to complete the by you requested") +
      kLineBreak + ResourceText(c, 105, "operation. Please install this module.");
  ShowError(m, c, std::move(text), ErrorTitle(c), -1);
}

void ShowCheatNotFound(platform::Machine& m, state::Cycle& c, const std::string& dataName,
                       const std::optional<std::string>& game, const std::string& moduleFile) {
  using console::ResourceText;
  std::string text = ResourceText(c, 115, "Cheat '") + dataName +
                     ResourceText(c, 116, "' of game '") + game.value_or("") +
                     ResourceText(c, 117, "' not found inside module '") + moduleFile +
                     ResourceText(c, 118, "!");
  ShowError(m, c, std::move(text), BugTitle(c), 60);
}

// Shared by several failures: a member that starts at or past its end, a source that cannot be
// opened, and a whole-file copy that left no scratch file.
void ShowNoText(platform::Machine& m, state::Cycle& c) {
  ShowError(m, c,
            console::ResourceText(c, 121,
                                  "No textfile found when attempting to extract from .ZBM! Cause: "
                                  "Too little free memory or a corrupt ZBM file!"),
            ErrorTitle(c), 60);
}

void ShowNoRoom(platform::Machine& m, state::Cycle& c, uint64_t needed, uint64_t free) {
  using console::ResourceText;
  // Puts the number in place of the first "%", so "Needed: % bytes" with 70000 becomes "Needed:
  // 70000 bytes". A resource text without "%" is shown unchanged, without the number.
  auto with = [](std::string text, uint64_t n) {
    const size_t at = text.find('%');
    return at == std::string::npos ? text : text.replace(at, 1, std::to_string(n));
  };
  std::string text =
      ResourceText(c, 523, "Not enough free space in the target dir to extract this cheat.") +
      kLineBreak + kLineBreak + with(ResourceText(c, 524, "Needed: % bytes"), needed) + kLineBreak +
      with(ResourceText(c, 525, "Free:   % bytes"), free);
  ShowError(m, c, std::move(text), ErrorTitle(c), -1);
}

void ShowUnknownType(platform::Machine& m, state::Cycle& c, const std::string& type) {
  ShowError(m, c, console::ResourceText(c, 120, "Cheat of unnone type!") + " " + type, BugTitle(c),
            -1);
}

bool IsPlainModuleName(std::string_view name, bool longNames) {
  if (!location::IsBareFileName(name) || platform::HasControlCharacter(name)) return false;
  if (name.find_first_of("\"<>|&*?") != std::string_view::npos) return false;
  // Only the blank depends on long names: "MY GAME.ZBM" passes with them and is refused without.
  return longNames || name.find(' ') == std::string_view::npos;
}

bool IsPlainFolderName(std::string_view name) {
  // The empty test must stay first, since front() on an empty view is undefined.
  if (name.empty() || name.front() == '-' || platform::HasControlCharacter(name)) return false;
  if (name.find_first_of("\"<>|&*?\\/: ") != std::string_view::npos) return false;
  return name.front() != '.';
}

int ShowCheatBox(platform::Machine& m, state::Cycle& c, std::string text,
                 console::MessageBoxMode mode, std::string title, std::string footer) {
  // A copy, unlike the reference in ShowError: colours the box changes do not reach the table.
  const state::ColorSlot colors = c.ColorTable[state::color::kDialog];
  console::MessageBoxArgs box{.text = std::move(text),
                              .foreground = colors.fg,
                              .background = colors.bg,
                              .style = 1,
                              .width = 74,
                              .mode = mode,
                              .title = std::move(title),
                              .footer = std::move(footer)};
  console::MessageBox(m, c, box);
  return box.result;
}

namespace {

void ShowHyperlink(platform::Machine& m, state::Cycle& c, const std::string& link,
                   const std::string& title, const std::string& description,
                   const std::optional<std::string>& game) {
  using console::ResourceText;
  std::string text = kLineBreak +
                     ResourceText(c, 25,
                                  "This is a hyperlink (URL) to a website on the internet. You "
                                  "cannot jump to the hyperlink from ZUB98-DOS. You can only view "
                                  "the link.") +
                     kLineBreak + kLineBreak + ResourceText(c, 26, "Hyperlink:\xFF\xFF\xFF") + link;
  if (!description.empty()) {
    text += kLineBreak + ResourceText(c, 27, "Description:\xFF") + description;
  }
  text += kLineBreak;
  ShowCheatBox(m, c, std::move(text), console::MessageBoxMode::OneKey, CheatHeading(game, title),
               ResourceText(c, 1, "Press any key to continue"));
}

}  // namespace
}  // namespace open_cheat

int CheatTypeNumber(std::string_view typeText) {
  // For an empty or all-blank field this is npos, which fails the loop's bound check, so the
  // result is 0.
  size_t i = typeText.find_first_not_of(' ');
  int value = 0;
  for (; i < typeText.size() && typeText[i] >= '0' && typeText[i] <= '9'; ++i) {
    // The cap keeps long digit runs from overflowing: the largest intermediate value is 9999 * 10
    // + 9 = 99999. A capped value matches no cheat type, so it still ends as unknown. " 2x" gives
    // 2, "-1" gives 0.
    value = std::min(value * 10 + (typeText[i] - '0'), 9999);
  }
  return value;
}

std::string CheatModuleFile(std::string name) {
  // A "." anywhere counts as an extension: "GAMES" becomes "GAMES.ZBM", "NEWS.TXT" stays. Applying
  // this twice changes nothing more.
  if (!name.empty() && name.find('.') == std::string::npos) name += ".ZBM";
  return name;
}

void OpenCheat(platform::Machine& m, state::Cycle& c, std::string& moduleFile,
               std::string& dataName, const std::string& type, const std::string& title,
               const std::string& description, std::string& language,
               const std::optional<std::string>& game) {
  using namespace open_cheat;
  // Done before anything can fail, so the caller gets the replaced letter and the completed module
  // name even when an error box follows.
  if (language == "B") language = c.SLang;
  moduleFile = CheatModuleFile(std::move(moduleFile));
  const int kind = CheatTypeNumber(type);
  // A name that could lead out of the search directories, or that no DOS file
  // has, is looked for nowhere, so it reports a missing module.
  const bool plain = IsPlainModuleName(moduleFile, location::LongNamesAvailable(m, c) == 1);
  // Only text types may leave the data name empty; for a binary or HTML cheat an empty name fails
  // the folder check below.
  const bool wholeFileText =
      dataName.empty() && (kind == kTextCheat || kind == kNoteCheat || kind == kScrollingCheat);
  std::string path;
  if (plain)
    path = wholeFileText ? location::LocateText(m, c, moduleFile)
                         : location::LocateFile(m, c, moduleFile);
  // A hyperlink needs no module, so it alone goes on without a path. An unknown type whose module
  // is missing is reported as a missing module, not as an unknown type.
  if (kind != kHyperlinkCheat && path.empty()) return ShowModuleNotFound(m, c, moduleFile);
  switch (kind) {
    case kBinaryCheat:
    case kHtmlCheat:
      // ExtractCheatFolder relies on this check: it puts the folder name unquoted into the
      // extractor's file mask and appends it to the output directory.
      if (!IsPlainFolderName(dataName)) return ShowCheatNotFound(m, c, dataName, game, moduleFile);
      return ExtractCheatFolder(m, c, path, dataName, title, description, game);
    case kHyperlinkCheat: return ShowHyperlink(m, c, dataName, title, description, game);
    case kTextCheat:
    case kNoteCheat:
    case kScrollingCheat:
      return OpenTextCheat(m, c, path, moduleFile, dataName, kind, title, language, game);
    // The box gets the field as the list spelt it, not the parsed number, so a type such as "x7"
    // is shown whole rather than as 0.
    default: return ShowUnknownType(m, c, type);
  }
}

}  // namespace zub::modules

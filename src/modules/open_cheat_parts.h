// The pieces of OpenCheat: the error boxes and names they share, text cheats,
// and the extraction of a cheat's folder. Only the cheat opener uses them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/message_box.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules::open_cheat {

// The title of the boxes and the heading of texts: the game's name and the
// cheat's title in brackets.
std::string CheatHeading(const std::optional<std::string>& game, const std::string& title);

// A box of the cheat's own in the dialog colours, 74 columns wide, in mode
// OneKey or Confirm; returns the box's result (1 for yes).
int ShowCheatBox(platform::Machine& m, state::Cycle& c, std::string text,
                 console::MessageBoxMode mode, std::string title, std::string footer);

void ShowModuleNotFound(platform::Machine& m, state::Cycle& c, const std::string& moduleFile);
void ShowCheatNotFound(platform::Machine& m, state::Cycle& c, const std::string& dataName,
                       const std::optional<std::string>& game, const std::string& moduleFile);
void ShowNoText(platform::Machine& m, state::Cycle& c);
// The files of a cheat need more than the output directory has free.
void ShowNoRoom(platform::Machine& m, state::Cycle& c, uint64_t needed, uint64_t free);
void ShowUnknownType(platform::Machine& m, state::Cycle& c, const std::string& type);

// A module name read from a cheat list is a file in a search directory: a bare
// file name (no drive, separator, "." or ".."), so it cannot reach any other
// file of the host; and a DOS file name: no quote, redirection, pipe, "&",
// wildcard (the extractor would take it as a mask) or control character, and no
// blank without long names.
bool IsPlainModuleName(std::string_view name, bool longNames);

// A folder name is one plain path component inside the output directory: not
// empty, no separator, drive, blank, quote, redirection, pipe, "&", wildcard or
// control character, no leading "." (a hidden folder such as ".ssh", and ".",
// ".."), and no leading "-" that the extractor would read as a switch.
bool IsPlainFolderName(std::string_view name);

// Text types (1, 5 and 6): the text prepared in the viewer's scratch file and
// shown. modulePath is the module as located.
void OpenTextCheat(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                   const std::string& moduleFile, std::string& dataName, int type,
                   const std::string& title, std::string& language,
                   const std::optional<std::string>& game);

// Binary and HTML cheats (2 and 3): the folder's listing, the confirmation and
// the extraction into the output directory with the extractor's output shown.
void ExtractCheatFolder(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                        const std::string& folder, const std::string& title,
                        const std::string& description, const std::optional<std::string>& game);

}  // namespace zub::modules::open_cheat

// The general texts of the database: the menus of "news.zbm" and "support.zbm"
// (member "menuindex") and the patch list of "patchlst.zbm" (member "ßindex").
//
// Menu lines, trimmed of blanks: "~E" and "~G" open an English or German section
// (listed for the Language setting E or B, G or B), "~M" and "~B" one listed
// always; a line with "|" is an item, its text before the first "|" shown and the
// rest naming the member of its text; any other line is ignored. Lines before
// the first marker are listed.
//
// Patch list lines: a heading, then up to four "|"-separated fields per line
// (file name, version, date after the game's name in field 1), formatted into
// columns in "~zub_vw.tmp" and shown in the text viewer.
//
// Both members are read to their end (the size field, where it lies inside the
// module's data), never into the module's directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// A menu holds at most this many items; further ones are left out.
constexpr size_t kMaxMenuItems = 301;

struct MenuItem {
  std::string text;    // shown in the menu
  std::string member;  // at most 23 characters, as the line gives them
};

// The items of the sections listed for `language`, from the file's position up
// to byte `end`.
std::vector<MenuItem> ReadMenuItems(platform::File& file, int64_t end, std::string_view language);

// One patch list line as a table line: field 2 in columns 1-14, field 3 in
// 17-23, field 4 in 26-35 (each cut to its column, missing fields blank), "│" in
// 15, 24 and 36, and field 1 whole from column 38.
std::string PatchListLine(std::string_view line);

// Where reading a text member that starts at `position` stops: after its size
// field's bytes when they lie before the directory, else at the directory.
int64_t TextMemberEnd(platform::File& module, int32_t position, int32_t size);

// The menu of moduleName ("news.zbm", kind 1, or "support.zbm", kind 0) in the
// game list's place until Esc; a chosen item opens as a text cheat. A missing
// module or menu shows nothing.
void ShowMenuIndex(platform::Machine& m, state::Cycle& c, const std::string& moduleName, int kind);

// Formats the patch list of moduleName into "~zub_vw.tmp" in WorkDir and shows it
// in the viewer; Esc during the formatting returns without showing it. The file
// stays in WorkDir. A missing module or list shows nothing.
void ShowPatchList(platform::Machine& m, state::Cycle& c, const std::string& moduleName);

}  // namespace zub::database

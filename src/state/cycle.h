// Cycle: every shared table and setting of one start-up cycle. The main program
// builds a fresh Cycle for every start-up, so a restart resets every variable by
// construction. Field names are those of the settings file and the shared tables.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/buffered_file.h"
#include "platform/files.h"
#include "state/cheat_row.h"
#include "state/upward_hook.h"

namespace zub::state {

struct ColorSlot {
  int fg = 0;
  int bg = 0;
};

// The slots of ColorTable, named by what they colour.
namespace color {
enum Slot : int {
  kList = 0,                // rows of the game list, the news and support menus, the update lists
  kListSelected = 1,        // the selected row of those lists
  kCheatList = 2,           // rows of the cheat list and of the update lists
  kCheatListSelected = 3,   // the selected row of the cheat list and of the help menu
  kInfoPanel = 4,           // the information panel of the system screen
  kTitleBar = 5,            // the title and information lines, the viewer's title and status rows
  kToolbarLine = 6,         // the toolbar line
  kChoiceList = 7,          // the platform and view lists; the configuration screen's boxes
  kChoiceListSelected = 8,  // the selected row of those lists; the configuration values
  kDialog = 9,              // menus, prompts and notices: help menu, search, about, cheat opening
  kNewEntry = 10,           // foreground of a new entry's row
  kNewEntrySelected = 11,   // the same, selected
  kUserEntry = 12,          // foreground of a user module entry's row
  kUserEntrySelected = 13,  // the same, selected
  kViewerText = 14,         // the viewer's text rows
  kAlert = 15,              // questions, warnings and errors
  kViewerMatch = 16,        // the characters that match the viewer's search
  kViewerHit = 17,          // the viewer's row of the current hit
  kSpare18 = 18,            // settable, colours nothing
  kSpare19 = 19,
};
}  // namespace color

// One character substitution applied to texts read from modules.
struct Translation {
  uint8_t found = 0;
  uint8_t replacement = 0;
};

// Index records are 72 bytes; the layout is described with the index cache.
constexpr int kIndexRecordSize = 72;
using IndexRecordBytes = std::array<uint8_t, kIndexRecordSize>;

// ModuleList is numbered from -1 (the index module) to 100 (user modules).
struct ModuleListTable {
  std::array<std::string, 102> entries;
  std::string& operator[](int k) { return entries.at(static_cast<size_t>(k + 1)); }
  const std::string& operator[](int k) const { return entries.at(static_cast<size_t>(k + 1)); }
};

// A cheat that holds the words of the search through the cheats (view 4): the
// module of its game's entry as ModuleList numbers it (-1 the index module), the
// game's cheat list position and the cheat's place in that list.
struct CheatHit {
  int module = -1;
  int32_t position = 0;
  int cheat = 0;
  auto operator<=>(const CheatHit&) const = default;
};

// What a toolbar function leaves its caller to do: go on, or leave towards the
// main loop, which starts the program again (ScreenHeight holds the restart
// mark -1).
enum class ToolbarOutcome { Done, Restart };

// How the configuration screen is run: shown, then saved; or saved at once, with
// a restart, for a choice made elsewhere (the platform, the view).
enum class ConfigurationMode { Show, SaveAndRestart };

// How the update installer ended: the user left without installing (nothing
// changed), or an installation ran and the program must start again.
enum class UpdateOutcome { Left, Installed };

struct Cycle {
  Cycle();

  std::array<ColorSlot, 20> ColorTable{};
  std::array<Translation, 41> TranslationTable{};
  std::array<std::string, 6> SearchPaths{};

  // Settings (keys of the settings file) and the values derived at start-up.
  std::string SettingsFileName = "ZUB98DOS.INI";
  std::string Platform = "PC";
  int Mouse = 0;
  std::string Language = "E";
  std::string SLang = "E";
  int ScreenHeight = 25;  // -1 marks a pending restart
  // The toolbar legend the main screen's frame shows, and the name search over
  // all platforms its panel names (empty: the current platform and view).
  int ShownToolbar = 1;
  std::string ShownPanelSearch;
  // 1: the 33-row screen in a terminal too (option -33), not the terminal's rows.
  int FixedHeight = 0;
  std::string OutDir = "ZUB_OUT\\";
  // Where F5 in a cheat list writes cheat files; empty: "CHT" in OutDir.
  std::string ChtDir;
  int ViewTyp = 0;
  std::string ViewTypSearch;
  std::string IndexModuleName = "index.zbm";
  bool PaletteFlag = false;
  // This running program's own folder in the work directory, where every
  // scratch file lives; SharedWorkDir is the work directory itself, which holds
  // what running copies share (the game list caches, the CD-mode settings file).
  // A cycle given no SharedWorkDir keeps those in WorkDir too.
  std::string WorkDir;
  std::string SharedWorkDir;
  std::string CommandLine;  // as given, not lower-cased

  int MousePresent = 0;

  // Platform list.
  std::array<std::array<std::string, 4>, 51> PlatformTable{};
  int PlatformCount = 0;

  // Index of the current platform.
  ModuleListTable ModuleList;
  std::array<std::string, 3> IssueTexts{};
  int LastEntry = -1;
  std::string IndexCacheName;
  std::optional<platform::BufferedFile> IndexCache;  // record-sized reads stay in memory
  IndexRecordBytes RecordBuffer{};

  // Resource texts scratch file, open for the whole cycle.
  std::optional<platform::BufferedFile> ResourceFile;

  // Cheats of the current entry (rows 0 to 100).
  std::array<CheatRow, 101> CheatTable{};

  // View 4: the cheats that hold the search words, sorted; and the words the
  // viewer starts its search with, set by the cheat list for such a cheat.
  std::vector<CheatHit> CheatTextHits;
  // View 4 found no index of the cheat texts built from the modules as they are:
  // the list stays empty until one is built.
  bool CheatTextIndexMissing = false;
  std::string ViewerSearchWords;

  // The list-item table handed to the list browser and the message box.
  std::vector<std::string> ListItems;

  int PrintErrorFlag = 0;

  // The hooks: calls from here into the layers above, which the main program
  // installs on every start. Calling one that was not installed throws MissingHook.
  //
  // The toolbar functions of F1 to F10, run by the list browser and the line
  // editor: the function number 1 to 10 in.
  UpwardHook<ToolbarOutcome(int function)> ToolbarAction{"ToolbarAction"};

  // The configuration screen and the update installer live above the toolbar
  // functions.
  UpwardHook<void(ConfigurationMode mode)> ConfigurationScreen{"ConfigurationScreen"};
  UpwardHook<UpdateOutcome()> InstallUpdates{"InstallUpdates"};

  // Member lookup in module files, for the resource texts and the screen font. It
  // takes the module file and the member name (given back in lower case) and
  // returns the member's position, 0 when the file or the member is missing; size
  // gets the size field.
  UpwardHook<int32_t(const std::string& moduleFile, std::string& memberName, int32_t& size)>
      LookupMember{"LookupMember"};

  // Throws MissingHook naming the first hook not installed.
  void RequireHooks() const;
};

// The start-up colours of the 20 slots.
std::array<ColorSlot, 20> StartupColorTable();

// Where what running copies share is kept (the game list caches, the indexes of
// archive parts and of cheat texts), with its final backslash.
inline const std::string& SharedFolder(const Cycle& c) {
  return c.SharedWorkDir.empty() ? c.WorkDir : c.SharedWorkDir;
}

}  // namespace zub::state

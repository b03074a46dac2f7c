#include "shell/configuration_screen.h"

#include <string>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/line_editor.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"
#include "console/slot_colors.h"
#include "console/write_error_box.h"
#include "location/file_location.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "screens/system_screen.h"
#include "shell/color_editor.h"
#include "shell/ini_store.h"
#include "shell/settings_refusal.h"

namespace zub::shell {
namespace {

using console::ResourceText;
using platform::Machine;
using state::Cycle;

constexpr int kBoxColumn = 10;
constexpr int kBoxRow = 4;
constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 13;
constexpr int kLabelColumn = 12;
constexpr int kValueColumn = 38;
// A value is cut where the box ends, so a long directory cannot cover the frame.
constexpr int kValueWidth = kBoxColumn + kBoxWidth - 1 - kValueColumn;
constexpr const char* kUnknownPlatform = "(?)";

console::DrawBoxArgs MainBox(const Cycle& c, std::string title, std::string footer, int saveSlot) {
  return {.column = kBoxColumn,
          .row = kBoxRow,
          .width = kBoxWidth,
          .height = kBoxHeight,
          .style = 2,
          .foreground = c.ColorTable[state::color::kChoiceList].fg,
          .background = c.ColorTable[state::color::kChoiceList].bg,
          .title = std::move(title),
          .footer = std::move(footer),
          .saveSlot = saveSlot};
}

std::string LanguageName(Cycle& c, const std::string& letter) {
  if (letter == "E") return ResourceText(c, 5, "English");
  if (letter == "G") return ResourceText(c, 6, "German");
  if (letter == "B") return ResourceText(c, 7, "Both");
  return "";
}

std::string ViewName(Cycle& c) {
  switch (c.ViewTyp) {
    case 0: return ResourceText(c, 213, "All");
    case 1: return ResourceText(c, 214, "New only");
    case 2: return ResourceText(c, 215, "User only");
    default: return "";
  }
}

struct SettingRow {
  int row;
  int label;
  const char* labelDefault;
  std::string value;
  bool hasValue = true;
};

void DrawScreen(Machine& m, Cycle& c, bool restart) {
  auto box = MainBox(c, ResourceText(c, 200, "Configuration"),
                     restart ? ResourceText(c, 210, "Press ESC to restart ZUB98-DOS")
                             : ResourceText(c, 211, "Press ESC to return to ZUB98-DOS"),
                     -99);
  console::DrawBox(m, box);
  const SettingRow rows[] = {
      {6, 201, "A. Language:", LanguageName(c, c.Language)},
      // The interface has no "both": only E and G name a language here.
      {7, 202, "B. Interface language:", c.SLang == "B" ? "" : LanguageName(c, c.SLang)},
      {8, 203, "C. Platform:", c.Platform},
      {9, 204, "D. View type:", ViewName(c)},
      {10, 205, "E. Mouse:", c.Mouse != 0 ? ResourceText(c, 3, "Yes") : ResourceText(c, 4, "No")},
      {11, 206, "F. Extraction dir:", c.OutDir},
      {12, 207, "G. 1st ZBM-directory:", c.SearchPaths[1]},
      {13, 208, "H. 2nd ZBM-directory:", c.SearchPaths[2]},
      {14, 209, "I. Colors                                          ", "", false},
  };
  for (const SettingRow& r : rows) {
    console::UseSlotColors(m, c, state::color::kChoiceList);
    console::WriteClipped(m, r.row, kLabelColumn,
                          console::PadOrCut(ResourceText(c, r.label, r.labelDefault), 56));
    if (!r.hasValue) continue;
    console::UseSlotColors(m, c, state::color::kChoiceListSelected);
    console::WriteClipped(m, r.row, kValueColumn, (" " + r.value + " ").substr(0, kValueWidth));
  }
}

// Where a directory's field starts, in its colours: the cursor there.
void GoToField(Machine& m, Cycle& c, int row) {
  console::Locate(m, row, kValueColumn + 1);
  console::UseSlotColors(m, c, state::color::kChoiceListSelected);
}

// Edits a directory in its field; true when the field was left with Enter.
bool EditDirectory(Machine& m, Cycle& c, int row, std::string& value, int& editedRow) {
  GoToField(m, c, row);
  editedRow = row;
  struct Done {
    int& row;
    ~Done() { row = 0; }
  } done{editedRow};
  int exitKey = 0;
  int insertMode = -1;
  std::string edited = value;
  console::EditLine(m, c, edited, 24, exitKey, 128, insertMode);
  if (exitKey == console::key::kEsc) return false;
  value = edited;
  return true;
}

// Extracted files go to OutDir as soon as the screen is left, without a restart,
// so it gets what start-up gives it: the directory made, a final backslash.
void TakeOutDir(platform::Machine& m, Cycle& c, std::string edited) {
  if (!edited.empty() && edited.back() == '\\') edited.pop_back();
  // Usually there already; a file written into one that cannot be made says so.
  static_cast<void>(platform::MakeDirectory(m.drives, edited));
  c.OutDir = location::WithBackslash(edited);
}

// Acts on one key (upper case); returns false for Esc.
bool ActOnKey(Machine& m, Cycle& c, int key, bool& restart, int& editedRow) {
  switch (key) {
    case console::key::kEsc: return false;
    case 'A':
      c.Language = c.Language == "E" ? "G" : c.Language == "G" ? "B" : "E";
      restart = true;
      break;
    case 'B': c.SLang = c.SLang == "E" ? "G" : "E"; break;
    case 'C':
      NextPlatform(c);
      restart = true;
      break;
    case 'D':
      // The search through the cheats (4) goes on as the name search (3) does.
      c.ViewTyp = ((c.ViewTyp == 4 ? 3 : c.ViewTyp) + 1) % 3;
      restart = true;
      break;
    case 'E':
      c.Mouse = 1 - c.Mouse;
      restart = true;
      break;
    case 'F': {
      std::string outDir = c.OutDir;
      if (EditDirectory(m, c, 11, outDir, editedRow)) TakeOutDir(m, c, outDir);
      break;
    }
    case 'G':
      if (EditDirectory(m, c, 12, c.SearchPaths[1], editedRow)) restart = true;
      break;
    case 'H':
      if (EditDirectory(m, c, 13, c.SearchPaths[2], editedRow)) restart = true;
      break;
    case 'I': ColorEditor(m, c); break;
    default: break;
  }
  return true;
}

int UpperKey(const std::string& key) {
  const int code = console::KeyCode(key);
  return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
}

void RunScreen(Machine& m, Cycle& c, bool& restart) {
  screens::SystemScreen(m, c, 4);
  auto saved = MainBox(c, ResourceText(c, 200, "Configuration"), "", -1);
  console::DrawBox(m, saved);
  int editedRow = 0;  // the row of the directory being edited, or 0
  const console::ScreenLayer layer(m, [&m, &c, &restart, &editedRow] {
    screens::SystemScreen(m, c, 4);
    DrawScreen(m, c, restart);
    if (editedRow != 0) GoToField(m, c, editedRow);
  });
  for (;;) {
    DrawScreen(m, c, restart);
    if (!ActOnKey(m, c, UpperKey(console::WaitForKey(m)), restart, editedRow)) break;
  }
  console::RestoreScreen(m, saved.saveSlot);
}

// The program's decimal form of a number: a blank before it when not negative.
std::string NumberValue(int n) { return (n >= 0 ? " " : "") + std::to_string(n); }

// Every key in one replacement of the file; a file that cannot take them is
// named on the screen, and the values stay in force until the program ends.
void SaveSettings(Machine& m, Cycle& c) {
  // Looking the file up across the search paths gives each one that is set its
  // final backslash, the form in which they are saved.
  location::LocateFile(m, c, c.SettingsFileName);
  IniValues values{{"Language", c.Language},        {"SLang", c.SLang},
                   {"Platform", c.Platform},        {"ScreenHeight", NumberValue(c.ScreenHeight)},
                   {"Mouse", NumberValue(c.Mouse)}, {"OutDir", c.OutDir}};
  for (int k = 1; k <= 5; ++k)
    values.emplace_back("SearchPath" + std::to_string(k), c.SearchPaths[k]);
  values.emplace_back("ViewTyp", NumberValue(c.ViewTyp));
  values.emplace_back("ViewTypSearch", c.ViewTypSearch);
  values.emplace_back("ColorScheme", ColorSchemeText(c));
  if (!c.ChtDir.empty()) values.emplace_back("ChtDir", c.ChtDir);
  std::string reason;
  platform::ReplaceRefusal refusal{};
  if (IniWriteAll(m, c, c.SettingsFileName, "Settings", values, &reason, &refusal)) return;
  if (refusal != platform::ReplaceRefusal::kNone) {
    // Named as the host knows it, so the user can find what is at that name.
    auto host = platform::ToHostPath(m.drives, c.SettingsFileName);
    std::error_code ec;
    return ShowRefusedSettingsFile(
        m, c, host ? std::filesystem::absolute(*host, ec).string() : c.SettingsFileName, refusal);
  }
  console::ShowWriteError(m, c, "The settings", c.SettingsFileName, reason,
                          "They stay in force until ZUB98-DOS ends.");
}

// What start-up built is given up: the screen cleared, every file of the cycle
// closed, and the restart mark set for the main loop.
void MarkRestart(Machine& m, Cycle& c) {
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  c.IndexCache.reset();
  c.ResourceFile.reset();
  c.ScreenHeight = -1;
}

// The first row whose key is the current platform; "(?)" stands for row 0.
int PlatformRow(const Cycle& c) {
  for (int i = 0; i < c.PlatformCount; ++i) {
    if (platform::EqualAZ(c.PlatformTable[i][0], c.Platform) || c.Platform == kUnknownPlatform)
      return i;
  }
  return -1;
}

std::string TwoColumns(int n) { return console::PadOrCut(std::to_string(n), 2); }

}  // namespace

void NextPlatform(Cycle& c) {
  int i = PlatformRow(c);
  if (i < 0) {
    c.Platform = kUnknownPlatform;
    i = PlatformRow(c);
    if (i < 0) return;  // an empty platform list: nothing to move to
  }
  const int next = i + 1 < c.PlatformCount ? i + 1 : 0;
  c.Platform = c.PlatformTable[next][0];
  c.IndexModuleName = c.PlatformTable[next][3];
}

std::string ColorSchemeText(const Cycle& c) {
  std::string text;
  for (int s = 0; s < kEditableSlots; ++s) {
    text += TwoColumns(s) + TwoColumns(c.ColorTable[s].fg) + TwoColumns(c.ColorTable[s].bg) + ",";
  }
  return text;
}

void ConfigurationScreen(Machine& m, Cycle& c, state::ConfigurationMode mode) {
  bool restart = mode == state::ConfigurationMode::SaveAndRestart;
  if (!restart) RunScreen(m, c, restart);
  SaveSettings(m, c);
  if (restart) {
    MarkRestart(m, c);
  } else {
    screens::SystemScreen(m, c, 1);
  }
}

}  // namespace zub::shell

#include "database/cheat_list.h"

#include <algorithm>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/list_browser.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"
#include "database/cheat_list_export.h"
#include "database/text_index/text_index.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

constexpr int kBoxTop = 8;
constexpr int kMaxBoxHeight = 25;

// The module that holds the entry's cheats: the index module, or the user
// module its status names (100 and up).
std::string EntryModule(const state::Cycle& c, int status) {
  if (status < 100) return c.IndexModuleName;
  const int k = status - 100;
  return k <= 100 ? c.ModuleList[k] : std::string();
}

}  // namespace

int ReadEntryCheats(platform::Machine& m, state::Cycle& c) {
  const state::IndexRecordBytes& r = c.RecordBuffer;
  int count = state::RecordInt16(r, state::record::kCount);
  const std::string module = EntryModule(c, r[state::record::kStatus]);
  modules::ReadCheatList(m, c, module, state::RecordInt32(r, state::record::kPosition), count);
  return count;
}

namespace {

// Rows plus the frame, at most 25 lines, and never past the screen's last line.
int BoxHeight(platform::Machine& m, const state::Cycle& c, size_t rows) {
  const int fits = console::UsableRows(m, c.ScreenHeight) - kBoxTop + 1;
  return std::min({static_cast<int>(rows) + 2, kMaxBoxHeight, fits});
}

// The list of the cheats of the entry whose record is in the buffer, named
// `name`; `entry` is its cache record (-1 for none), `hits` the cheats to mark,
// which open on the first place of `hitWords`.
void ShowBufferedEntryCheats(platform::Machine& m, state::Cycle& c, const std::string& name,
                             int entry, int language, const std::vector<int>& hits,
                             const std::string& hitWords) {
  const int count = ReadEntryCheats(m, c);
  // The cheats as read, for laying the rows out again at another width: a cheat
  // opened from the list may read other cheats into the table meanwhile.
  const std::vector<state::CheatRow> cheats(
      c.CheatTable.begin(),
      c.CheatTable.begin() + std::clamp(count, 0, static_cast<int>(c.CheatTable.size())));
  std::vector<CheatListRow> rows;
  std::vector<std::string> lines;
  const std::string footerText = console::ResourceText(c, 40, "Select the cheat you want to view");
  // F5 writes the game's cheats for an emulator; a game of another platform's
  // list (no cache entry) has no such file.
  console::ListBrowserArgs args{.items = &lines,
                                .noToolbar = true,
                                .hotKey = entry >= 0 ? console::key::kF5 : 0,
                                .wait = 0,
                                .first = 0,
                                .boxLeft = 1,
                                .boxTop = kBoxTop,
                                .boxWidth = 0,
                                .normalFg = c.ColorTable[state::color::kCheatList].fg,
                                .normalBg = c.ColorTable[state::color::kCheatList].bg,
                                .selectFg = c.ColorTable[state::color::kCheatListSelected].fg,
                                .selectBg = c.ColorTable[state::color::kCheatListSelected].bg,
                                .leftClickKey = console::key::kEnter,
                                .rightClickKey = console::key::kEsc};
  // The list spans the screen, its columns widening with it; laid out for the
  // screen as it is at the start and whenever it changes.
  args.place = [&](console::ListBrowserArgs& list) {
    const int columns = console::ScreenColumns(m);
    if (columns != list.boxWidth) {
      rows = BuildCheatRows(c, cheats, language, hits, columns);
      lines.clear();
      for (const CheatListRow& row : rows) lines.push_back(row.line);
      list.last = static_cast<int>(rows.size()) - 1;
      list.boxWidth = columns;
      list.title = CheatListTopLine(name, columns);
      list.footer = CheatListBottomLine(footerText, columns);
    }
    list.boxHeight = BoxHeight(m, c, rows.size());
  };
  args.place(args);
  const bool english = c.SLang != "G";  // the interface language
  for (;;) {
    console::ListBrowser(m, c, args);
    if (args.ended == console::ListEnd::HotKey) {
      ExportCheatFile(m, c, entry);
      // The export reads the cheats of every part of the game: this entry's again.
      state::EntryName(c, entry);
      ReadEntryCheats(m, c);
      continue;
    }
    if (args.result < 0) return;
    // Enter on an empty list chooses nothing.
    if (args.result >= static_cast<int>(rows.size())) continue;
    // A copy: a resize while the cheat is open lays the rows out again.
    CheatListRow row = rows[static_cast<size_t>(args.result)];
    state::CheatRow& f = row.fields;
    if (std::find(hits.begin(), hits.end(), row.cheat) != hits.end())
      c.ViewerSearchWords = hitWords;
    const console::ScreenLayer list(m, [&m, &c, &args] { console::ShowList(m, c, args); });
    modules::OpenCheat(m, c, f.module, f.dataName, f.type, f.Title(english), f.Description(english),
                       row.letter, name);
    c.ViewerSearchWords.clear();
    // A restart asked inside the cheat (from a field of the viewer) ends the list.
    if (c.ScreenHeight == -1) return;
  }
}

}  // namespace

void ShowCheatList(platform::Machine& m, state::Cycle& c, int entry, int language) {
  if (entry < 0 || entry > c.LastEntry) return;
  const std::string name = state::EntryName(c, entry);
  // In the search through the cheats, the cheats that hold the words are marked
  // and open on the first place that does.
  std::vector<int> hits;
  if (c.ViewTyp == 4) {
    hits =
        text_index::CheatTextHitsOf(c, c.RecordBuffer[state::record::kStatus],
                                    state::RecordInt32(c.RecordBuffer, state::record::kPosition));
  }
  ShowBufferedEntryCheats(m, c, name, entry, language, hits, c.ViewTypSearch);
}

void ShowCheatListOfRecord(platform::Machine& m, state::Cycle& c,
                           const state::IndexRecordBytes& record, int language,
                           const std::vector<int>& hits, const std::string& hitWords) {
  c.RecordBuffer = record;
  ShowBufferedEntryCheats(m, c, state::RecordName(record), -1, language, hits, hitWords);
}

}  // namespace zub::database

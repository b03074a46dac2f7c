#include "database/totals.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <vector>

#include "console/box.h"
#include "console/console.h"
#include "console/key_codes.h"
#include "console/resource_texts.h"
#include "console/screen_layer.h"
#include "console/write_error_box.h"
#include "database/module_names.h"
#include "database/totals_table.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/text_viewer.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

using console::ResourceText;

constexpr int kKeyCheckEvery = 39;  // records between looks at the keyboard
constexpr int kBarWidth = 28;
constexpr int kBarRow = 12;
constexpr int kBarColumn = 26;

TotalsRow& RowOfModule(std::vector<TotalsRow>& rows, const std::string& module) {
  const std::string key = platform::LowerAZ(platform::TrimBlanks(module));
  for (TotalsRow& row : rows) {
    if (row.key == key) return row;
  }
  rows.push_back({.name = module, .key = key});
  return rows.back();
}

void CountCheat(std::vector<TotalsRow>& rows, const state::CheatRow& cheat) {
  auto& n = RowOfModule(rows, cheat.module).counters;
  const int type = modules::CheatTypeNumber(cheat.type);
  if (type >= 1 && type <= 4) ++n[static_cast<size_t>(type + 4)];
  if (type == 5) ++n[kTexts];
  if (modules::CheatTypeNumber(cheat.updated) > 0) ++n[kUpdated];
  if (cheat.language != "E") ++n[kGerman];
  if (cheat.language != "G") ++n[kEnglish];
  ++n[kAll];
}

void DrawProgress(platform::Machine& m, int64_t done, int64_t total) {
  const double f = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0;
  // Rounding half to even keeps the two parts at 28 together.
  const auto full = static_cast<size_t>(std::nearbyint(f * kBarWidth));
  const auto empty = static_cast<size_t>(std::nearbyint((1 - f) * kBarWidth));
  console::SetColor(m, 14, 2);
  console::WriteClipped(m, kBarRow, kBarColumn,
                        std::string(full, '\xDB') + std::string(empty, '\xB1'));
}

// Reads the cheats of every entry of the "index" member into `rows`. False when
// the user pressed Esc.
bool CountCheats(platform::Machine& m, state::Cycle& c, const std::string& module,
                 const std::string& path, std::vector<TotalsRow>& rows) {
  std::string member = "index";
  int32_t count = 0;
  const int32_t first = modules::LookupMember(m, c, module, member, count);
  auto records = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  auto text = platform::File::Open(m.drives, path, platform::OpenMode::ReadText);
  if (first <= 0 || !records || !text) return true;
  state::IndexRecordBytes r{};
  state::CheatRow cheat;
  int64_t k = 0;  // records read; the bar ends at their share, also when the index ends early
  for (; k < count; ++k) {
    const int64_t offset = (static_cast<int64_t>(first) + k) * state::kIndexRecordSize;
    if (records->ReadAt(offset, r.data(), r.size()) < r.size() || r[state::record::kName] == 0)
      break;
    if ((k + 1) % kKeyCheckEvery == 0) {
      if (console::KeyCode(console::ReadKeyNoWait(m)) == console::key::kEsc) return false;
      DrawProgress(m, k + 1, int64_t{count} + 1);
    }
    const int64_t position = state::RecordInt32(r, state::record::kPosition) - int64_t{2};
    const int cheats = state::RecordInt16(r, state::record::kCount);
    if (position < 0 || !text->Seek(position)) continue;
    for (int i = 0; i < cheats; ++i) {
      bool complete = true;
      for (size_t line = 0; line < state::CheatRow::kLines; ++line)
        complete = complete && text->ReadLine(cheat.Line(line));
      if (!complete) break;
      CountCheat(rows, cheat);
    }
  }
  DrawProgress(m, k, int64_t{count} + 1);
  return true;
}

// Names without "." become "(Bad links)" when blank and get ".ZBM" otherwise;
// then each module is looked for. Only a bare file name is looked for: a module
// name read from a cheat never leads the search out of the search directories.
void MarkInstalled(platform::Machine& m, state::Cycle& c, std::vector<TotalsRow>& rows) {
  for (TotalsRow& row : rows) {
    if (row.name.find('.') == std::string::npos) {
      if (platform::TrimBlanks(row.name).empty()) {
        row.name = ResourceText(c, 74, "(Bad links)");
        row.counters[kInstalled] = 1;
        continue;
      }
      row.name += ".ZBM";
    }
    const std::string name(platform::TrimBlanks(row.name));
    row.counters[kInstalled] = IsBareFileName(name) && !location::LocateFile(m, c, name).empty();
  }
}

// Writes the table; false, with the host's reason, when the file does not take it whole.
bool WriteTable(platform::Machine& m, state::Cycle& c, const std::vector<TotalsRow>& rows,
                const std::string& file, std::string& reason) {
  auto out = platform::File::Open(m.drives, file, platform::OpenMode::NewScratch, &reason);
  if (!out) return false;
  // A refused line is remembered by the file; the Close below reports it.
  for (const std::string& line : TotalsTableLines(c, rows)) out->WriteLine(line);
  if (out->Close()) return true;
  reason = console::WriteErrorReason();
  return false;
}

}  // namespace

bool WriteTotals(platform::Machine& m, state::Cycle& c, const std::string& indexModuleName,
                 const std::string& viewFile) {
  const std::string path = location::LocateFile(m, c, indexModuleName);
  if (path.empty()) {
    modules::open_cheat::ShowModuleNotFound(m, c, indexModuleName);
    return false;
  }
  console::DrawBoxArgs box{.column = 24,
                           .row = 10,
                           .width = 32,
                           .height = 5,
                           .style = 1,
                           .foreground = 14,
                           .background = 2,
                           .title = ResourceText(c, 70, "Scanning for totals"),
                           .footer = ResourceText(c, 71, "Please wait"),
                           .saveSlot = -1};
  console::DrawBox(m, box);
  DrawProgress(m, 0, 1);
  std::vector<TotalsRow> rows;
  bool written = [&] {
    // The box again on a resized screen; the next step of the progress fills it.
    const console::ScreenLayer layer = console::BoxLayer(m, box);
    return CountCheats(m, c, indexModuleName, path, rows);
  }();
  bool refused = false;
  std::string reason;
  if (written) {
    MarkInstalled(m, c, rows);
    written = WriteTable(m, c, rows, viewFile, reason);
    refused = !written;
  }
  console::RestoreScreen(m, box.saveSlot);
  if (refused) {
    location::DeleteIfExists(m.drives, viewFile);
    console::ShowWriteError(m, c, "The totals", viewFile, reason.empty() ? "write error" : reason,
                            "They are not shown.");
  }
  return written;
}

void ScanTotals(platform::Machine& m, state::Cycle& c, const std::string& indexModuleName) {
  const std::string viewFile = c.WorkDir + "~zub_vw.tmp";
  if (!WriteTotals(m, c, indexModuleName, viewFile)) return;
  modules::ViewText(m, c, viewFile, 1, "");
  location::DeleteIfExists(m.drives, viewFile);
}

}  // namespace zub::database

// Statistics of the current platform's database: every cheat of every entry of
// the index module's "index" member, counted by the module that holds its data,
// by language, by type and by its update mark, written as a table into
// "~zub_vw.tmp" and shown in the text viewer.
//
// Table rows: one per module named in the cheats (sorted by name), then
// "Available" (the modules found) and "Total". Columns: Inst'd, German, English,
// Total, Updated, Texts, Archive, HTML, Links.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database {

// The scan and the table written to viewFile, with the progress box on the
// screen meanwhile. False when the user stopped it with Esc (nothing written),
// the index module is found nowhere (reported in a message box) or the view
// file cannot be written.
[[nodiscard]] bool WriteTotals(platform::Machine& m, state::Cycle& c,
                               const std::string& indexModuleName, const std::string& viewFile);

// WriteTotals into "~zub_vw.tmp" in WorkDir, the table in the text viewer, and
// the file deleted afterwards.
void ScanTotals(platform::Machine& m, state::Cycle& c, const std::string& indexModuleName);

}  // namespace zub::database

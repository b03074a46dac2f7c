#include "database/platform_list.h"

#include <tuple>

#include "database/module_names.h"
#include "location/file_location.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/files.h"

namespace zub::database {
namespace {

using Row = std::array<std::string, 4>;
constexpr int kTableRows = std::tuple_size_v<decltype(state::Cycle::PlatformTable)>;

// Reads one five-line record (the first line is not used); false when the file
// ends before the fifth line.
bool ReadRecord(platform::File& file, Row& row) {
  std::string unused;
  if (!file.ReadLine(unused)) return false;
  for (std::string& field : row) {
    if (!file.ReadLine(field)) return false;
  }
  return true;
}

// Reads the records from `offset` on, to the end of the file, into the table.
// Returns whether a record named the current platform.
bool ReadRecords(platform::Machine& m, state::Cycle& c, platform::File& file) {
  bool matched = false;
  Row row;
  while (ReadRecord(file, row)) {
    // A name with a drive or a directory could lead outside the search
    // directories: such a record is not taken at all.
    if (!IsBareFileName(row[3]) || !UsablePlatformKey(row[0])) continue;
    if (platform::EqualAZ(row[0], c.Platform)) {
      c.IndexModuleName = row[3];
      matched = true;
    }
    if (c.PlatformCount < kTableRows && !location::LocateFile(m, c, row[3]).empty()) {
      c.PlatformTable[static_cast<size_t>(c.PlatformCount++)] = row;
    }
  }
  return matched;
}

}  // namespace

bool UsablePlatformKey(std::string_view key) {
  return !key.empty() && !platform::HasControlCharacter(key) &&
         key.find(';') == std::string_view::npos && platform::TrimBlanks(key) == key;
}

void LoadPlatformList(platform::Machine& m, state::Cycle& c) {
  std::string member = "Systems";
  int32_t size = 0;
  int32_t offset = modules::LookupMember(m, c, "systems.zbm", member, size);
  std::string path = location::LocateFile(m, c, "systems.zbm");
  if (path.empty()) {
    c.PlatformTable[0] = {"PC", "", "", "index.zbm"};
    c.PlatformCount = 1;
    return;
  }
  c.PlatformCount = 0;
  c.IndexModuleName = "";
  bool matched = false;
  // Without a "Systems" member (position 0) the list is taken as empty rather than
  // reading the module's first bytes as records.
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadText);
  if (offset > 0 && file && file->Seek(offset)) matched = ReadRecords(m, c, *file);
  if (!matched && c.PlatformCount < kTableRows) {
    c.PlatformTable[static_cast<size_t>(c.PlatformCount++)] = {c.Platform, "", "", "genind.zbm"};
  }
  if (c.IndexModuleName.empty())
    c.IndexModuleName = c.Platform == "PC" ? "index.zbm" : "genind.zbm";
}

}  // namespace zub::database

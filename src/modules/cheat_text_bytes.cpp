/*
 * Finds the member through the same lookup as the cheat opener, then takes one of two ways by the
 * position it gets: a packed member goes through a temporary file, a stored one is read straight
 * out of the module.
 */
#include "modules/cheat_text_bytes.h"

#include <algorithm>

#include "location/file_location.h"
#include "location/long_names.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/packed_member.h"
#include "platform/files.h"

namespace zub::modules {

std::optional<std::string> CheatTextBytes(platform::Machine& m, state::Cycle& c,
                                          const state::CheatRow& row) {
  const std::string moduleFile = CheatModuleFile(row.module);
  if (row.dataName.empty() ||
      !open_cheat::IsPlainModuleName(moduleFile, location::LongNamesAvailable(m, c) == 1)) {
    return std::nullopt;
  }
  const std::string path = location::LocateFile(m, c, moduleFile);
  if (path.empty()) return std::nullopt;
  std::string member = row.dataName;
  int32_t size = 0;
  // The lookup trims and lower-cases the name it is given, so it works on a copy of the row's
  // name.
  const int32_t p = LookupMember(m, c, path, member, size);
  if (p == kPackedMember && size >= 0) {
    const std::string file = UnpackMember(m, c, path, size);
    auto bytes = platform::ReadWholeFile(m.drives, file);
    location::DeleteIfExists(m.drives, file);
    return bytes;
  }
  if (p < 1) return std::nullopt;
  auto module = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!module) return std::nullopt;
  // A stored member ends where the viewer's text ends.
  const int64_t end = std::max<int64_t>(StoredTextEnd(*module, p), p);
  std::string bytes(static_cast<size_t>(end - p), '\0');
  // A short read leaves fewer bytes than asked for, so the string shrinks to what arrived.
  bytes.resize(module->ReadAt(p, bytes.data(), bytes.size()));
  // For a member of zeros only, npos + 1 wraps to 0 and the whole string goes.
  bytes.erase(bytes.find_last_not_of('\0') + 1);  // the padding before the directory
  return bytes;
}

}  // namespace zub::modules

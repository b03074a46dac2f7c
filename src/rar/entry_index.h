// Finding the entries of one name in an archive without walking its headers:
// through the archive's entry index (entry_index_format.h), kept in a folder of
// the caller's (the work directory) under a name made from the archive's. The
// index is made by one walk the first time it is asked for and made anew when
// the archive changed (as CheckIdentity in file_identity.h tells) or the index
// is damaged. Each entry found is read again from the archive, checked as the walk
// checks it, and must agree with its record, so a stale index can never give
// another entry's bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"
#include "platform/files.h"
#include "rar/archive_reader.h"

namespace zub::rar {

// The index file's name for the archive at `archivePath` (a DOS path): its last
// component with the extension "rxi" ("C:\DB\NDS.ZBM" gives "NDS.rxi");
// nothing when that component is empty, "." or "..".
std::optional<std::string> EntryIndexName(std::string_view archivePath);

// The entries of the open archive at `archivePath` that the mask `name` (no
// wildcards) selects, in archive order, found through the index in
// `indexDirectory` (a DOS path). Nothing when the index cannot serve this
// archive: not a RAR archive or one of a kind not read, a solid archive (whose
// entries need those before them), or one damaged before its first entry; the
// caller then walks the archive itself. An index that cannot be written is only
// not kept.
std::optional<std::vector<ArchiveEntry>> FindEntriesByName(const platform::DriveMap& drives,
                                                           platform::File& archive,
                                                           std::string_view archivePath,
                                                           std::string_view indexDirectory,
                                                           std::string_view name);

}  // namespace zub::rar

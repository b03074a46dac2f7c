// The work directory and this program's own folder in it.
//
// The work directory holds what running copies of the program share (the game
// list caches, the settings file in CD mode). It must be private to the user: a
// directory, not a link, owned by the user, that no one else may enter. Inside
// it every running copy makes a folder of its own, exclusively and 0700, for
// its scratch files, so two copies never read or overwrite each other's; the
// folder goes when the program ends, and the folders of copies that are no
// longer running are removed at the next start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"

namespace zub::platform {

// The per-user work directory used when neither TEMP nor TMP is set, in DOS
// form with a final backslash: "~ZUB_DOS.TMP" under XDG_RUNTIME_DIR when that is
// set, else "~ZUB_DOS-<user id>.TMP" in the host's temporary directory. Nothing
// when TEMP or TMP is set.
std::optional<std::string> DefaultWorkDirectory(const DriveMap& drives);

// Makes the work directory `workDir` (a DOS path) when it is missing, checks
// it, and makes (once per run) this program's own folder in it; `scratchNames`
// are the names of the files that may be made in that folder, removed even when
// a signal ends the program. Returns the folder's DOS path with a final
// backslash, or nothing with what is wrong in *problem ("belongs to another
// user", "cannot be made: Read-only file system", ...).
std::optional<std::string> OpenWorkDirectory(const DriveMap& drives, std::string_view workDir,
                                             const std::vector<std::string>& scratchNames,
                                             std::string* problem);

// The host path of this program's own folder while it is open: scratch folders
// of its own (a host tool's) go there, so the next start removes what a killed
// run left.
std::optional<std::filesystem::path> OwnFolderHostPath();

// A new folder in `parent` that only this user may enter, its name `prefix`
// and six letters no other folder there has; nothing when none can be made.
std::optional<std::filesystem::path> MakePrivateFolder(const std::filesystem::path& parent,
                                                       const std::string& prefix);

// Removes this program's own folder and everything in it.
void CloseWorkDirectory();

}  // namespace zub::platform

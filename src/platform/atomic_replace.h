// Replacing the whole contents of a file so that it is never seen emptied or cut
// short: the new contents are written completely to a scratch file, which is then
// renamed over the file.
#pragma once

#include <string_view>

namespace zub::platform {

// Gives the file `target` (a DOS path; created when missing) the bytes `contents`.
// The scratch file `scratchName` is made first beside the target and, when that
// directory cannot take it, in `fallbackDirectory`; a complete, flushed copy is
// renamed over the target. When no rename can be made (another file system, a
// directory that cannot be written) the target is overwritten in place, and put
// back as it was when that fails. The scratch file is gone afterwards.
// True when the target holds `contents`; false leaves it as it was.
bool ReplaceFileContents(std::string_view target, std::string_view contents,
                         std::string_view scratchName, std::string_view fallbackDirectory);

// The same for a work file of the user's own: the new contents are written to
// the scratch file `scratchName` beside the target, readable by the owner alone
// (0600), and renamed over the target, which then has that mode too. False
// leaves the target as it was. Without `durable` the data is not forced to the
// disk first, for files that are checked when read and made again when damaged.
bool ReplacePrivateFile(std::string_view target, std::string_view contents,
                        std::string_view scratchName, bool durable = true);

}  // namespace zub::platform

// Single values of the settings file: [Section] headers and key=value lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/replace_target.h"
#include "state/cycle.h"

namespace zub::shell {

// The value of `key` in `section`, or defaultValue. `file` becomes the path found
// (or "" when the file is found nowhere).
std::string IniRead(platform::Machine& m, state::Cycle& c, std::string& file,
                    const std::string& section, const std::string& key,
                    const std::string& defaultValue);

// The value of `key` in `section` that a save could not write, or nothing.
// IniRead gives it before the file's own, so a restart keeps what the user set.
const std::string* UnsavedValue(const platform::Machine& m, const std::string& section,
                                const std::string& key);

using IniValues = std::vector<std::pair<std::string, std::string>>;  // key, value

// Sets each key of `values` in `section`, in order, as IniWrite one by one
// would, and replaces the file once, with a complete new version: after a
// crash at any moment the file holds all of the old values or all of the new.
// False when the file could not be replaced, with the host's reason in *reason;
// the file is then as it was, and the values are kept as unsaved for the rest of
// the run. A file the program must not write (a link other than the user's own
// in a folder of the user's own, another user's file, a hard link, no regular
// file) is one of those, with *refusal saying which; so is a value holding a
// control character, which would not stay on its line.
[[nodiscard]] bool IniWriteAll(platform::Machine& m, state::Cycle& c, const std::string& file,
                               const std::string& section, const IniValues& values,
                               std::string* reason = nullptr,
                               platform::ReplaceRefusal* refusal = nullptr);

// Sets `key` in `section` to `value`, adding what is missing.
[[nodiscard]] bool IniWrite(platform::Machine& m, state::Cycle& c, const std::string& file,
                            const std::string& section, const std::string& key,
                            const std::string& value);

// Removes a scratch copy that a save cut short left beside `file` or in the
// work directory.
void RemoveIniScratch(platform::Machine& m, state::Cycle& c, const std::string& file);

}  // namespace zub::shell

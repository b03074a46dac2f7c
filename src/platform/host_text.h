// Texts and names that leave the program for the host: exported and printed texts
// in the host's character set, and file names typed the host's way.
#pragma once

#include <string>
#include <string_view>

#include "platform/drive_map.h"

namespace zub::platform {

enum class HostCharset { Cp437, Utf8 };

// ZUB98_CHARSET=cp437 (or utf-8) says it; otherwise UTF-8 when the locale
// (LC_ALL, LC_CTYPE, LANG, the first one set) names UTF-8, else the DOS bytes.
HostCharset ChosenHostCharset();

// A CP437 text in `charset`: line ends, tabs and the other control codes stay as
// they are, every code from 128 on becomes its character.
std::string ToHostText(std::string_view cp437, HostCharset charset);

// Rewrites the file (a DOS path) in the chosen host character set, so `cat` shows
// it right; nothing to do for CP437. The file is replaced whole, never left half
// converted; `scratchDirectory` takes the scratch copy when the file's own
// directory cannot. False when it could not be rewritten.
[[nodiscard]] bool ConvertFileToHostText(const DriveMap& drives, std::string_view dosPath,
                                         std::string_view scratchDirectory);

// A file name as typed (CP437): "/dir/file" and "~/file" are host paths and come
// back in their DOS form ("~" is the home directory); anything else is a DOS name
// and comes back as it is.
std::string TypedNameAsDos(const DriveMap& drives, std::string_view typed);

}  // namespace zub::platform

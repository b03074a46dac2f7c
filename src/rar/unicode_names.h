// The names of archive entries beyond CP437. A file header with flag 0x200 holds
// the name twice: a plain form in the archiver's code page, a zero byte, and
// the Unicode form encoded against the plain one (or, without the zero byte, the
// name as UTF-8). Names go to the host as UTF-8 and to the screen as CP437, where
// letters CP437 lacks are transliterated ("Ł" as "L", "€" as "EUR") or become "?".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zub::rar {

// The UTF-8 form of a stored name field (the NAME_SIZE bytes). Plain names are
// CP437, except that archivers on Unix hosts store the name as the system
// wrote it, which is taken as UTF-8 when it is valid UTF-8. Nothing when the
// Unicode form is damaged or holds what UTF-8 cannot (half of a surrogate
// pair): such a name cannot be written on the host.
std::optional<std::string> DecodeEntryName(std::string_view field, bool unicodeFlag, bool unixHost);

// The CP437 form of a UTF-8 name, for the screen and for masks.
std::string Utf8ToCp437Shown(std::string_view utf8);

}  // namespace zub::rar

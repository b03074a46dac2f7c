// Archive entry names and the masks that select them. Names come from the
// archive, which is outside input: only a plain relative path may be written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub::rar {

// The entry name as a relative DOS path ("folder\file"), both "\" and "/"
// separating, empty and "." components dropped. Nothing (with the reason in
// *why) for an absolute name, a drive letter (in any component), a ".."
// component, a component beginning with "." or an empty name.
std::optional<std::string> SafeRelativePath(std::string_view name, std::string* why = nullptr);

// The last component of a relative path.
std::string BaseName(std::string_view relativePath);

// DOS wildcard match, letters A-Z without regard to case: "*" any run of
// characters (folder separators included, so "folder\*.*" takes the whole
// folder), "?" one character, and "*.*" as a last component matches any name,
// with a dot or without.
bool MatchesMask(std::string_view mask, std::string_view name);

// The entry is one the extractor takes: every entry without masks, else one
// that any mask matches.
bool SelectedByMasks(const std::vector<std::string>& masks, std::string_view name);

bool HasWildcards(std::string_view text);

}  // namespace zub::rar

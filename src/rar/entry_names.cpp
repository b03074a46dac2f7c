/*
 * Decides which entry names a set of masks selects and turns an archive's name into a relative
 * path fit for extraction. Both "/" and "\" count as separators throughout, and letters A-Z match
 * in either case. SelectedByMasks tries the masks in turn through MatchesMask, which settles the
 * "*.*" form before Match does the comparing. SafeRelativePath works apart from these and refuses
 * a doubtful name instead of repairing it.
 */
#include "rar/entry_names.h"

#include <vector>

#include "platform/ascii_text.h"

namespace zub::rar {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Iterative wildcard match with one backtrack point, linear in practice.
bool Match(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0, starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    // A "*" in the mask is kept from pairing with a literal "*" in the name, while "?" takes any
    // one byte, even a separator.
    if (m < mask.size() &&
        (mask[m] == '?' ||
         (mask[m] != '*' && platform::FoldAZ(mask[m]) == platform::FoldAZ(name[n])) ||
         (IsSeparator(mask[m]) && IsSeparator(name[n])))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (starMask != std::string_view::npos) {
      // The last "*" takes one more byte and the rest of the mask is tried again. For "*.txt" and
      // "a.b.txt" the first dot fails at "b", so the star grows until it covers "a.b".
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

std::optional<std::string> SafeRelativePath(std::string_view name, std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<std::string> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (name.size() >= 2 && name[1] == ':') return refuse("name with a drive letter");
  if (!name.empty() && IsSeparator(name[0])) return refuse("absolute name");
  std::string path;
  size_t i = 0;
  // Runs once more at the very end, so "a/" gives an empty last part, which is skipped. "a/./b//c"
  // becomes "a\b\c".
  while (i <= name.size()) {
    size_t j = i;
    while (j < name.size() && !IsSeparator(name[j])) ++j;
    std::string_view part = name.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    // Any component may become the start of the path ("e" keeps the last one alone).
    if (part.size() >= 2 && part[1] == ':') return refuse("name with a drive letter");
    // Refused wherever it stands, even in "a/../b", which would stay inside the destination.
    if (part == "..") return refuse("name leading out of the destination");
    // Hidden names hold a user's settings and keys (".ssh", ".profile"): never made.
    if (part.front() == '.') return refuse("name beginning with a dot");
    if (!path.empty()) path += '\\';
    path += part;
  }
  if (path.empty()) return refuse("empty name");
  return path;
}

std::string BaseName(std::string_view relativePath) {
  size_t cut = relativePath.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? relativePath : relativePath.substr(cut + 1));
}

bool MatchesMask(std::string_view mask, std::string_view name) {
  // "*.*" as the whole last component means all names, with or without a dot: "DB\*.*" is matched
  // as "DB\*". In "a*.*" the dot still has to be there.
  if (mask.size() >= 3 && mask.substr(mask.size() - 3) == "*.*" &&
      (mask.size() == 3 || IsSeparator(mask[mask.size() - 4]))) {
    return Match(std::string(mask.substr(0, mask.size() - 2)), name);
  }
  return Match(mask, name);
}

bool SelectedByMasks(const std::vector<std::string>& masks, std::string_view name) {
  // No masks at all select everything.
  if (masks.empty()) return true;
  for (const std::string& mask : masks) {
    if (MatchesMask(mask, name)) return true;
  }
  return false;
}

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

}  // namespace zub::rar

/*
 * Keeps a host directory for each drive letter and finds the drive a host path belongs to. Each
 * root is held twice, as given for callers and as normalised text for comparison, and Map and
 * Unmap change both together.
 */
#include "platform/drive_map.h"

#include <cctype>
#include <cstdlib>

namespace fs = std::filesystem;

namespace zub::platform {
namespace {

int Index(char letter) {
  // The cast matters because toupper is undefined for negative char values other than EOF.
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}

// A directory as compared with other paths: normalised and without trailing
// separators, so "/x/", "/x//" and "/x" are one root, as are "/" and "///".
std::string RootText(const fs::path& directory) {
  std::string text = directory.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

bool PathIsInside(std::string_view path, std::string_view root) {
  // "/" needs its own case, since no second slash follows it in a path. For other roots the next
  // character decides: "/x/ab" is not inside "/x/a".
  if (root == "/") return true;
  return path.substr(0, root.size()) == root &&
         (path.size() == root.size() || path[root.size()] == '/');
}

DriveMap::DriveMap() { Map('C', "/"); }

DriveMap DriveMap::FromEnvironment() {
  DriveMap drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string var = std::string("ZUB98_DRIVE_") + letter;
    // Runs after the constructor has mapped C:, so a variable for C replaces the host root.
    if (const char* value = std::getenv(var.c_str()); value && *value) drives.Map(letter, value);
  }
  return drives;
}

void DriveMap::Map(char letter, const fs::path& root) {
  const int i = Index(letter);
  if (i < 0) return;
  roots_[i] = root;
  rootTexts_[i] = RootText(root);
  // Names remembered from directory lookups are dropped when a root changes.
  names_.Clear();
}

void DriveMap::Unmap(char letter) {
  const int i = Index(letter);
  if (i < 0) return;
  roots_[i].reset();
  rootTexts_[i].clear();
}

const std::optional<fs::path>& DriveMap::Root(char letter) const {
  // A static empty value lets a reference be returned for an invalid letter too.
  static const std::optional<fs::path> kNotReady;
  const int i = Index(letter);
  return i < 0 ? kNotReady : roots_[i];
}

char DriveMap::DriveHolding(const std::string& hostPath, std::string* rootText) const {
  char best = 0;
  size_t bestLength = 0;
  for (int i = 0; i < 26; ++i) {
    if (!roots_[i]) continue;
    const std::string& r = rootTexts_[i];
    // With C: at "/" and D: at "/games", "/games/a" goes to D:, whose root is longer. For equal
    // roots the first letter wins.
    if (PathIsInside(hostPath, r) && (best == 0 || r.size() > bestLength)) {
      best = static_cast<char>('A' + i);
      bestLength = r.size();
      if (rootText) *rootText = r;
    }
  }
  return best;
}

}  // namespace zub::platform

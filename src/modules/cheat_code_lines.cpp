/*
 * Recognises lines written as cheat device codes and gathers them into cheats. IsDeviceCode picks
 * the platform's row in kPlatforms and tries its forms with Fits, which checks a line character by
 * character. DeviceCodesInText puts the lines of a text through IsDeviceCode and groups
 * neighbouring codes under the last heading seen. The tables are constant and no state is kept
 * between calls.
 */
#include "modules/cheat_code_lines.h"

#include <algorithm>
#include <array>

#include "modules/module_file.h"
#include "platform/ascii_text.h"

namespace zub::modules {
namespace {

// One form of code: groups of characters from `alphabet`, the group lengths in
// `groups` (0 ends the list), `separator` between them.
struct CodeForm {
  // The alphabets hold capitals and digits only, and the line is not converted, so a code in small
  // letters does not fit.
  std::string_view alphabet;
  std::array<int, 3> groups;
  char separator;
};

constexpr std::string_view kHex = "0123456789ABCDEF";
constexpr std::string_view kNesGenie = "APZLGITYEOXUKSVN";
// Has 32 characters: I, O, Q and U are left out.
constexpr std::string_view kGenesisGenie = "ABCDEFGHJKLMNPRSTVWXYZ0123456789";

constexpr CodeForm kNesGenie6{kNesGenie, {6, 0, 0}, 0};
constexpr CodeForm kNesGenie8{kNesGenie, {8, 0, 0}, 0};
constexpr CodeForm kHexGenie4x4{kHex, {4, 4, 0}, '-'};  // SNES Game Genie, SMS PAR
constexpr CodeForm kGenesisGenie4x4{kGenesisGenie, {4, 4, 0}, '-'};
constexpr CodeForm kGbGenie6{kHex, {3, 3, 0}, '-'};
constexpr CodeForm kGbGenie9{kHex, {3, 3, 3}, '-'};
constexpr CodeForm kHex8{kHex, {8, 0, 0}, 0};              // GameShark GB, PAR SNES
constexpr CodeForm kGenesisReplay{kHex, {6, 4, 0}, ':'};   // Action Replay MD
constexpr CodeForm kAddress8Value4{kHex, {8, 4, 0}, ' '};  // GameShark, Action Replay
constexpr CodeForm kAddress8Value8{kHex, {8, 8, 0}, ' '};  // Action Replay DS, GC

struct PlatformForms {
  // Must be in capitals, because IsDeviceCode raises the caller's key before comparing.
  std::string_view key;
  // Unused places are null and have to be tested before use.
  std::array<const CodeForm*, 3> forms;
};

// The README lists the same forms per platform.
constexpr PlatformForms kPlatforms[] = {
    {"NES", {&kNesGenie6, &kNesGenie8, nullptr}},
    {"FDS", {&kNesGenie6, &kNesGenie8, nullptr}},
    {"SNES", {&kHexGenie4x4, &kHex8, nullptr}},
    {"MD", {&kGenesisGenie4x4, &kGenesisReplay, nullptr}},
    {"32X", {&kGenesisGenie4x4, &kGenesisReplay, nullptr}},
    {"MCD", {&kGenesisGenie4x4, &kGenesisReplay, nullptr}},
    {"SMS", {&kHexGenie4x4, nullptr, nullptr}},
    {"GG", {&kGbGenie6, &kGbGenie9, nullptr}},
    {"GB", {&kGbGenie6, &kGbGenie9, &kHex8}},
    {"GBC", {&kGbGenie6, &kGbGenie9, &kHex8}},
    {"GBA", {&kAddress8Value4, &kAddress8Value8, nullptr}},
    {"PSX", {&kAddress8Value4, nullptr, nullptr}},
    {"N64", {&kAddress8Value4, nullptr, nullptr}},
    {"SATURN", {&kAddress8Value4, nullptr, nullptr}},
    {"NDS", {&kAddress8Value8, nullptr, nullptr}},
    {"GC", {&kAddress8Value8, nullptr, nullptr}},
    {"PS2", {&kAddress8Value8, nullptr, nullptr}},
};

// For "01A-B2C" and groups 3, 3 the position goes 0, 3, 4 past the dash, then 7, the line's
// length, so it fits.
bool Fits(std::string_view line, const CodeForm& form) {
  size_t at = 0;
  for (size_t g = 0; g < form.groups.size() && form.groups[g] > 0; ++g) {
    if (g > 0) {
      if (at >= line.size() || line[at] != form.separator) return false;
      ++at;
    }
    const size_t n = static_cast<size_t>(form.groups[g]);
    // Checked before the loop so that line[k] stays inside the line.
    if (line.size() < at + n) return false;
    for (size_t k = at; k < at + n; ++k) {
      if (form.alphabet.find(line[k]) == std::string_view::npos) return false;
    }
    at += n;
  }
  // Nothing may follow the last group: "01A-B2C-D5E" stops at 7 of 11 here and needs the form with
  // three groups.
  return at == line.size();
}

}  // namespace

bool IsDeviceCode(std::string_view line, std::string_view platformKey) {
  const std::string key = platform::UpperAZ(platform::TrimBlanks(platformKey));
  const std::string_view code = platform::TrimBlanks(line);
  for (const PlatformForms& p : kPlatforms) {
    if (p.key != key) continue;
    // The first row with the key decides; a platform without a row has no device codes.
    return std::any_of(p.forms.begin(), p.forms.end(),
                       [&](const CodeForm* f) { return f && Fits(code, *f); });
  }
  return false;
}

std::vector<ChtCheat> DeviceCodesInText(std::string_view text, std::string_view platformKey,
                                        const std::string& title) {
  std::vector<ChtCheat> cheats;
  std::string heading;
  bool inRun = false;
  size_t start = 0;
  while (start < text.size()) {
    // A last line without a newline makes find return npos, which min turns into the text's end;
    // start then passes the size and the loop stops.
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    start = end + 1;
    const std::string_view line = platform::TrimBlanks(raw);
    if (IsDeviceCode(line, platformKey)) {
      if (!inRun) {
        ChtCheat cheat;
        cheat.index = static_cast<long>(cheats.size());
        // Codes that come before any heading take the caller's title.
        cheat.description.push_back(heading.empty() ? title : heading);
        cheats.push_back(std::move(cheat));
      }
      // inRun is set only once a cheat has been added, so back() has an element here.
      cheats.back().codes.emplace_back(line);
      inRun = true;
    } else if (!line.empty() && SectionOf(line) == TextSection::None) {
      heading = std::string(line);
      inRun = false;
    } else if (line.empty()) {
      // A blank line ends the run but keeps the heading: for NES, "Infinite lives", "SXIOPO", a
      // blank and "APZLGI" give two cheats, 0 and 1, with the same description.
      inRun = false;
    }
  }
  return cheats;
}

}  // namespace zub::modules

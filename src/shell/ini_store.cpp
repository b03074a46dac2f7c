#include "shell/ini_store.h"

#include <vector>

#include "location/file_location.h"
#include "platform/ascii_text.h"
#include "platform/atomic_replace.h"
#include "platform/files.h"
#include "shell/ini_lines.h"

namespace zub::shell {
namespace {

// The new file goes to this scratch name first and replaces the settings file
// only once it is complete.
constexpr const char* kScratchName = "qlf_ini.buf";

// Where a new key line goes: over the last matching key line of the section, else
// under the last header of the section, else (0, 0) for a new section at the end.
struct Placement {
  size_t keyLine = 0;     // 1-based
  size_t headerLine = 0;  // 1-based
};

// One pass over all lines without an early exit, so a later match overwrites an earlier one. With
// the lines [a], x=1, [b], [a], key "x" of "a" gives keyLine 2 and headerLine 4, and key "y" gives
// keyLine 0 and headerLine 4.
Placement FindPlacement(const std::vector<IniLine>& lines, const std::string& section,
                        const std::string& key) {
  Placement p;
  // Empty until the first header, so key lines above it belong to no named section.
  std::string current;
  for (size_t i = 0; i < lines.size(); ++i) {
    LineClass k = ClassifyLine(lines[i].text);
    if (k.kind == LineKind::Header) {
      current = k.name;
      if (current == section) p.headerLine = i + 1;
    } else if (k.kind == LineKind::Key && current == section && k.name == key) {
      p.keyLine = i + 1;
    }
  }
  return p;
}

// A line that gets a line after it needs a line end of its own.
void EndLine(IniLine& line) {
  if (line.end.empty()) line.end = "\r\n";
}

// Puts `key`=`value` where a write of that key alone would put it.
void SetValue(std::vector<IniLine>& lines, const std::string& section, const std::string& key,
              const std::string& value) {
  // The names are normalised for the search only; the lines written below carry them as the caller
  // spelled them.
  Placement p = FindPlacement(lines, platform::LowerAZ(platform::TrimBlanks(section)),
                              platform::LowerAZ(platform::TrimBlanks(key)));
  std::string keyLine = key + "=" + value;
  if (p.keyLine != 0) {
    // Only the text changes. The line keeps its own end, even a missing one on the last line.
    lines[p.keyLine - 1].text = keyLine;
  } else if (p.headerLine != 0) {
    EndLine(lines[p.headerLine - 1]);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(p.headerLine), {keyLine, "\r\n"});
  } else {
    // Without this a last line that has no line end would run together with the new header.
    if (!lines.empty()) EndLine(lines.back());
    lines.push_back({"[" + section + "]", "\r\n"});
    lines.push_back({keyLine, "\r\n"});
  }
}

// A value that would not stay one line of its own: a line end, or another
// control character, which no setting holds.
const std::pair<std::string, std::string>* UnstorableValue(const IniValues& values) {
  for (const auto& entry : values) {
    if (platform::HasControlCharacter(entry.second)) return &entry;
  }
  return nullptr;
}

// The line break keeps the two names apart, so "ab" with "c" and "a" with "bc" give different map
// keys.
std::string UnsavedName(const std::string& section, const std::string& key) {
  return platform::LowerAZ(platform::TrimBlanks(section)) + "\n" +
         platform::LowerAZ(platform::TrimBlanks(key));
}

}  // namespace

std::string IniRead(platform::Machine& m, state::Cycle& c, std::string& file,
                    const std::string& section, const std::string& key,
                    const std::string& defaultValue) {
  int notFound = 0;
  // Done before any return, so the caller gets the path found even when the value comes from the
  // unsaved ones.
  location::FindFile(m, c, file, notFound);
  // Must stay ahead of the test for an empty path: an unsaved value counts when there is no file
  // too.
  if (const std::string* unsaved = UnsavedValue(m, section, key)) return *unsaved;
  if (file.empty()) return defaultValue;
  auto bytes = platform::ReadWholeFile(m.drives, file);
  if (!bytes) return defaultValue;

  std::string wantedSection = platform::LowerAZ(platform::TrimBlanks(section));
  std::string wantedKey = platform::LowerAZ(platform::TrimBlanks(key));
  std::string current;
  for (const IniLine& line : SplitIniLines(*bytes)) {
    LineClass k = ClassifyLine(line.text);
    if (k.kind == LineKind::Header) current = k.name;
    if (k.kind == LineKind::Key && current == wantedSection && k.name == wantedKey) {
      std::string_view value = k.value;
      // A semicolon ends the value: "25 ; rows" gives "25". A value that starts with one gives an
      // empty text, not the default.
      if (size_t semicolon = value.find(';'); semicolon != std::string_view::npos) {
        value = platform::TrimTrailingBlanks(value.substr(0, semicolon));
      }
      return std::string(platform::TrimBlanks(value));
    }
  }
  return defaultValue;
}

// The pointer leads into the map entry itself, so it must not be used after a successful save has
// erased that entry.
const std::string* UnsavedValue(const platform::Machine& m, const std::string& section,
                                const std::string& key) {
  auto found = m.unsavedSettings.find(UnsavedName(section, key));
  return found == m.unsavedSettings.end() ? nullptr : &found->second;
}

bool IniWriteAll(platform::Machine& m, state::Cycle& c, const std::string& file,
                 const std::string& section, const IniValues& values, std::string* reason,
                 platform::ReplaceRefusal* refusal) {
  if (refusal) *refusal = platform::ReplaceRefusal::kNone;
  std::string path = location::LocateFile(m, c, file);
  std::string bytes;
  bool readable = true;
  if (auto unsafe = UnstorableValue(values)) {
    readable = false;
    if (reason) *reason = "the value of " + unsafe->first + " holds a control character";
  } else if (path.empty()) {
    path = file;
  } else if (auto read = platform::ReadWholeFile(m.drives, path)) {
    bytes = std::move(*read);
  } else {
    readable = false;  // left as it is rather than lost
    if (reason) *reason = "the file cannot be read";
  }

  std::vector<IniLine> lines = SplitIniLines(bytes);
  for (const auto& [key, value] : values) SetValue(lines, section, key, value);
  // The user's own link in a folder of the user's own says where the file lives.
  bool saved = readable && platform::ReplaceFileContents(m.drives, path, JoinIniLines(lines),
                                                         kScratchName, c.WorkDir, reason, refusal,
                                                         platform::LinkUse::kOwnPrivateLink);
  for (const auto& [key, value] : values) {
    if (saved) {
      m.unsavedSettings.erase(UnsavedName(section, key));
    } else {
      m.unsavedSettings[UnsavedName(section, key)] = value;
    }
  }
  return saved;
}

bool IniWrite(platform::Machine& m, state::Cycle& c, const std::string& file,
              const std::string& section, const std::string& key, const std::string& value) {
  // The list holds one pair, and no reason is asked for, so a caller who wants to report why a
  // save failed has to use IniWriteAll.
  return IniWriteAll(m, c, file, section, {{key, value}});
}

void RemoveIniScratch(platform::Machine& m, state::Cycle& c, const std::string& file) {
  std::string path = location::LocateFile(m, c, file);
  if (path.empty()) path = file;
  // The host path is needed to take the parent directory; the scratch name is then turned back
  // into a DOS path for the deletion.
  if (auto host = platform::ToHostPath(m.drives, path)) {
    location::DeleteIfExists(m.drives,
                             platform::ToDosPath(m.drives, host->parent_path() / kScratchName));
  }
  // Where earlier saves made it when the settings file's directory took none.
  for (const std::string& dir : {c.SharedWorkDir, c.WorkDir}) {
    // The name is appended directly, so both directories must end in a backslash. With an empty
    // one the bare name would point into the current directory.
    if (!dir.empty()) location::DeleteIfExists(m.drives, dir + kScratchName);
  }
}

}  // namespace zub::shell

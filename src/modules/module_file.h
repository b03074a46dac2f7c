// Module files (*.ZBM): an optional RAR archive part at the front, members stored
// as they are, and a directory of 32-byte entries at the end, found through the
// file's last 8 bytes. Modules are outside input: every reader here stays inside
// the file and ends on any damage.
//
//   directory entry: 0 name length L (byte), 1..23 name (its first L characters,
//   all 23 when L is larger), 24 position field (int32), 28 size field (int32).
//   trailer: the int32 at size - 8 is N; the directory starts at 32 * (N - 1) and
//   runs to the end of the file, so in a well-formed module the trailer is the
//   last entry's position and size fields.
//
// Only entries after a magic entry ("ZUB98 Module v2.0" or "v2.1") are looked up.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::modules {

constexpr int kDirectoryEntrySize = 32;
constexpr int kMemberNameWidth = 23;
constexpr std::string_view kModuleMagic20 = "ZUB98 Module v2.0";
constexpr std::string_view kModuleMagic21 = "ZUB98 Module v2.1";
// Names of members that news, support and patch-list modules mark may begin
// with this character; a lookup of "x" also finds "\xE1x".
constexpr char kMarkedNamePrefix = '\xE1';

struct DirectoryEntry {
  int64_t offset = 0;      // of the entry in the file
  uint8_t nameLength = 0;  // L as stored
  std::string name;        // the characters that count
  int32_t position = 0;
  int32_t size = 0;
};

bool IsModuleMagic(std::string_view name);

// Calls visit for each complete directory entry of an open module in file order
// until it returns true. False when the file holds no directory: shorter than 8
// bytes, or N below 1 or pointing at or past the end.
bool VisitDirectory(platform::File& module,
                    const std::function<bool(const DirectoryEntry&)>& visit);

// Where the directory of an open module starts: its first complete entry, or
// the end of the file when it holds none. Nothing a member stores lies past it.
int64_t DirectoryOffset(platform::File& module);

// The first entry after the magic entry whose name, in lower case, is `name` or
// the marked form of it; `name` must be lower case already.
std::optional<DirectoryEntry> FindMember(platform::File& module, std::string_view name);

// Where the text of a member stored as it is, starting at byte `position` of
// the module, ends: at the first byte of the next member in the file, or where
// the directory starts. The directory gives no length for such members, and
// what follows a text in the file is another member, never more of this text.
// The viewer and the search in cheat texts both read a stored text this far.
int64_t StoredTextEnd(platform::File& module, int64_t position);

// A module's directory read once, for readers that look up many members: the
// same answers as FindMember and StoredTextEnd.
class MemberDirectory {
 public:
  // Empty when the file holds no directory; the reading ends early, leaving
  // the directory in part, once `stop` is set.
  static MemberDirectory Read(platform::File& module, const std::atomic<bool>* stop = nullptr);
  MemberDirectory() = default;
  MemberDirectory(MemberDirectory&&) = default;
  MemberDirectory& operator=(MemberDirectory&&) = default;

  // As FindMember; `name` in lower case.
  std::optional<DirectoryEntry> Find(std::string_view name) const {
    size_t last = SIZE_MAX;
    return Find(name, last);
  }
  // The same for names asked for mostly in directory order: the entry after
  // `last`, the one found before, is tried first.
  std::optional<DirectoryEntry> Find(std::string_view name, size_t& last) const;
  int64_t StoredTextEnd(int64_t position) const;

 private:
  struct Entry {
    std::string name;  // in lower case
    int32_t position, size;
    bool first;  // the first entry of its name
  };
  std::vector<Entry> entries_;  // after the magic entry, in directory order
  // The entry a name finds; the keys lie in entries_.
  std::unordered_map<std::string_view, uint32_t> byName_;
  std::vector<int64_t> starts_;  // every member's first byte, sorted
  int64_t directoryStart_ = 0;
};

// The language sections of a text, as the viewer and the search cut it: a
// line that is "~E" or "~G" alone (any case) starts an English or German
// section, "~M" or "~B" a section of both; the lines before the first are in both.
enum class TextSection { None, English, German, Both };
TextSection SectionOf(std::string_view line);

// The next line of `text` from `at` without its end (CR LF, a lone LF or a lone
// CR, as File::ReadLine reads them); `at` moves past it. False at the end.
bool NextLine(std::string_view text, size_t& at, std::string_view& line);

// The position field of member `memberName` (after the module magic entry), or 0
// when the file or the member is missing. memberName comes back in lower case
// without surrounding spaces; size gets the size field when found.
int32_t LookupMember(platform::Machine& m, state::Cycle& c, const std::string& moduleFile,
                     std::string& memberName, int32_t& size);

// Installs LookupMember as c's member lookup hook, for the layers below this one.
void InstallLookupMember(platform::Machine& m, state::Cycle& c);

// Applies the translation table's eight substitutions in place.
void TranslateText(const state::Cycle& c, std::string& text);

// Fills c.CheatTable with the nine-line cheat groups at offset position - 2 of the
// module; count is the number of cheats in and the number of complete groups out.
void ReadCheatList(platform::Machine& m, state::Cycle& c, const std::string& moduleFile,
                   int32_t position, int& count);

}  // namespace zub::modules

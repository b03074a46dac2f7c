/*
 * Finds members in a module by the directory at its end and reads cheat rows from its text.
 * DirectoryStart decodes the trailer, WalkDirectory steps through the fixed-size entries from
 * there, and the directory functions build on these two. FindMember walks the file on each call,
 * whereas MemberDirectory walks it once and then answers from memory by the same rules: names
 * count only after a magic entry, and the first match wins. ReadCheatList needs no directory; it
 * starts at a position handed in and fills the cheat table of the shared Cycle.
 */
#include "modules/module_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "location/file_location.h"
#include "platform/ascii_text.h"
#include "platform/byte_codec.h"
#include "state/index_record.h"

namespace zub::modules {
namespace {

constexpr int kCheatRows = 101;
// Directory entries are read this many at a time.
constexpr int kEntriesPerRead = 1024;

using platform::bytes::LoadSigned32;

// An entry is a length byte, the name from byte 1, and signed 32-bit numbers at 24 and 28.
// nameLength keeps the raw byte even when it exceeds the name field, while the name itself is cut
// to the field.
DirectoryEntry ParseEntry(const uint8_t* p, int64_t offset) {
  DirectoryEntry e;
  e.offset = offset;
  e.nameLength = p[0];
  e.name.assign(reinterpret_cast<const char*>(p + 1),
                std::min<int>(e.nameLength, kMemberNameWidth));
  e.position = LoadSigned32(p + 24);
  e.size = LoadSigned32(p + 28);
  return e;
}

// The offset of the directory's first entry, or -1 when the trailer is damaged.
int64_t DirectoryStart(platform::File& module, int64_t size) {
  if (size < 8) return -1;
  uint8_t trailer[4];
  if (module.ReadAt(size - 8, trailer, 4) != 4) return -1;
  int64_t n = LoadSigned32(trailer);
  if (n < 1) return -1;
  // The trailer holds the 1-based number of the first directory entry, counted in entry sizes from
  // the start of the file: 1 means offset 0, 11 means ten entries in.
  int64_t start = kDirectoryEntrySize * (n - 1);
  return start < size ? start : -1;
}

bool IsModuleMagicName(std::string_view name) {
  return name == kModuleMagic20 || name == kModuleMagic21;
}

// Calls visit(entry bytes, entry offset) for each complete directory entry in
// file order until it returns true; false when the file holds no directory.
template <typename Visit>
bool WalkDirectory(platform::File& module, Visit&& visit) {
  int64_t size = module.Size();
  int64_t offset = DirectoryStart(module, size);
  if (offset < 0) return false;
  std::vector<uint8_t> block(kDirectoryEntrySize * kEntriesPerRead);
  // An entry cut short by the end of the file is damage and is not visited.
  while (offset + kDirectoryEntrySize <= size) {
    int64_t wanted = std::min<int64_t>(static_cast<int64_t>(block.size()), size - offset);
    size_t got = module.ReadAt(offset, block.data(), static_cast<size_t>(wanted));
    // The division drops an entry that a short read cut off; the next read starts at that entry
    // again. With no complete entry the loop must end, as the offset would no longer move.
    size_t entries = got / kDirectoryEntrySize;
    if (entries == 0) break;
    for (size_t i = 0; i < entries; ++i) {
      if (visit(block.data() + i * kDirectoryEntrySize, offset)) return true;
      offset += kDirectoryEntrySize;
    }
  }
  // True tells only that a directory was there, not that a visit stopped the walk.
  return true;
}

// The view points into the caller's block, which the next read overwrites, so a name that must
// outlast the visit has to be copied.
std::string_view EntryName(const uint8_t* p) {
  return {reinterpret_cast<const char*>(p + 1), std::min<size_t>(p[0], kMemberNameWidth)};
}

}  // namespace

bool IsModuleMagic(std::string_view name) { return IsModuleMagicName(name); }

bool VisitDirectory(platform::File& module,
                    const std::function<bool(const DirectoryEntry&)>& visit) {
  return WalkDirectory(
      module, [&visit](const uint8_t* p, int64_t offset) { return visit(ParseEntry(p, offset)); });
}

int64_t DirectoryOffset(platform::File& module) {
  const int64_t size = module.Size();
  const int64_t start = DirectoryStart(module, size);
  return start >= 0 && start + kDirectoryEntrySize <= size ? start : size;
}

std::optional<DirectoryEntry> FindMember(platform::File& module, std::string_view name) {
  const std::string marked = kMarkedNamePrefix + std::string(name);
  bool magicSeen = false;
  std::optional<DirectoryEntry> found;
  WalkDirectory(module, [&](const uint8_t* p, int64_t offset) {
    const std::string_view entryName = EntryName(p);
    // magicSeen is updated only after this test, so neither the magic entry itself nor anything
    // before it can match. The plain and the marked name are equals here: whichever comes first in
    // the directory is taken.
    if (magicSeen && (platform::EqualAZ(entryName, name) || platform::EqualAZ(entryName, marked))) {
      found = ParseEntry(p, offset);
      return true;
    }
    magicSeen = magicSeen || IsModuleMagicName(entryName);
    return false;
  });
  return found;
}

namespace {

// The first byte of a member's data; 0 for one that has none in the file (packed
// or empty), and for the magic entry and the closing entry of the trailer (an
// empty name), whose position fields are no offsets. The game list's "index"
// member counts in records, not bytes.
int64_t FirstByteOf(const uint8_t* entry) {
  const int64_t position = platform::bytes::LoadSigned32(entry + 24);
  const std::string_view name = EntryName(entry);
  if (position <= 0 || name.empty() || IsModuleMagicName(name)) return 0;
  // The index member's position is a record number, so it is multiplied by the record size to
  // compare with the byte offsets of the others.
  return platform::EqualAZ(name, "index") ? position * state::kIndexRecordSize : position;
}

}  // namespace

int64_t StoredTextEnd(platform::File& module, int64_t position) {
  int64_t end = DirectoryStart(module, module.Size());
  if (end < 0) return module.Size();
  WalkDirectory(module, [&](const uint8_t* p, int64_t) {
    const int64_t first = FirstByteOf(p);
    // The nearest start behind `position` wins. With starts 100, 250 and 400 and the directory at
    // 900, a text at 250 ends at 400 and one at 400 ends at 900. Entries need not be in the order
    // of their data, so the walk runs to the end.
    if (first > position) end = std::min(end, first);
    return false;
  });
  return end;
}

MemberDirectory MemberDirectory::Read(platform::File& module, const std::atomic<bool>* stop) {
  MemberDirectory d;
  d.directoryStart_ = DirectoryStart(module, module.Size());
  if (d.directoryStart_ < 0) d.directoryStart_ = module.Size();
  const auto count = static_cast<size_t>((module.Size() - d.directoryStart_) / kDirectoryEntrySize);
  d.entries_.reserve(count);
  d.starts_.reserve(count);
  bool magicSeen = false;
  WalkDirectory(module, [&](const uint8_t* p, int64_t) {
    // Starts are taken from entries before the magic one too, as the free StoredTextEnd does, so
    // both give the same ends.
    if (const int64_t first = FirstByteOf(p); first > 0) d.starts_.push_back(first);
    const std::string_view name = EntryName(p);
    if (magicSeen)
      d.entries_.push_back({platform::LowerAZ(name), platform::bytes::LoadSigned32(p + 24),
                            platform::bytes::LoadSigned32(p + 28), false});
    magicSeen = magicSeen || IsModuleMagicName(name);
    return stop && *stop;
  });
  // After a stop the starts are unsorted and byName_ is empty, so the result is not fit for
  // lookups.
  if (stop && *stop) return d;
  // The upper_bound in StoredTextEnd relies on this order.
  std::sort(d.starts_.begin(), d.starts_.end());
  // The first entry of a name counts; a marked name also stands for its bare form.
  d.byName_.reserve(d.entries_.size());
  for (uint32_t k = 0; k < d.entries_.size(); ++k) {
    const std::string_view key = d.entries_[k].name;
    // try_emplace leaves an existing key alone, so the earliest entry keeps both its own and its
    // bare name. Of two entries with the same name, 3 and 7, the map holds 3, and entry 7 gets
    // `first` false.
    if (!key.empty() && key[0] == kMarkedNamePrefix) d.byName_.try_emplace(key.substr(1), k);
    d.entries_[k].first = d.byName_.try_emplace(key, k).second;
  }
  return d;
}

std::optional<DirectoryEntry> MemberDirectory::Find(std::string_view name, size_t& last) const {
  // `last` is a hint: a caller asking in directory order hits the next entry without a map lookup.
  // The largest size_t wraps to entry 0. The comparison is exact, so `name` must already be in
  // lower case.
  size_t k = last + 1;
  if (k >= entries_.size() || !entries_[k].first || entries_[k].name != name) {
    const auto found = byName_.find(name);
    if (found == byName_.end()) return std::nullopt;
    k = found->second;
  }
  last = k;
  // Only name, position and size are known here; the offset and the name length keep their
  // defaults.
  DirectoryEntry e;
  e.name = entries_[k].name;
  e.position = entries_[k].position;
  e.size = entries_[k].size;
  return e;
}

int64_t MemberDirectory::StoredTextEnd(int64_t position) const {
  const auto next = std::upper_bound(starts_.begin(), starts_.end(), position);
  // A start beyond the directory cannot end a text, hence the min.
  return next == starts_.end() ? directoryStart_ : std::min(*next, directoryStart_);
}

TextSection SectionOf(std::string_view line) {
  // Exactly two characters count, so a marker with a trailing blank is ordinary text.
  if (line.size() != 2 || line[0] != '~') return TextSection::None;
  switch (platform::FoldAZ(static_cast<uint8_t>(line[1]))) {
    case 'e': return TextSection::English;
    case 'g': return TextSection::German;
    case 'm':
    case 'b': return TextSection::Both;
    default: return TextSection::None;
  }
}

bool NextLine(std::string_view text, size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
  line = text.substr(at, end - at);
  at = end;
  // CR LF, a lone CR and a lone LF each end one line. In "a", CR, LF, "b" the first call moves
  // `at` from 0 to 3 and the second to 4, the end.
  if (at < text.size() && text[at++] == '\r' && at < text.size() && text[at] == '\n') ++at;
  return true;
}

int32_t LookupMember(platform::Machine& m, state::Cycle& c, const std::string& moduleFile,
                     std::string& memberName, int32_t& size) {
  std::string path = location::LocateFile(m, c, moduleFile);
  if (path.empty()) return 0;
  auto module = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!module) return 0;
  memberName = platform::LowerAZ(platform::TrimBlanks(memberName));
  auto entry = FindMember(*module, memberName);
  // 0 stands for a missing module as well as a missing member, and `size` is left untouched in
  // both cases.
  if (!entry) return 0;
  size = entry->size;
  return entry->position;
}

void InstallLookupMember(platform::Machine& m, state::Cycle& c) {
  // The function stored in `c` refers to `c` and `m` themselves, so both must outlive it, and a
  // copy of the Cycle would still look up through the old one.
  c.LookupMember = [&m, &c](const std::string& module, std::string& member, int32_t& size) {
    return LookupMember(m, c, module, member, size);
  };
}

void TranslateText(const state::Cycle& c, std::string& text) {
  // The pairs are applied one after the other, so a later one also changes what an earlier one put
  // in: with A to B and then B to C, an "A" ends as "C".
  for (int k = 1; k <= 8; ++k) {
    const auto& pair = c.TranslationTable[k];
    std::replace(text.begin(), text.end(), static_cast<char>(pair.found),
                 static_cast<char>(pair.replacement));
  }
}

void ReadCheatList(platform::Machine& m, state::Cycle& c, const std::string& moduleFile,
                   int32_t position, int& count) {
  // Rows 0 to count are cleared (row 0 always: at least one group is read), and
  // no more groups are read than the table has rows.
  int lastCleared = std::clamp(count, 0, kCheatRows - 1);
  for (int r = 0; r <= lastCleared; ++r) c.CheatTable[r] = {};

  std::string name = moduleFile;
  name.erase(name.find_last_not_of(' ') + 1);
  if (name == ".zbm") return;
  std::string path;
  // A trailing "?" marks a path to be opened as it stands, without a search.
  if (!moduleFile.empty() && moduleFile.back() == '?') {
    path = moduleFile.substr(0, moduleFile.size() - 1);
  } else {
    path = location::LocateFile(m, c, moduleFile);
    if (path.empty()) return;
  }
  auto module = platform::File::Open(m.drives, path, platform::OpenMode::ReadText);
  if (!module) return;

  const int wanted = std::min(count, kCheatRows);
  int r = 0;
  // Widened before the subtraction, so the smallest position cannot overflow. A position below 2
  // or a start past the end reads nothing, and count becomes 0.
  if (int64_t start = int64_t{position} - 2;
      start >= 0 && start < module->Size() && module->Seek(start)) {
    for (;;) {
      for (size_t field = 0; field < state::CheatRow::kLines; ++field) {
        std::string& line = c.CheatTable[r].Line(field);
        if (!module->ReadLine(line)) {
          // A row cut short by the end of the file is not counted, though the lines read so far
          // stay in the table.
          count = r;
          return;
        }
        TranslateText(c, line);
      }
      ++r;
      // Tested after a row is read, so a count of 0 still reads one row and comes back as 1.
      if (r >= wanted) break;
    }
  }
  count = r;
}

}  // namespace zub::modules

/*
 * Reports on one module file: index records, cheat lists, text members and raw member bytes.
 * Reports that take a member name look it up first and give 1 when it is missing. The report on a
 * single record takes the cheat list position and count out of it and hands both to the report by
 * position, which has the list read into the cheat table of a state object of its own. The int
 * results are exit statuses, 0 for done and 1 for failure.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "state/index_record.h"
#include "zbmdump/dump.h"
#include "zbmdump/member_bytes.h"
#include "zbmdump/terminal_text.h"

namespace zub::zbmdump {
namespace {

// Bounds the printing loop, so that a larger count cannot index past row 100, and also the number
// of cheats that a full read is measured against.
constexpr int kTableRows = 101;

std::optional<modules::DirectoryEntry> Member(platform::File& module, const std::string& name,
                                              std::ostream& out) {
  auto entry = modules::FindMember(module, platform::LowerAZ(platform::TrimBlanks(name)));
  if (!entry) out << "no member \"" << ShowCp437(name) << "\" in this module\n";
  return entry;
}

// The bytes of the member named so, or nothing after saying why on `out`.
std::optional<std::string> NamedMemberBytes(platform::File& module, const std::string& path,
                                            const std::string& name, std::ostream& out) {
  auto entry = Member(module, name, out);
  if (!entry) return std::nullopt;
  std::string error;
  auto bytes = MemberBytes(module, path, *entry, error);
  if (!bytes) out << error << "\n";
  return bytes;
}

std::string LanguageText(int code) {
  switch (code) {
    case 0: return "0 (read as both)";
    case 1: return "1 German";
    case 2: return "2 English";
    case 3: return "3 both";
    default: return std::to_string(code);
  }
}

// The number is taken with atoi, so text without a leading number gives 0 and is unknown, while
// "3" gives "3 (HTML files)". Slot 0 of the table only keeps numbers and indexes equal.
std::string CheatTypeText(const std::string& type) {
  static const std::array<const char*, 7> kTypes = {
      "", "text", "binary files", "HTML files", "hyperlink", "text", "scrolling text"};
  int n = std::atoi(type.c_str());
  return n >= 1 && n <= 6 ? type + " (" + kTypes[n] + ")" : type + " (unknown type)";
}

// Record k of an index member, or nothing past the end of the file.
std::optional<state::IndexRecordBytes> ReadRecord(platform::File& module, int64_t first,
                                                  int64_t k) {
  state::IndexRecordBytes r{};
  // Records are numbered from the start of the file, so with `first` 5 and `k` 2 the read begins
  // at 72 * 7 = 504. A record that is only partly there counts as none.
  if (module.ReadAt(72 * (first + k), r.data(), r.size()) != r.size()) return std::nullopt;
  return r;
}

void PrintRecord(int64_t k, const state::IndexRecordBytes& r, std::ostream& out) {
  using namespace state::record;
  state::Cycle cycle;
  std::string name = state::RecordName(r);
  // Changes the name in place, so it has to come before Column lays the name out.
  modules::TranslateText(cycle, name);
  char fields[96];
  std::snprintf(fields, sizeof fields, "%5lld  %s  ", static_cast<long long>(k),
                r[kInUse] ? "   " : "off");
  out << fields << Column(name, 40);
  std::snprintf(fields, sizeof fields, " %11d %6d %6d  ", state::RecordInt32(r, kPosition),
                state::RecordInt16(r, kCount), r[kStatus]);
  out << fields << LanguageText(r[kLanguage]) << "\n";
}

}  // namespace

int DumpIndex(platform::File& module, const std::string& memberName, std::ostream& out) {
  auto entry = Member(module, memberName, out);
  if (!entry) return 1;
  // For an index member the entry's position is a record number and its size a record count, not
  // bytes.
  const int64_t first = entry->position;
  out << "index member \"" << ShowCp437(entry->name) << "\": " << entry->size
      << " records from offset " << 72 * first << " (record " << first << ")\n";
  if (first < 1) {
    out << "the first record number is below 1: no records\n";
    return 1;
  }
  out << "\n    #  use  name                                        position cheats status  "
         "language\n";
  for (int64_t k = 0; k < entry->size; ++k) {
    auto r = ReadRecord(module, first, k);
    if (!r) {
      out << "the file ends after " << k << " records\n";
      return 1;
    }
    PrintRecord(k, *r, out);
  }
  return 0;
}

int DumpCheats(const std::string& path, int32_t position, int count, std::ostream& out) {
  static const std::array<const char*, 9> kFields = {"module",   "data name",     "title G",
                                                     "title E",  "type",          "number",
                                                     "language", "description G", "description E"};
  platform::Machine machine;
  state::Cycle cycle;
  int read = std::max(count, 0);
  modules::ReadCheatList(machine, cycle, path + "?", position, read);
  // The position is widened before 2 is taken off, so the lowest int32 value does not overflow;
  // position 100 shows as offset 98.
  out << "cheat list at position " << position << " (offset " << int64_t{position} - 2
      << "): " << read << " of " << count << " cheats read\n";
  for (int r = 0; r < std::min(read, kTableRows); ++r) {
    out << "\ncheat " << r << "\n";
    for (size_t f = 0; f < kFields.size(); ++f) {
      std::string value = cycle.CheatTable[r].Line(f);
      out << "  " << Column(kFields[f], 14) << (f == 4 ? CheatTypeText(value) : ShowCp437(value))
          << "\n";
    }
  }
  if (count > kTableRows) out << "\nthe program reads at most " << kTableRows << " cheats\n";
  // A count of 0 or below is measured as 1 and one above 101 as 101, so a count of 150 succeeds
  // when 101 cheats were read.
  return read == std::min(std::max(count, 1), kTableRows) ? 0 : 1;
}

int DumpCheatsOfRecord(platform::File& module, const std::string& path,
                       const std::string& memberName, int32_t record, std::ostream& out) {
  auto entry = Member(module, memberName, out);
  if (!entry) return 1;
  // The bounds are checked before the read, since a record past the member's size could still lie
  // inside the file and would then be shown from unrelated bytes.
  auto r = record >= 0 && record < entry->size && entry->position >= 1
               ? ReadRecord(module, entry->position, record)
               : std::nullopt;
  if (!r) {
    out << "no record " << record << " in the index member (" << entry->size << " records)\n";
    return 1;
  }
  PrintRecord(record, *r, out);
  return DumpCheats(path, state::RecordInt32(*r, state::record::kPosition),
                    state::RecordInt16(*r, state::record::kCount), out);
}

int DumpText(platform::File& module, const std::string& path, const std::string& memberName,
             std::ostream& out) {
  auto text = NamedMemberBytes(module, path, memberName, out);
  if (!text) return 1;
  state::Cycle cycle;
  modules::TranslateText(cycle, *text);
  out << ShowCp437Lines(*text);
  return 0;
}

int DumpRaw(platform::File& module, const std::string& path, const std::string& memberName,
            std::ostream& out, std::ostream& err) {
  // Problems go to `err`, because `out` carries the member's bytes and nothing else.
  auto bytes = NamedMemberBytes(module, path, memberName, err);
  if (!bytes) return 1;
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  // Flushing here lets a write that fails late, as on a full disk, count in the exit status.
  return out.flush() ? 0 : 1;
}

}  // namespace zub::zbmdump

/*
 * Prints a module's directory as a table, after the file size and whether a RAR archive leads the
 * file. The entries are collected first, because judging one needs to know whether it is the last.
 * A context carried from row to row then tells DescribeEntry what came before. Only a directory
 * that cannot be found gives status 1; oddities are printed as warnings.
 */
#include <cstdio>
#include <set>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/byte_codec.h"
#include "zbmdump/dump.h"
#include "zbmdump/member_kind.h"
#include "zbmdump/terminal_text.h"

namespace zub::zbmdump {
namespace {

// The length is given because the marker ends in a zero byte, which would otherwise be lost.
const std::string kRarMarker("Rar!\x1a\x07\x00", 7);

// The directory's block number is the first four of the file's last eight bytes; 0 when they
// cannot be read.
int32_t TrailerN(platform::File& module, int64_t size) {
  uint8_t b[4] = {};
  if (size < 8 || module.ReadAt(size - 8, b, 4) != 4) return 0;
  return platform::bytes::LoadSigned32(b);
}

std::string FirstLine(platform::File& module, int32_t position) {
  std::string line(80, '\0');
  line.resize(module.ReadAt(position, line.data(), line.size()));
  return line.substr(0, line.find_first_of("\r\n"));
}

void PrintHeader(platform::File& module, int64_t size, std::ostream& out) {
  out << "size: " << size << " bytes\n";
  std::string lead(kRarMarker.size(), '\0');
  // Cut to what was read, so a file shorter than the marker compares unequal.
  lead.resize(module.ReadAt(0, lead.data(), lead.size()));
  out << "archive part: " << (lead == kRarMarker ? "a RAR archive from offset 0" : "none") << "\n";
}

}  // namespace

int DumpDirectory(platform::File& module, std::ostream& out) {
  const int64_t size = module.Size();
  PrintHeader(module, size, out);
  std::vector<modules::DirectoryEntry> entries;
  bool found = modules::VisitDirectory(module, [&](const modules::DirectoryEntry& e) {
    entries.push_back(e);
    return false;
  });
  const int32_t n = TrailerN(module, size);
  if (!found) {
    out << "no directory: "
        << (size < 8 ? "the file is shorter than 8 bytes"
                     : "the trailer's block number " + std::to_string(n) + " lies outside the file")
        << "\n";
    return 1;
  }
  // Blocks have 32 bytes and count from 1: block 5 starts at offset 128. Widening n first keeps
  // the product from overflowing.
  const int64_t start = 32 * (int64_t{n} - 1);
  out << "directory: " << entries.size() << " entries from offset " << start << " (block " << n
      << ")\n";
  if ((size - start) % 32 != 0) {
    out << "warning: the directory does not end at the end of the file (" << (size - start) % 32
        << " bytes left over)\n";
  }
  out << "\n   #  name                       position        size  kind\n";
  EntryContext context{.fileSize = size};
  std::set<std::string> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    std::string lower = platform::LowerAZ(e.name);
    context.closing = i + 1 == entries.size() && e.position == n;
    // Names count only after the magic entry, and the short circuit keeps earlier ones out of
    // `seen`. Of "Index" and a later "INDEX", the second is shadowed.
    context.shadowed = context.magicSeen && !seen.insert(lower).second;
    std::string kind = DescribeEntry(e, context);
    if (context.magicSeen && !context.shadowed && IsOneLineMember(lower) && e.position > 0 &&
        e.position < size) {
      kind += ": \"" + ShowCp437(FirstLine(module, e.position)) + "\"";
    }
    // Updated after the row is described, so the magic entry itself is still judged as coming
    // before the members.
    context.magicSeen = context.magicSeen || modules::IsModuleMagic(e.name);
    char number[48];
    std::snprintf(number, sizeof number, "%4zu  ", i);
    out << number << Column(e.name, 23);
    std::snprintf(number, sizeof number, " %11d %11d  ", e.position, e.size);
    out << number << kind << "\n";
  }
  if (!context.magicSeen) out << "warning: no magic entry, so no member of this module is found\n";
  return 0;
}

}  // namespace zub::zbmdump

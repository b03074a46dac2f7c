/*
 * Walks the block headers of a RAR file from offset 0 and turns each file header that belongs to
 * the wanted folder into one line of text. ListArchiveFolder opens the module, checks the marker
 * and steps from block to block; ListFileHeader checks and reads one file header, and ListingLine
 * lays out its columns. Offsets are 64-bit and reads are checked for their full length, so a
 * damaged file ends the walk with the lines gathered so far.
 */
#include "modules/archive_listing.h"

#include <cstdio>

#include "location/file_location.h"
#include "platform/ascii_text.h"
#include "platform/byte_codec.h"
#include "platform/files.h"
#include "rar/dos_time.h"

namespace zub::modules {
namespace {

using platform::bytes::Load16;
using platform::bytes::Load32;

constexpr char kFrame = '\xB3';  // "│"
constexpr int64_t kBlockBase = 7;
constexpr int64_t kFileHeaderFixed = 32;

// Cuts as well as pads: at width 21 a name of 25 characters loses its last 4, which keeps the
// columns aligned.
std::string Fit(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The largest 32-bit value, 4294967295, has exactly 10 digits, so the column never grows wider.
std::string RightAligned(uint32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%10u", n);
  return text;
}

std::string ListingLine(const std::string& name, uint32_t unpacked, uint32_t packed,
                        uint32_t dosTime) {
  const rar::DosTimeFields t = rar::SplitDosDateTime(dosTime);
  char when[40];
  std::snprintf(when, sizeof when, "%02d-%02d-%04d %c %02d:%02d:%02d", t.day, t.month, t.year,
                kFrame, t.hour, t.minute, t.second);
  return " " + Fit(name, 21) + kFrame + RightAligned(unpacked) + " " + kFrame +
         RightAligned(packed) + " " + kFrame + " " + when;
}

// Adds the line for a file header at offset o when its name lies in folder.
// False when the header does not fit in the file.
bool ListFileHeader(platform::File& file, int64_t o, int64_t size, uint32_t headSize,
                    const std::string& folder, std::vector<std::string>& lines) {
  uint8_t h[kFileHeaderFixed];
  if (o + kFileHeaderFixed > size || file.ReadAt(o, h, sizeof h) != sizeof h) return false;
  uint32_t nameLength = Load16(h + 26);
  // The name has to fit both in the header's stated size and in the file before it is allocated
  // and read.
  if (headSize < kFileHeaderFixed + nameLength || o + kFileHeaderFixed + nameLength > size) {
    return false;
  }
  std::string name(nameLength, '\0');
  if (file.ReadAt(o + kFileHeaderFixed, name.data(), nameLength) != nameLength) return false;
  size_t cut = name.find('\\');
  // With folder "cheats", "CHEATS\NES\A.TXT" is listed as "NES\A.TXT". Only the archive's name is
  // lowered, so a folder passed with capitals matches nothing. Names without a backslash are
  // skipped, yet the result stays true and the walk goes on.
  if (cut != std::string::npos && platform::LowerAZ(name.substr(0, cut)) == folder) {
    lines.push_back(
        ListingLine(name.substr(cut + 1), Load32(h + 11), Load32(h + 7), Load32(h + 20)));
  }
  return true;
}

}  // namespace

std::vector<std::string> ListArchiveFolder(platform::Machine& m, state::Cycle& c,
                                           const std::string& moduleFile,
                                           const std::string& folder) {
  std::vector<std::string> lines;
  std::string path = location::LocateFile(m, c, moduleFile);
  if (path.empty()) return lines;
  auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!file) return lines;
  const int64_t size = file->Size();
  uint8_t marker[7];
  // The explicit length 7 matters: the marker ends in a zero byte, at which a plain C string would
  // stop after 6.
  if (file->ReadAt(0, marker, 7) != 7 || std::string_view(reinterpret_cast<char*>(marker), 7) !=
                                             std::string_view("Rar!\x1A\x07\x00", 7)) {
    return lines;
  }
  // The marker is itself read as the first block: its third byte is 0x72 and its last two give
  // size 7, so the next block starts at 7.
  int64_t o = 0;
  while (lines.size() < kMaxListingLines && o + kBlockBase <= size) {
    uint8_t base[kBlockBase];
    if (file->ReadAt(o, base, sizeof base) != sizeof base) break;
    const uint8_t type = base[2];
    const uint32_t headSize = Load16(base + 5);
    // A header shorter than its own fixed part would never move the walk on.
    if (headSize < kBlockBase) break;
    if (type == 0x72 || type == 0x73 || (type >= 0x75 && type <= 0x78)) {
      o += headSize;
    } else if (type == 0x74) {
      if (!ListFileHeader(*file, o, size, headSize, folder, lines)) break;
      uint8_t packed[4];
      if (file->ReadAt(o + 7, packed, 4) != sizeof packed) break;
      // Packed data follows a file header, so both are stepped over: at offset 20, a header of 45
      // and 1000 packed bytes lead to 1065. The cast keeps large sizes from wrapping in 32 bits.
      o += static_cast<int64_t>(Load32(packed)) + headSize;
    } else {
      break;
    }
  }
  return lines;
}

}  // namespace zub::modules

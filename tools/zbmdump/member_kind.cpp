/*
 * Turns one directory entry into a short description for a listing. DescribeEntry first tests what
 * makes an entry special or unreachable, using flags its caller gathers while walking the
 * directory, then where its data lies; only a member stored within the file reaches StoredKind,
 * which goes by the lower-cased name.
 */
#include "zbmdump/member_kind.h"

#include <array>
#include <utility>

#include "platform/ascii_text.h"

namespace zub::zbmdump {
namespace {

// Names are lower case because lookups use the lower-cased name. Keep the count equal to the rows:
// a spare slot would hold null pointers, which StoredKind would compare with a string.
constexpr std::array<std::pair<const char*, const char*>, 12> kKnownMembers = {{
    {"systems", "platform list"},
    {"[system]", "platform of a user module"},
    {"[compdate]", "compilation date of the index"},
    {"[issuee]", "issue name, English"},
    {"[issueg]", "issue name, German"},
    {"[shorte]", "short issue name, English"},
    {"[shortg]", "short issue name, German"},
    {"menuindex", "news or support menu"},
    {"zub98dos.res", "resource texts"},
    {"zub98dos.fnt", "screen font"},
    {"fonts.org", "screen font"},
    {"\xE1index", "patch list"},
}};

std::string StoredKind(const std::string& lowerName) {
  for (const auto& [name, kind] : kKnownMembers) {
    if (lowerName == name) return kind;
  }
  // Tried after the table, so a listed name keeps its own description even if it begins with the
  // prefix.
  if (!lowerName.empty() && lowerName[0] == modules::kMarkedNamePrefix) {
    return "text of a news, support or patch-list menu";
  }
  return "text or data stored as it is";
}

}  // namespace

bool IsOneLineMember(const std::string& lowerName) {
  return lowerName == "[system]" || lowerName == "[compdate]" || lowerName.starts_with("[issue") ||
         lowerName.starts_with("[short");
}

std::string DescribeEntry(const modules::DirectoryEntry& e, const EntryContext& context) {
  if (modules::IsModuleMagic(e.name)) return "module magic entry";
  if (context.closing && e.nameLength == 0) return "closing entry (the trailer)";
  if (!context.magicSeen) return "before the magic entry: never found";
  if (e.nameLength == 0) return "empty name: never found";
  if (context.shadowed) return "hidden by an earlier entry of the same name";
  std::string lower = platform::LowerAZ(e.name);
  if (lower == "index") {
    // An index position counts 72-byte records, not bytes, hence its place before the byte-offset
    // checks. Position 2 with size 3 spans bytes 144 to 360 and fits a file of 360 bytes.
    int64_t end = 72 * (int64_t{e.position} + e.size);
    std::string kind = "index: " + std::to_string(e.size) + " records of 72 bytes from offset " +
                       std::to_string(72 * int64_t{e.position});
    return e.position < 1 || e.size < 0 || end > context.fileSize ? kind + " (outside the file)"
                                                                  : kind;
  }
  if (e.position == -2) {
    return "text packed in the archive part as file \"" + std::to_string(e.size) + "\"";
  }
  if (e.position <= 0 || e.position >= context.fileSize) return "position outside the file";
  return StoredKind(lower);
}

}  // namespace zub::zbmdump

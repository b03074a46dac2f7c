/*
 * Reads a menu's items line by line, carrying the listed state from one section marker to the
 * next, and works out the byte where a text member ends, the kind of limit ReadMenuItems takes as
 * its end.
 */
#include "database/general_texts.h"

#include <algorithm>

#include "modules/module_file.h"
#include "platform/ascii_text.h"

namespace zub::database {
namespace {

// Whether the lines after a section marker are listed; unchanged for a line that
// is no marker.
bool SectionListed(std::string_view marker, std::string_view language, bool listed) {
  if (marker == "~E") return language == "E" || language == "B";
  if (marker == "~G") return language == "G" || language == "B";
  if (marker == "~M" || marker == "~B") return true;
  return listed;
}

}  // namespace

std::vector<MenuItem> ReadMenuItems(platform::File& file, int64_t end, std::string_view language) {
  std::vector<MenuItem> items;
  bool listed = true;
  std::string line;
  // The limit is tested only before a line, so one that starts before end is read whole.
  while (file.Tell() < end && file.ReadLine(line)) {
    const std::string_view text = platform::TrimBlanks(line);
    const std::string marker = platform::UpperAZ(text);
    listed = SectionListed(marker, language, listed);
    const size_t bar = text.find('|');
    if (!listed || bar == std::string_view::npos || items.size() >= kMaxMenuItems) continue;
    items.push_back({std::string(text.substr(0, bar)),
                     std::string(text.substr(bar + 1, modules::kMemberNameWidth))});
  }
  return items;
}

// The sum is made in 64 bits, so a huge size cannot overflow. With the directory at 120, position
// 100 and size 50 give 120; a position past the directory is returned itself, leaving nothing to
// read.
int64_t TextMemberEnd(platform::File& module, int32_t position, int32_t size) {
  const int64_t directory = modules::DirectoryOffset(module);
  const int64_t end = int64_t{position} + size;
  return size > 0 && end <= directory ? end : std::max<int64_t>(directory, position);
}

}  // namespace zub::database

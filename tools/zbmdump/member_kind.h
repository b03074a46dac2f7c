// What a directory entry of a module is, in words for people who make modules.
#pragma once

#include <cstdint>
#include <string>

#include "modules/module_file.h"

namespace zub::zbmdump {

struct EntryContext {
  bool magicSeen = false;  // a magic entry came before this one
  bool shadowed = false;   // an earlier looked-up entry has the same name
  bool closing = false;    // the last entry, whose position field is the trailer's N
  int64_t fileSize = 0;
};

std::string DescribeEntry(const modules::DirectoryEntry& e, const EntryContext& context);

// Readers of these members use their first line only.
bool IsOneLineMember(const std::string& lowerName);

}  // namespace zub::zbmdump

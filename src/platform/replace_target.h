// Which files the program may give new contents: a regular file of the user's
// own with no other name. A link, a FIFO, a device, another user's file or a
// hard link is never written, so nothing planted at a file's name (in a folder
// others may write) can turn a save into a write somewhere else.
#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace zub::platform {

enum class ReplaceRefusal { kNone, kLink, kNotAFile, kOtherOwner, kOtherNames };

enum class LinkUse {
  kRefuse,          // a symbolic link at the name is never followed
  kOwnPrivateLink,  // one of the user's own, in a folder only the user can write, leads to the file
};

struct ReplaceTarget {
  std::filesystem::path path;  // the file to write: the name, or where an own private link leads
  ReplaceRefusal refusal = ReplaceRefusal::kNone;
  bool exists = false;  // false: there is no file yet, one is created
  mode_t mode = 0;      // the permissions of the file there
};

// Looks at what is at `host` now (without following a link).
ReplaceTarget CheckReplaceTarget(const std::filesystem::path& host, LinkUse links);

// Whether an open file is one CheckReplaceTarget allows.
bool IsOwnSingleFile(const struct stat& st);

// The refusal in words, as the end of "the file ...": "is a symbolic link".
const char* RefusalReason(ReplaceRefusal refusal);

}  // namespace zub::platform

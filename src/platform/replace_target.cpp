#include "platform/replace_target.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace zub::platform {
namespace {

// A folder no other user can add names to or take them from: owned by the user
// (or by root) and writable by neither its group nor others.
bool OnlyOwnerWrites(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return false;
  const bool owner = st.st_uid == ::geteuid() || st.st_uid == 0;
  return owner && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

bool IsOwnSingleFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

ReplaceTarget CheckReplaceTarget(const fs::path& host, LinkUse links) {
  ReplaceTarget target{.path = host};
  struct stat st {};
  if (::lstat(host.c_str(), &st) != 0) return target;  // missing: made afresh
  if (S_ISLNK(st.st_mode)) {
    // A link only the user could have made, in a folder where nobody else can
    // swap it, is the user's choice of where the file lives.
    std::error_code ec;
    fs::path resolved;
    if (links == LinkUse::kOwnPrivateLink && st.st_uid == ::geteuid() &&
        OnlyOwnerWrites(host.parent_path())) {
      resolved = fs::weakly_canonical(host, ec);
    }
    if (resolved.empty() || ec) {
      target.refusal = ReplaceRefusal::kLink;
      return target;
    }
    return CheckReplaceTarget(resolved, LinkUse::kRefuse);
  }
  target.exists = true;
  target.mode = st.st_mode & 07777;
  if (!S_ISREG(st.st_mode)) {
    target.refusal = ReplaceRefusal::kNotAFile;
  } else if (st.st_uid != ::geteuid()) {
    target.refusal = ReplaceRefusal::kOtherOwner;
  } else if (st.st_nlink != 1) {
    target.refusal = ReplaceRefusal::kOtherNames;
  }
  return target;
}

const char* RefusalReason(ReplaceRefusal refusal) {
  switch (refusal) {
    case ReplaceRefusal::kLink: return "is a symbolic link";
    case ReplaceRefusal::kNotAFile: return "is not a regular file";
    case ReplaceRefusal::kOtherOwner: return "belongs to another user";
    case ReplaceRefusal::kOtherNames: return "has another name (a hard link)";
    case ReplaceRefusal::kNone: break;
  }
  return "";
}

}  // namespace zub::platform

/*
 * Classifies folders for a walk by asking the kernel: lstat gives the device number, and on Linux
 * statfs gives the file system type, checked after a short list of fixed paths.
 */
#include "platform/file_system_kind.h"

#include <sys/stat.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace zub::platform {

namespace fs = std::filesystem;

std::optional<uint64_t> DeviceOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.st_dev);
}

bool IsPseudoFileSystem(const fs::path& dir) {
  static const char* const kHostPseudo[] = {"/proc", "/sys", "/dev", "/run"};
  for (const char* p : kHostPseudo) {
    // Only the exact path matches: "/proc/1" goes on to the type check on Linux and gives false
    // elsewhere.
    if (dir == p) return true;
  }
#ifdef __linux__
  struct statfs fsInfo {};
  if (::statfs(dir.c_str(), &fsInfo) != 0) return true;
  // Compared unsigned, since values such as 0xcafe4a11 do not fit a signed 32-bit f_type.
  switch (static_cast<unsigned long>(fsInfo.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x1cd1:      // devpts
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0xcafe4a11:  // bpf
    case 0x6165676c:  // pstore
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
    case 0x42494e4d:  // binfmt_misc
    case 0x0187:      // autofs: looking inside would mount things
    case 0xde5e81e0:  // efivarfs
    case 0xf97cff8c:  // selinuxfs
      return true;
  }
#endif
  return false;
}

}  // namespace zub::platform

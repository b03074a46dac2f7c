#include "platform/side_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zub::platform {
namespace {

// Why an open file may not be written, or nullptr when it may.
const char* Refusal(const struct stat& st, SideFileReaders readers) {
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_uid != ::geteuid()) return "belongs to another user";
  // A second name may be a hard link someone made to another file of the user's.
  if (st.st_nlink != 1) return "has more than one name (a hard link)";
  if (readers == SideFileReaders::UserOnly && (st.st_mode & 077) != 0)
    return "may be read or written by other users";
  return nullptr;
}

}  // namespace

int OpenSideFileForAppend(const std::string& hostPath, SideFileReaders readers,
                          std::string* error) {
  const mode_t created = readers == SideFileReaders::UserOnly ? 0600 : 0666;
  // O_NONBLOCK: opening a FIFO with no reader, or a device, never waits.
  int fd = ::open(hostPath.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, created);
  if (fd < 0) {
    // A refusal by the host (a link or another user's file in a folder with the
    // sticky bit) is named as what is at the name, not as the host's code.
    const int why = errno;
    struct stat st {};
    const char* refusal = nullptr;
    if (::lstat(hostPath.c_str(), &st) == 0) {
      refusal = S_ISLNK(st.st_mode) ? "is a symbolic link" : Refusal(st, readers);
    }
    if (error) *error = refusal ? refusal : std::strerror(why);
    return -1;
  }
  struct stat st {};
  const char* refusal = ::fstat(fd, &st) != 0 ? std::strerror(errno) : Refusal(st, readers);
  if (refusal) {
    if (error) *error = refusal;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace zub::platform

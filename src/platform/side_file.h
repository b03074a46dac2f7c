// Opening a file the user names in the environment for appending (the printer
// file, the input log), safely in a folder others can write: never through a
// symbolic link, never blocking on a FIFO or a device, and only a regular file of
// the user's own with no other name, so nothing planted there is written to.
#pragma once

#include <string>

namespace zub::platform {

enum class SideFileReaders {
  Anyone,    // created 0666 less the umask
  UserOnly,  // created 0600; a file others may read or write is refused
};

// The descriptor (blocking, close-on-exec), or -1 and the reason in *error.
int OpenSideFileForAppend(const std::string& hostPath, SideFileReaders readers, std::string* error);

}  // namespace zub::platform

/*
 * Creates the first free numbered file and writes the picture into it; a failure after that
 * removes the file again, so no partial picture stays behind.
 */
#include "platform/window/screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/window/png_file.h"

namespace zub::platform {

std::string SaveScreenshot(const std::string& directory, const Picture& picture) {
  for (int n = 1; n < 100000; ++n) {
    std::string name = "zub98dos-" + std::to_string(n) + ".png";
    std::string path = directory.empty() ? name : directory + "/" + name;
    // Created anew, never an existing file or what a link points to.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Only a taken name leads to the next number; other errors end the search.
      if (errno == EEXIST) continue;
      return "";
    }
    FILE* file = fdopen(fd, "wb");
    if (!file) {
      // Without a stream the descriptor is still open and must be closed here.
      close(fd);
      unlink(path.c_str());
      return "";
    }
    bool ok = WritePng(file, picture);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
      unlink(path.c_str());
      return "";
    }
    return name;
  }
  return "";
}

}  // namespace zub::platform

#include "console/long_names.h"

// Not built yet: long file names are always available.
namespace zub::console {

int DetectWindows(platform::Machine&, int& major, int& minor, int& mode) {
  major = 4;
  minor = 0;
  mode = 3;
  return 1;
}

int LongNamesAvailable(platform::Machine&, const Cycle&) { return 1; }

}  // namespace zub::console

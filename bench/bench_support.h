// Helpers shared by the benchmarks.
#pragma once

#include <fstream>
#include <string>

namespace zub::bench {

// Read system calls this process has made so far (Linux /proc/self/io).
inline long ReadSyscalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") return value;
  }
  return 0;
}

}  // namespace zub::bench

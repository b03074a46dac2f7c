// Helpers shared by the benchmarks.
#pragma once

#include <cstdio>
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

// The peak resident memory of this process so far, in KiB (Linux /proc/self/status).
inline long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The number a child command prints first (its peak in KiB, say); -1 when the
// command cannot run, prints no number or fails.
inline long NumberFromChild(const std::string& command) {
  FILE* child = popen(command.c_str(), "r");
  long value = -1;
  if (!child || std::fscanf(child, "%ld", &value) != 1) value = -1;
  if (child && pclose(child) != 0) value = -1;
  return value;
}

}  // namespace zub::bench

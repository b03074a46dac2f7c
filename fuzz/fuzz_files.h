// Files the fuzz targets hand their input through: a scratch path of this
// process, and writing bytes to it (a failure ends the run, since the target could
// not test anything).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace zub::fuzz {

// A name in the temporary directory that no other fuzzing process uses.
inline std::filesystem::path ScratchPath(const std::string& stem) {
  return std::filesystem::temp_directory_path() / (stem + "_" + std::to_string(getpid()));
}

inline void WriteFileOrAbort(const std::filesystem::path& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input as a module file of this process named after `stem`; gives its path.
inline std::string WriteScratchModule(const std::string& stem, const uint8_t* data, size_t size) {
  std::string path = ScratchPath(stem).string() + ".zbm";
  WriteFileOrAbort(path, Bytes(data, size));
  return path;
}

}  // namespace zub::fuzz

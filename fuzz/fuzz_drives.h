// A private scratch tree for the fuzz targets that let the program touch files:
// drive C: and drive D: are folders inside it, the current directory is C:\CUR,
// TEMP is C:\TEMP, every other drive is not ready (Drives() is that map).
// Whatever DOS path an input names then stays inside the tree; a canary folder
// beside the drives (outside every drive) must never change.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_files.h"
#include "platform/drive_map.h"

namespace zub::fuzz {

class ScratchDrives {
 public:
  explicit ScratchDrives(const std::string& stem)
      : base_(ScratchPath(stem)), c_(base_ / "c"), d_(base_ / "d"), canary_(base_ / "canary") {
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(canary_);
    WriteFileOrAbort(canary_ / "keep.txt", "canary");
    drives_.Map('C', c_);
    drives_.Map('D', d_);
    setenv("TEMP", (c_ / "temp").c_str(), 1);
    unsetenv("TMP");
    Reset();
  }

  // Empties both drives and makes C:\CUR (the current directory) and C:\TEMP.
  void Reset() {
    std::error_code ec;
    std::filesystem::current_path(base_, ec);
    for (const auto& drive : {c_, d_}) {
      std::filesystem::remove_all(drive, ec);
      std::filesystem::create_directories(drive, ec);
    }
    std::filesystem::create_directories(c_ / "cur");
    std::filesystem::create_directories(c_ / "temp");
    std::filesystem::current_path(c_ / "cur");
  }

  const platform::DriveMap& Drives() const { return drives_; }
  const std::filesystem::path& C() const { return c_; }
  const std::filesystem::path& D() const { return d_; }

  // Aborts when anything beside the drives appeared or the canary changed.
  void CheckOutsideUntouched() const {
    std::error_code ec;
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(base_, ec)) {
      auto name = e.path().filename();
      if (name != "c" && name != "d" && name != "canary") Fail("written beside the drives", name);
      ++entries;
    }
    size_t inCanary = 0;
    for (const auto& e : std::filesystem::directory_iterator(canary_, ec)) {
      if (e.path().filename() != "keep.txt") Fail("written into the canary folder", e.path());
      ++inCanary;
    }
    if (inCanary != 1 || std::filesystem::file_size(canary_ / "keep.txt", ec) != 6) {
      Fail("the canary file changed", canary_);
    }
  }

 private:
  [[noreturn]] static void Fail(const char* what, const std::filesystem::path& p) {
    std::fprintf(stderr, "%s: %s\n", what, p.c_str());
    std::abort();
  }

  std::filesystem::path base_, c_, d_, canary_;
  platform::DriveMap drives_;
};

}  // namespace zub::fuzz

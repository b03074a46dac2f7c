// Helpers shared by the tests: temporary directories, a scoped current directory
// and environment, and a Machine on the headless backend.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/headless_backend.h"
#include "platform/machine.h"

namespace zub::test {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The host path of a file inside, as a string usable as a DOS path.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Writes a file inside (creating folders) and returns its path.
  std::string write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Changes the current directory for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();

 private:
  std::filesystem::path old_;
};

// Sets (or, with nullopt, unsets) an environment variable for the lifetime.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The drive map of a host where only C: is mapped, to the root, so that a
// test's host paths name themselves.
inline platform::DriveMap HostDrives() { return platform::DriveMap(); }

// n bytes of a fixed pseudo-random sequence: the same for the same seed.
std::string RandomBytes(size_t n, unsigned seed);

// A machine on a headless backend with a 25-row screen.
struct HeadlessMachine {
  platform::HeadlessBackend backend;
  platform::Machine machine{backend};
  std::string Row(int row) const { return platform::ScreenRowText(machine.screen, row); }
  std::string Text() const { return platform::ScreenText(machine.screen); }
};

}  // namespace zub::test

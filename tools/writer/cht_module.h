// The index module of one imported platform: every cheat file a game (split into
// parts "Name (1/3)", "Name (01/12)" when it has more cheats than a cheat list
// holds), every cheat a text cheat in the archive part. Files are read by worker
// threads a batch at a time and the module is streamed to a fresh file beside
// its own, so memory stays the same whatever the platform's size; what is odd
// about the files is reported and the rest goes on.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "writer/cht_systems.h"

namespace zub::writer {

struct ChtSourceFile {
  std::filesystem::path path;
  std::string name;  // as on disk
  uintmax_t size = 0;
  int64_t mtime = 0;  // seconds since 1970, UTC
};

struct ChtStats {
  int files = 0, games = 0, entries = 0, cheats = 0;
  int warnings = 0, filesWarned = 0;  // of this run only, not kept in the record
};

// Reasons for leaving something out, with how often and the first few names.
class ChtSkipped {
 public:
  void Add(const std::string& reason, const std::string& what);
  void Print(std::ostream& out) const;  // one line "  skipped N (reason): a, b, c, ..." each

 private:
  std::map<std::string, std::pair<int, std::vector<std::string>>> reasons_;
};

struct ChtWrittenModule {
  ChtStats stats;
  bool written = false;  // false: the module held these bytes already
};

// The module of platform `p` written to `target` in two steps: Convert reads
// its files (in byte order of their names) into a fresh file beside the
// target, Complete finishes that file and renames it over the target unless
// the target holds the same bytes. Complete of one platform may run while
// another one's Convert does. Dropped before Complete, nothing is written.
class ChtModuleWriter {
 public:
  // Makes the fresh files; nothing (said on `err`) when they cannot be made.
  // `newest` (the files' newest time) dates the archive part and "[CompDate]";
  // `fingerprint` goes into the short issue names, so that the program's cache
  // of the game list is rebuilt when the files changed.
  static std::unique_ptr<ChtModuleWriter> Start(const ChtPlatform& p,
                                                const std::filesystem::path& target, int64_t newest,
                                                const std::string& fingerprint, std::ostream& err);
  ~ChtModuleWriter();

  // Problems with the files go to `err` as "file:line: warning: ...", files
  // left out to `skipped`. Throws std::length_error for a module past 2 GiB.
  void Convert(const std::vector<ChtSourceFile>& files, int jobs, ChtSkipped& skipped,
               std::ostream& err);
  // Nothing when the module cannot be written (said on `err`); throws
  // std::runtime_error when the fresh file of the cheat lists cannot be read.
  std::optional<ChtWrittenModule> Complete(std::ostream& err);

 private:
  ChtModuleWriter() = default;
  struct State;
  std::unique_ptr<State> state_;
};

// "YYYY-MM-DD" of a time in seconds since 1970 (UTC; times before 1980 as 1980,
// the first a module's archive part can hold), or of a broken-down time.
std::string ChtDayText(int64_t seconds);
std::string ChtDayText(const std::tm& tm);

}  // namespace zub::writer

// A database in a temporary directory for the tests of the index: modules written
// by the module writer into the current directory, WorkDir beside it, and starts
// of the index loader on a headless machine, each with a fresh cycle as the main
// program builds one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/cycle.h"
#include "support/test_support.h"

namespace zub::database::testing {

struct Entry {
  std::string name;
  int status = 0;
  int language = 3;
  uint8_t inUse = 1;
};

// The settings a start reads.
struct Settings {
  std::string Platform = "PC";
  std::string Language = "B";
  std::string SLang = "E";
  int ViewTyp = 0;
  std::string ViewTypSearch;
  std::string SearchPath1;
};

class Database {
 public:
  Database();

  // An index or user module with these entries (no "index" member when entries is
  // nullopt), the issue members for an index module, "[System]" when given.
  void WriteModule(const std::string& name, const std::optional<std::vector<Entry>>& entries,
                   const std::optional<std::string>& system = std::nullopt);
  void WriteIndex(const std::vector<Entry>& entries, const std::string& issue = "Issue 1",
                  const std::string& name = "index.zbm");

  // One start: a fresh cycle from `settings`, the screen cleared, LoadIndex with
  // the located index module. Returns the screen text.
  std::string Start(const std::string& indexModule = "index.zbm");

  // The entry names of the cache as the game list reads them (0 to LastEntry).
  std::vector<std::string> Names();
  std::string CacheBytes() const;
  std::string CachePath() const;
  // The screen line that begins with `prefix`, trailing blanks removed.
  std::string Line(const std::string& prefix) const;

  Settings settings;
  test::TempDir data;  // the current directory
  test::TempDir work;  // WorkDir
  test::HeadlessMachine hm;
  std::unique_ptr<state::Cycle> cycle;

 private:
  test::ScopedCwd cwd_;
};

// The trailer's LastEntry of a cache's bytes.
int32_t TrailerLastEntry(const std::string& cache);

}  // namespace zub::database::testing

// Reading what the web site shows from the modules of a database folder:
// member texts, stored or packed, each module's directory read once and its
// archive part walked once, as the cheat text index reads them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/cycle.h"

namespace zub::zbmdump::site {

// The lines of a text in one language, as the viewer cuts them: the lines
// before the first section mark, those of "~M" and "~B" sections and those of
// the language's own ("~E" for 'E', "~G" for 'G'), each passed through the
// translation table.
std::vector<std::string> SectionLines(const state::Cycle& c, std::string_view text, char language);

class ModuleTexts {
 public:
  ModuleTexts();
  ~ModuleTexts();
  ModuleTexts(const ModuleTexts&) = delete;
  ModuleTexts& operator=(const ModuleTexts&) = delete;

  // The bytes of member `name` (any case, the marked form too) of the module
  // at `path`: a stored member up to where the viewer's text ends, a packed one
  // read from the archive part (or unpacked by the extractor when it is
  // compressed); nothing, with the reason in `why`, when there is none.
  std::optional<std::string> Text(const std::string& path, std::string_view name, std::string& why);

  // The first line of member `name`, or nothing.
  std::optional<std::string> FirstLine(const std::string& path, std::string_view name);

 private:
  struct Module;
  Module& At(const std::string& path);
  std::map<std::string, std::unique_ptr<Module>> modules_;
  std::string password_;
};

}  // namespace zub::zbmdump::site

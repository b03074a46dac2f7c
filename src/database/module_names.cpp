/*
 * Derives the index cache's path from the index module's name, without its folders, and the shared
 * folder.
 */
#include "database/module_names.h"

namespace zub::database {

std::string BareFileName(std::string_view path) {
  auto cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string CacheFileName(std::string_view indexModuleName) {
  std::string name = BareFileName(indexModuleName);
  // A name of three characters or fewer leaves just "tmp".
  name.resize(name.size() >= 3 ? name.size() - 3 : 0);
  return name + "tmp";
}

std::string IndexCachePath(const state::Cycle& c) {
  return state::SharedFolder(c) + CacheFileName(c.IndexModuleName);
}

}  // namespace zub::database

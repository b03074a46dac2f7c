/*
 * Filters entries by language code and by name, folding name and search words alike before a plain
 * substring test.
 */
#include "database/name_search.h"

#include "platform/cp437.h"

namespace zub::database {

bool PassesLanguage(const state::Cycle& c, int code) {
  if (c.Language == "E") return code != 1;
  if (c.Language == "G") return code != 2;
  return true;
}

std::string FoldedSearchWords(std::string_view words) { return platform::SearchFoldCp437(words); }

// Empty words match every name.
bool NameHoldsSearch(std::string_view name, const std::string& foldedWords) {
  return platform::SearchFoldCp437(name).find(foldedWords) != std::string::npos;
}

}  // namespace zub::database

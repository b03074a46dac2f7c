// The name search's rules, shared by the game list's view filter and the
// search over every platform: which entries a language setting keeps and
// whether a name holds the search words.
#pragma once

#include <string>
#include <string_view>

#include "state/cycle.h"

namespace zub::database {

// Whether the Language setting keeps an entry of language code `code`.
bool PassesLanguage(const state::Cycle& c, int code);

// The search words as NameHoldsSearch compares them.
std::string FoldedSearchWords(std::string_view words);

// Whether `name` holds the folded words; case and accents are ignored, so
// that "Pokemon" finds "Pok\x82mon".
bool NameHoldsSearch(std::string_view name, const std::string& foldedWords);

}  // namespace zub::database

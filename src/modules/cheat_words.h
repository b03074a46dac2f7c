// Words of cheat texts as the cheat search compares them: runs of letters and
// digits (code page 437), letter case folded, and the German umlauts and sharp s
// written out as their usual spellings ("ä" as "ae", "ß" as "ss"), so "Fuß",
// "FUSS" and "fuss" are one word. A search is a list of terms: a single word, or
// the words of a phrase given in double quotes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drive_map.h"

namespace zub::modules {

// Longer words are compared by their first this many bytes.
inline constexpr size_t kMaxWordBytes = 24;

// The folded form of a code page 437 character: up to two bytes, none for a
// character that is no letter or digit.
struct FoldedChar {
  uint8_t length = 0;
  char bytes[2] = {0, 0};
};
const std::array<FoldedChar, 256>& FoldedCharacters();

// Calls visit(word, begin, end) for each word of `text` in order; begin and end
// are the byte offsets of the word in `text`, the word (a std::string_view) is in
// its folded form and lives until the next word.
// The same with a table of folded forms of one's own (one that translates the
// characters first, say).
template <typename Visit>
void VisitWords(std::string_view text, const std::array<FoldedChar, 256>& folded, Visit&& visit) {
  char word[kMaxWordBytes + 2];
  size_t length = 0;
  size_t begin = 0;
  for (size_t k = 0; k <= text.size(); ++k) {
    const FoldedChar* f = k < text.size() ? &folded[static_cast<uint8_t>(text[k])] : nullptr;
    if (f && f->length) {
      if (length == 0) begin = k;
      if (length < kMaxWordBytes) {
        word[length] = f->bytes[0];
        word[length + 1] = f->bytes[1];
        length += f->length;
      }
      continue;
    }
    if (length == 0) continue;
    visit(std::string_view(word, std::min(length, kMaxWordBytes)), begin, k);
    length = 0;
  }
}

template <typename Visit>
void VisitWords(std::string_view text, Visit&& visit) {
  VisitWords(text, FoldedCharacters(), visit);
}

// The same through a function object, for callers that keep one.
void ForEachWord(std::string_view text,
                 const std::function<void(std::string_view word, size_t begin, size_t end)>& visit);

// The folded words of `text`.
std::vector<std::string> FoldedWords(std::string_view text);

// One term of a search: one word, or the words of a phrase, which must follow
// each other.
struct SearchTerm {
  std::vector<std::string> words;
};

// The terms of a search text: blank-separated words and "quoted phrases" (an
// unclosed quote runs to the end). A word that folds into several words, such as
// "F-Zero", counts as a phrase of them; one without letters or digits is left out.
std::vector<SearchTerm> ParseSearchTerms(std::string_view search);

// The earliest place in the lines of a text file where one of `terms` occurs,
// as the text's own spelling of it with the letters A to Z in lower case (what
// the viewer searches for); "" when none occurs.
std::string FirstSpellingInFile(const platform::DriveMap& drives, const std::string& file,
                                const std::vector<SearchTerm>& terms);

}  // namespace zub::modules

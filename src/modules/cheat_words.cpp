/*
 * Turns texts into folded words and finds search terms by comparing those words. The folding table
 * decides which characters belong to a word, and VisitWords applies it to both the search text and
 * the file's lines, so the two sides always match by the same rules. ParseSearchTerms produces the
 * terms that FirstSpellingInFile looks for line by line.
 */
#include "modules/cheat_words.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/ascii_text.h"
#include "platform/files.h"

namespace zub::modules {
const std::array<FoldedChar, 256>& FoldedCharacters() {
  static const std::array<FoldedChar, 256> table = [] {
    std::array<FoldedChar, 256> t{};
    // Characters never passed to set keep length 0, which is what makes them end a word.
    auto set = [&t](int code, std::string_view folded) {
      FoldedChar& f = t[static_cast<size_t>(code)];
      f.length = static_cast<uint8_t>(folded.size());
      for (size_t k = 0; k < folded.size(); ++k) f.bytes[k] = folded[k];
    };
    for (int k = '0'; k <= '9'; ++k) set(k, std::string(1, static_cast<char>(k)));
    for (int k = 'a'; k <= 'z'; ++k) {
      set(k, std::string(1, static_cast<char>(k)));
      set(k - 32, std::string(1, static_cast<char>(k)));
    }
    // Letters above 127: upper case to lower case, umlauts and sharp s spelt out.
    const std::pair<int, const char*> letters[] = {
        {0x80, "\x87"}, {0x81, "ue"},   {0x82, "\x82"}, {0x83, "\x83"}, {0x84, "ae"},
        {0x85, "\x85"}, {0x86, "\x86"}, {0x87, "\x87"}, {0x88, "\x88"}, {0x89, "\x89"},
        {0x8A, "\x8A"}, {0x8B, "\x8B"}, {0x8C, "\x8C"}, {0x8D, "\x8D"}, {0x8E, "ae"},
        {0x8F, "\x86"}, {0x90, "\x82"}, {0x91, "\x91"}, {0x92, "\x91"}, {0x93, "\x93"},
        {0x94, "oe"},   {0x95, "\x95"}, {0x96, "\x96"}, {0x97, "\x97"}, {0x98, "\x98"},
        {0x99, "oe"},   {0x9A, "ue"},   {0xA0, "\xA0"}, {0xA1, "\xA1"}, {0xA2, "\xA2"},
        {0xA3, "\xA3"}, {0xA4, "\xA4"}, {0xA5, "\xA4"}, {0xE1, "ss"}};
    for (const auto& [code, folded] : letters) set(code, folded);
    return t;
  }();
  return table;
}

void ForEachWord(std::string_view text,
                 const std::function<void(std::string_view, size_t, size_t)>& visit) {
  VisitWords(text, visit);
}

std::vector<std::string> FoldedWords(std::string_view text) {
  std::vector<std::string> words;
  // The view points into a buffer that the next word overwrites, so each word is copied.
  ForEachWord(text, [&words](std::string_view w, size_t, size_t) { words.emplace_back(w); });
  return words;
}

// The search text foo "bar baz" F-Zero gives three terms: foo, the phrase bar baz, and the phrase
// f zero.
std::vector<SearchTerm> ParseSearchTerms(std::string_view search) {
  std::vector<SearchTerm> terms;
  auto add = [&terms](std::string_view part, bool phrase) {
    std::vector<std::string> words = FoldedWords(part);
    if (words.empty()) return;
    if (phrase) {
      terms.push_back({std::move(words)});
      return;
    }
    // Blank-separated parts are words of their own.
    size_t start = 0;
    while (start < part.size()) {
      size_t end = part.find(' ', start);
      if (end == std::string_view::npos) end = part.size();
      std::vector<std::string> one = FoldedWords(part.substr(start, end - start));
      if (!one.empty()) terms.push_back({std::move(one)});
      start = end + 1;
    }
  };
  bool quoted = false;
  size_t start = 0;
  // Runs one step past the end, so the end of the text closes the last part just as a quote would.
  for (size_t k = 0; k <= search.size(); ++k) {
    if (k < search.size() && search[k] != '"') continue;
    add(search.substr(start, k - start), quoted);
    quoted = !quoted;
    start = k + 1;
  }
  return terms;
}

std::string FirstSpellingInFile(const platform::DriveMap& drives, const std::string& file,
                                const std::vector<SearchTerm>& terms) {
  auto in = platform::File::Open(drives, file, platform::OpenMode::ReadText);
  if (!in || terms.empty()) return "";
  struct Word {
    std::string folded;
    size_t begin, end;
  };
  for (std::string line; in->ReadLine(line);) {
    std::vector<Word> words;
    ForEachWord(line, [&words](std::string_view w, size_t b, size_t e) {
      words.push_back({std::string(w), b, e});
    });
    for (size_t at = 0; at < words.size(); ++at) {
      // Places are the outer loop and terms the inner one, so the earliest place wins whatever the
      // order of the terms; that order only decides between terms starting at the same word.
      for (const SearchTerm& term : terms) {
        const size_t n = term.words.size();
        // Words are gathered per line, so a phrase never matches across a line break.
        if (at + n > words.size()) continue;
        bool same = true;
        for (size_t w = 0; w < n && same; ++w) same = words[at + w].folded == term.words[w];
        if (!same) continue;
        // Cut from the line itself, punctuation included: the term f zero found in "Use F-ZERO
        // now" returns "f-zero".
        return platform::LowerAZ(
            line.substr(words[at].begin, words[at + n - 1].end - words[at].begin));
      }
    }
  }
  return "";
}

}  // namespace zub::modules

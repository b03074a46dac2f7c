// The index's word cutter cuts every text into the words the search's own
// cutter finds, in ASCII blocks and byte by byte alike.
#include "database/cheat_text_cutter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zub::database::text_index_build {
namespace {

std::vector<std::string> Cut(const WordCutter& cutter, std::string_view text) {
  std::vector<std::string> words;
  cutter.Cut(text, [&](const char* padded) {
    words.emplace_back(padded, strnlen(padded, modules::kMaxWordBytes));
  });
  return words;
}

std::vector<std::string> Reference(std::string_view text,
                                   const std::array<modules::FoldedChar, 256>& folded) {
  std::vector<std::string> words;
  modules::VisitWords(text, folded,
                      [&](std::string_view w, size_t, size_t) { words.emplace_back(w); });
  return words;
}

TEST(WordCutter, CutsAsTheSearchDoes) {
  const std::string longWord(30, 'Q');
  const std::vector<std::string> cases = {
      "",
      "Level Select",
      "   padding to cross the sixteen byte block: abcdefghijklmnopqrstuvwxyz0123456789 end",
      longWord + " " + longWord + "x",
      std::string(23, 'a') + "\x84" + "bc",  // a two-letter fold at the last place
      std::string(15, ' ') + "Fu\xE1" + "ball \x8E\x99\x9A words\r\nnext\rline\n",
      std::string(16, 'z') + std::string(16, 'y') + "\x81" + std::string(16, 'X'),
  };
  const WordCutter cutter(modules::FoldedCharacters());
  for (const std::string& text : cases)
    EXPECT_EQ(Cut(cutter, text), Reference(text, modules::FoldedCharacters())) << text;
}

// Random texts of letters, digits, marks, line ends and characters above 127,
// words of any length: with the plain table (blocks) and with one that folds
// an ASCII letter otherwise (byte by byte).
TEST(WordCutter, RandomTextsCutAsTheSearchDoes) {
  const std::array<modules::FoldedChar, 256> plain = modules::FoldedCharacters();
  std::array<modules::FoldedChar, 256> changed = plain;
  changed['x'] = {1, {'y', 0}};
  const std::array<modules::FoldedChar, 256>& other = changed;
  const std::string alphabet = "aBcZz09 .,-\r\n\t~\x81\x84\x94\xE1\x80\xA5\xC4\xFF";
  std::mt19937 random(7);
  for (const auto* folded : {&plain, &other}) {
    const WordCutter cutter(*folded);
    for (int round = 0; round < 3000; ++round) {
      std::string text;
      const int length = static_cast<int>(random() % 120);
      for (int k = 0; k < length; ++k) {
        // Mostly letters, so that long words and block-crossing words come up.
        const bool letter = random() % 4 != 0;
        text += letter ? "aBcZz09x"[random() % 8] : alphabet[random() % alphabet.size()];
      }
      ASSERT_EQ(Cut(cutter, text), Reference(text, *folded)) << text;
    }
  }
}

}  // namespace
}  // namespace zub::database::text_index_build

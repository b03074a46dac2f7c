// The index the web site's search page reads, written as script files that
// assign data, so the page works from a folder (file://) as from a server.
//
// Words are the cheat search's: runs of letters and digits of code page 437,
// folded as modules::VisitWords folds them (case, umlauts and sharp s written
// out), cut to their first 24 bytes, kept as UTF-8. A key is a word, or two
// words that follow each other ("w1 w2"), which is how a phrase is found (a
// longer phrase where the game holds each of its pairs). Each key lists the
// games that hold it.
//
//   search/games.js       ZUB.platforms = [[key, English, German], ...];
//                         ZUB.games = [[platform, "page", "name"], ...];
//                         ZUB.shardCount = N;
//   assets/fold.js        ZUB.fold = {"A": "a", "\u00c4": "ae", ...}: each
//                         character that is part of a word, as it folds
//   search/sNNN.js        ZUB.shard(NNN, {"key": "postings", ...}) for the
//                         keys whose ShardOf is NNN (three hexadecimal digits)
//
// Postings: the game numbers in ascending order, each as its distance from
// the one before (the first from -1), in base 36, separated by ",".
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zub::zbmdump::site {

// The shard of a key: its FNV-1a hash (32 bits, over the UTF-8 bytes) modulo
// the number of shards. The search page computes the same.
uint32_t ShardOf(std::string_view key, uint32_t shards);

// A game's numbers as postings text, and back.
std::string EncodePostings(const std::vector<uint32_t>& games);
std::vector<uint32_t> DecodePostings(std::string_view text);

// A JavaScript string literal of UTF-8 text, with the characters an HTML
// parser or a script parser could take for their own escaped.
std::string ScriptString(std::string_view utf8);

// About the bytes of postings one shard file holds.
inline constexpr size_t kShardTargetBytes = 48 * 1024;

// Built in one pass over a database of millions of cheats, so a key costs
// little: its bytes in one arena, its number in an open-addressing table, and
// each of its games one pair of numbers.
class SearchIndex {
 public:
  // Adds the words of `cp437` (and every pair of words that follow each other
  // in it) to game `game`. Games are added in ascending order.
  void AddText(uint32_t game, std::string_view cp437);

  // Gives each shard file, by name below the search folder, to `take`, one
  // after another; their number is chosen so that one holds about
  // `targetBytes` of postings. With `renumber`, game g is listed as game
  // renumber[g].
  void ShardScripts(const std::function<void(std::string name, std::string text)>& take,
                    size_t targetBytes = kShardTargetBytes,
                    const std::vector<uint32_t>* renumber = nullptr) const;
  uint32_t ShardCount(size_t targetBytes = kShardTargetBytes) const;

  size_t Keys() const { return keyAt_.size(); }

 private:
  void Add(uint32_t game, std::string_view key);
  std::string_view Key(uint32_t number) const {
    return std::string_view(arena_).substr(keyAt_[number] >> 8, keyAt_[number] & 0xFF);
  }
  void Grow();

  std::string arena_;                                    // the keys' bytes, one after another
  std::vector<uint64_t> keyAt_;                          // by key number: offset << 8 | length
  std::vector<uint32_t> table_;                          // key number + 1 by hash, 0 when free
  std::vector<uint32_t> lastGame_;                       // by key number: the game added last
  std::vector<std::pair<uint32_t, uint32_t>> postings_;  // key number, game
  size_t postingBytes_ = 0;                              // about what the shards hold
};

// assets/fold.js: ZUB.fold, the folding of every character that is part of a
// word, and ZUB.nameFold, the characters the name search folds (case, accents).
std::string FoldScript();

}  // namespace zub::zbmdump::site

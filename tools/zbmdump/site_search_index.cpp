/*
 * Builds the word index in memory and writes it out as script files. AddText splits a text into
 * keys, Add gives each new key a number and notes one (key, game) pair for each game, and
 * ShardScripts, called once all texts are in, groups the pairs by key and spreads the keys over
 * the shards. The hash, the base 36 postings and the folding tables are a contract with the search
 * page's script, so a change to one side needs the same change on the other.
 */
#include "zbmdump/site_search_index.h"

#include <algorithm>
#include <cstdio>

#include "modules/cheat_words.h"
#include "platform/cp437.h"

namespace zub::zbmdump::site {
namespace {

constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";

void AppendBase36(std::string& out, uint32_t value) {
  // The largest 32-bit value takes seven base 36 digits. They come out lowest first, hence the
  // reversed copy.
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kDigits[value % 36];
    value /= 36;
  } while (value != 0);
  while (n > 0) out += digits[--n];
}

std::string ShardName(uint32_t shard) {
  char name[16];
  std::snprintf(name, sizeof name, "s%03x.js", shard);
  return name;
}

}  // namespace

uint32_t ShardOf(std::string_view key, uint32_t shards) {
  uint32_t hash = 2166136261u;
  for (char ch : key) {
    // The cast keeps bytes from 0x80 up from spreading sign bits over the hash, and the
    // multiplication below relies on unsigned wrap-around modulo 2^32.
    hash ^= static_cast<uint8_t>(ch);
    hash *= 16777619u;
  }
  return shards == 0 ? 0 : hash % shards;
}

std::string EncodePostings(const std::vector<uint32_t>& games) {
  std::string out;
  int64_t last = -1;
  for (uint32_t game : games) {
    if (!out.empty()) out += ',';
    // Games 0, 5 and 40 give the distances 1, 5 and 35, written "1,5,z". The numbers must ascend
    // without repeats: a smaller one would wrap to a huge distance.
    AppendBase36(out, static_cast<uint32_t>(game - last));
    last = game;
  }
  return out;
}

std::vector<uint32_t> DecodePostings(std::string_view text) {
  std::vector<uint32_t> games;
  int64_t last = -1;
  uint32_t value = 0;
  bool any = false;
  // Runs one step past the end so that the last number is stored too. "1,5,z" gives 0, 5 and 40
  // again; empty fields are skipped, and a character that is no digit discards the whole list.
  for (size_t k = 0; k <= text.size(); ++k) {
    if (k == text.size() || text[k] == ',') {
      if (any) games.push_back(static_cast<uint32_t>(last += value));
      value = 0;
      any = false;
      continue;
    }
    const size_t digit = kDigits.find(text[k]);
    if (digit == std::string_view::npos) return {};
    value = value * 36 + static_cast<uint32_t>(digit);
    any = true;
  }
  return games;
}

std::string ScriptString(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\u003c"; break;  // no "</script>" inside a page
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default:
        if (static_cast<uint8_t>(ch) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<uint8_t>(ch));
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// The size starts at 1024 and doubles, so it stays a power of two and `mask` can replace a
// division. Keys are distinct, so rehashing looks just for a free slot. Key numbers do not change,
// which keeps the postings valid.
void SearchIndex::Grow() {
  std::vector<uint32_t> table(std::max<size_t>(1024, table_.size() * 2), 0);
  const size_t mask = table.size() - 1;
  for (uint32_t k = 0; k < keyAt_.size(); ++k) {
    size_t slot = std::hash<std::string_view>()(Key(k)) & mask;
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = k + 1;
  }
  table_ = std::move(table);
}

void SearchIndex::Add(uint32_t game, std::string_view key) {
  // Keeps the table at most half full, so the probing below is sure to meet a free slot: with 1024
  // slots and 512 keys held, the next call doubles it first.
  if ((keyAt_.size() + 1) * 2 > table_.size()) Grow();
  const size_t mask = table_.size() - 1;
  size_t slot = std::hash<std::string_view>()(key) & mask;
  while (table_[slot] != 0 && Key(table_[slot] - 1) != key) slot = (slot + 1) & mask;
  if (table_[slot] == 0) {
    table_[slot] = static_cast<uint32_t>(keyAt_.size()) + 1;
    // The length has eight bits, so a key must stay below 256 bytes. Two words of 24 characters,
    // at up to three UTF-8 bytes each, and a blank make 145. The offset is taken before the key's
    // bytes are appended.
    keyAt_.push_back(uint64_t{arena_.size()} << 8 | key.size());
    arena_ += key;
    // UINT32_MAX means no game yet, so it cannot serve as a game number.
    lastGame_.push_back(UINT32_MAX);
    postingBytes_ += key.size() + 6;
  }
  const uint32_t number = table_[slot] - 1;
  // A word repeated within a game gets one posting. Looking at the last game alone is enough
  // because games arrive in ascending order.
  if (lastGame_[number] == game) return;
  // An estimate of the text each posting will take, used by ShardCount; the files need not match
  // it exactly.
  postingBytes_ += lastGame_[number] == UINT32_MAX ? 2 : 3;
  lastGame_[number] = game;
  postings_.emplace_back(number, game);
}

void SearchIndex::AddText(uint32_t game, std::string_view cp437) {
  std::string previous, key;
  modules::VisitWords(cp437, [&](std::string_view word, size_t, size_t) {
    key = platform::Cp437ToUtf8(word);
    // "infinite lives" adds "infinite", then "infinite lives" and "lives". `previous` starts empty
    // in each call, so words of separate texts never form a pair.
    if (!previous.empty()) Add(game, previous + ' ' + key);
    Add(game, key);
    previous.swap(key);
  });
}

// Doubles until the average shard fits: 200 KB of postings at a target of 48 KB give 8 shards of
// 25 KB. The limit of 4096 keeps shard numbers within the three hexadecimal digits of ShardName.
uint32_t SearchIndex::ShardCount(size_t targetBytes) const {
  uint32_t shards = 1;
  while (shards < 4096 && postingBytes_ / shards > targetBytes) shards *= 2;
  return shards;
}

void SearchIndex::ShardScripts(const std::function<void(std::string, std::string)>& take,
                               size_t targetBytes, const std::vector<uint32_t>* renumber) const {
  // The games of each key together, in the order they were added.
  std::vector<uint32_t> first(keyAt_.size() + 1, 0);
  // Counts go one place up, so that the sums below turn first[k] into the start of key k's games
  // and first[k + 1] into their end: counts of 2, 0 and 3 give 0, 2, 2, 5.
  for (const auto& posting : postings_) ++first[posting.first + 1];
  for (size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
  std::vector<uint32_t> games(postings_.size());
  {
    // A copy to advance while filling, as `first` is still needed to cut out each key's games.
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (const auto& [key, game] : postings_) games[next[key]++] = game;
  }
  const uint32_t shards = ShardCount(targetBytes);
  std::vector<std::vector<uint32_t>> byShard(shards);
  for (uint32_t k = 0; k < keyAt_.size(); ++k) byShard[ShardOf(Key(k), shards)].push_back(k);
  // A shard without keys gets a file as well, so every number ShardOf can yield has one.
  for (uint32_t s = 0; s < shards; ++s) {
    auto& keys = byShard[s];
    // The same file for the same index.
    std::sort(keys.begin(), keys.end(), [this](uint32_t a, uint32_t b) { return Key(a) < Key(b); });
    std::string text = "ZUB.shard(" + std::to_string(s) + ",{";
    for (size_t k = 0; k < keys.size(); ++k) {
      std::vector<uint32_t> list(games.begin() + first[keys[k]],
                                 games.begin() + first[keys[k] + 1]);
      if (renumber) {
        // New numbers need not ascend, so the list is sorted again for EncodePostings. `renumber`
        // must cover every game added, as at() throws otherwise, and give each a number of its
        // own.
        for (uint32_t& game : list) game = renumber->at(game);
        std::sort(list.begin(), list.end());
      }
      if (k) text += ",\n";
      text += ScriptString(Key(keys[k])) + ":\"" + EncodePostings(list) + "\"";
    }
    take(ShardName(s), text + "});\n");
  }
}

std::string FoldScript() {
  const auto& folded = modules::FoldedCharacters();
  std::string text = "ZUB.fold={";
  bool first = true;
  for (int code = 1; code < 256; ++code) {
    const modules::FoldedChar& f = folded[static_cast<size_t>(code)];
    // Length 0 marks a character that is not part of a word. One that folds to itself is still
    // listed, because the keys of ZUB.fold also tell which characters form words.
    if (f.length == 0) continue;
    std::string from;
    platform::AppendUtf8(from, platform::Cp437ToUnicode(static_cast<uint8_t>(code)));
    if (!first) text += ",";
    first = false;
    text += ScriptString(from) + ":" +
            ScriptString(platform::Cp437ToUtf8(std::string_view(f.bytes, f.length)));
  }
  // The platform pages' filter compares names as the name search does.
  text += "};\nZUB.nameFold={";
  first = true;
  for (int code = 1; code < 256; ++code) {
    const std::string from(1, static_cast<char>(code));
    const std::string to = platform::SearchFoldCp437(from);
    // Here unchanged characters are left out, so a character missing from ZUB.nameFold stands for
    // itself.
    if (to == from) continue;
    if (!first) text += ",";
    first = false;
    text +=
        ScriptString(platform::Cp437ToUtf8(from)) + ":" + ScriptString(platform::Cp437ToUtf8(to));
  }
  return text + "};\n";
}

}  // namespace zub::zbmdump::site

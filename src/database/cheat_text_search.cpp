// Searching the index of the cheats' words, and view 4's hits for the cycle.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "platform/ascii_text.h"
#include "console/console.h"
#include "location/file_location.h"
#include "database/cheat_text_esc_watch.h"
#include "database/cheat_text_index.h"
#include "database/index_cache.h"
#include "database/module_names.h"
#include "database/on_threads.h"
#include "database/user_modules.h"
#include "modules/cheat_words.h"
#include "platform/files.h"

namespace zub::database {
namespace {

namespace ti = text_index;

constexpr const char* kBuildName = "~zub_txi.tmp";

// One cheat of a word's postings: the cheat and its places (place << 2 |
// languages), in order.
struct CheatPlaces {
  uint32_t cheat = 0;
  std::vector<uint32_t> places;
};

// Reads a varint at `p`, moving it on, as ReadVarint does; false when the bytes
// end first or it is longer than ten bytes.
inline bool NextVarint(const uint8_t*& p, const uint8_t* end, uint64_t& value) {
  if (p < end && *p < 0x80) {
    value = *p++;
    return true;
  }
  value = 0;
  for (int shift = 0; shift < 70; shift += 7) {
    if (p >= end) return false;
    const uint8_t byte = *p++;
    value |= uint64_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

// The head of the next cheat in a word's postings: its number, a step on from
// the one before (never 0 after the first), and how many places follow (one
// when the step's low bit says so, else a count of its own). False when the
// bytes do not make sense.
bool NextCheat(const uint8_t*& p, const uint8_t* end, uint32_t cheatCount, bool& first,
               uint64_t& cheat, uint64_t& count) {
  uint64_t head = 0;
  if (!NextVarint(p, end, head)) return false;
  count = 1;
  if ((head & 1) == 0 && !NextVarint(p, end, count)) return false;
  const uint64_t step = head >> 1;
  if ((!first && step == 0) || count > static_cast<uint64_t>(end - p)) return false;
  cheat += step;
  first = false;
  return cheat < cheatCount;
}

// The cheats a term is looked for in: all, or those the earlier terms left, as
// one bit per cheat.
class CheatSet {
 public:
  CheatSet(const std::optional<std::vector<uint32_t>>& cheats, uint32_t cheatCount) {
    if (!cheats) return;
    bits_.assign(cheatCount / 64 + 1, 0);
    for (uint32_t cheat : *cheats) bits_[cheat / 64] |= uint64_t{1} << (cheat % 64);
    size_ = cheats->size();
  }
  bool operator()(uint32_t cheat) const {
    return bits_.empty() || (bits_[cheat / 64] >> (cheat % 64) & 1) != 0;
  }
  // At most this many cheats pass.
  size_t Bound(size_t otherwise) const { return bits_.empty() ? otherwise : size_; }

 private:
  std::vector<uint64_t> bits_;
  size_t size_ = 0;
};

// Steps over `count` varints at `p` a word at a time, counting the bytes that
// end one (high bit clear), as long as a word holds no more ends than are left
// and no varint grows past ten bytes; the caller steps over the rest one by
// one. Returns how many are left. Bytes after the last end of a word belong to
// the next varint, and `p` is taken back to its first byte.
inline uint64_t SkipVarintWords(const uint8_t*& p, const uint8_t* end, uint64_t count) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  int open = 0;  // bytes of the varint going on past the last word
  while (count > 0 && end - p >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    const uint64_t ends = ~word & kHigh;
    const auto n = static_cast<uint64_t>(__builtin_popcountll(ends));
    if (n == 0 || n > count || open + __builtin_ctzll(ends) / 8 >= 10) break;
    open = __builtin_clzll(ends) / 8;
    p += 8;
    count -= n;
  }
  // A varint cut by the word, one of those left: back to its first byte for the
  // bytewise steps.
  p -= open;
  return count;
}

// The most common shape of a cheat in a word's postings: a one-byte head, a
// one-byte count unless once, and one to eight one-byte places. Reads such a
// cheat without a branch on its shape, giving its step and whether a place is in
// one of `languages` (always, with both wanted); false, and `p` unmoved, for any
// other, which the general steps read with their checks.
inline bool ShortCheat(const uint8_t*& p, const uint8_t* end, uint32_t languages, bool any,
                       uint64_t& step, bool& held) {
  constexpr uint64_t kHigh = 0x8080808080808080ull, kLow = 0x0101010101010101ull;
  if (end - p < 10) return false;
  const uint64_t head = p[0], once = head & 1;
  const uint64_t count = once ? 1 : p[1];
  if (((head | count) & 0x80) != 0 || count - 1 >= 8) return false;
  const uint8_t* places = p + 2 - once;
  uint64_t word;
  std::memcpy(&word, places, 8);
  word &= ~uint64_t{0} >> (64 - 8 * count);
  if ((word & kHigh) != 0) return false;
  held = any || (word & kLow * languages) != 0;
  step = head >> 1;
  p = places + count;
  return true;
}

// Decodes postings, keeping the cheats that `keep` accepts; nothing when the
// bytes do not make sense (cheats out of order or too big, cut short).
std::optional<std::vector<CheatPlaces>> Decode(std::string_view bytes, uint32_t cheatCount,
                                               const CheatSet& keep) {
  std::vector<CheatPlaces> out;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* end = p + bytes.size();
  uint64_t cheat = 0, count = 0, value = 0;
  bool first = true;
  while (p < end) {
    if (!NextCheat(p, end, cheatCount, first, cheat, count)) return std::nullopt;
    CheatPlaces one{static_cast<uint32_t>(cheat), {}};
    const bool wanted = keep(one.cheat);
    uint64_t place = 0;
    for (uint64_t k = 0; k < count; ++k) {
      if (!NextVarint(p, end, value)) return std::nullopt;
      place += value >> 2;
      if (wanted) one.places.push_back(static_cast<uint32_t>((place << 2) | (value & 3)));
    }
    if (wanted) out.push_back(std::move(one));
  }
  return out;
}

// The cheats of a single word's postings that `keep` accepts and that hold the
// word in a place of the wanted languages; nothing when the bytes do not make
// sense. Only the cheat numbers are kept, however many cheats hold the word; a
// place's languages are the low bits of its first byte, so the places are
// skipped, not decoded.
std::optional<std::vector<uint32_t>> WordCheats(std::string_view bytes, uint32_t cheatCount,
                                                const CheatSet& keep, uint32_t languages) {
  // Room for every cheat that can be kept (two bytes at least each, and no more
  // than `keep` passes), and one more, so that each is written and kept or not
  // without a branch.
  const size_t room = std::min(bytes.size() / 2, keep.Bound(bytes.size() / 2)) + 1;
  auto out = std::make_unique_for_overwrite<uint32_t[]>(room);
  size_t kept = 0;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* end = p + bytes.size();
  uint64_t cheat = 0, count = 0;
  bool first = true;
  // Every place is in one language at least, so with both wanted the places
  // are only skipped: a run of one-byte places eight bytes at a time.
  const bool any = languages == (ti::kEnglish | ti::kGerman);
  while (p < end) {
    bool held = false;
    if (uint64_t step = 0; ShortCheat(p, end, languages, any, step, held)) {
      // The checks NextCheat makes: a step on, within the cheats.
      if (!first && step == 0) return std::nullopt;
      cheat += step;
      first = false;
      if (cheat >= cheatCount) return std::nullopt;
      out[kept] = static_cast<uint32_t>(cheat);
      kept += held && keep(static_cast<uint32_t>(cheat)) ? 1 : 0;
      continue;
    }
    if (!NextCheat(p, end, cheatCount, first, cheat, count)) return std::nullopt;
    uint64_t k = 0;
    if (any) {
      held = count > 0;
      k = count - SkipVarintWords(p, end, count);
    }
    for (; k < count; ++k) {
      if (p >= end) return std::nullopt;
      held = held || (*p & languages) != 0;
      for (int n = 1; *p++ & 0x80; ++n)
        if (n == 10 || p >= end) return std::nullopt;
    }
    out[kept] = static_cast<uint32_t>(cheat);
    kept += held && keep(static_cast<uint32_t>(cheat)) ? 1 : 0;
  }
  return std::vector<uint32_t>(out.get(), out.get() + kept);
}

bool HasPlace(const std::vector<uint32_t>& places, uint32_t place, uint32_t languages) {
  auto it = std::lower_bound(places.begin(), places.end(), place << 2);
  return it != places.end() && (*it >> 2) == place && (*it & languages) != 0;
}

// The cheats among `candidates` (all when nothing) that hold the term in a place
// of the wanted languages.
using WordPostings = std::map<std::string, std::string>;

std::optional<std::vector<uint32_t>> TermCheats(
    const WordPostings& postings, uint32_t cheatCount, const modules::SearchTerm& term,
    const std::optional<std::vector<uint32_t>>& candidates, uint32_t languages) {
  const CheatSet keep(candidates, cheatCount);
  if (term.words.size() == 1)
    return WordCheats(postings.at(term.words[0]), cheatCount, keep, languages);
  std::vector<std::vector<CheatPlaces>> words;
  for (const std::string& word : term.words) {
    auto decoded = Decode(postings.at(word), cheatCount, keep);
    if (!decoded) return std::nullopt;
    words.push_back(std::move(*decoded));
  }
  std::vector<uint32_t> out;
  for (const CheatPlaces& start : words[0]) {
    std::vector<const CheatPlaces*> others;
    for (size_t w = 1; w < words.size(); ++w) {
      auto it = std::lower_bound(words[w].begin(), words[w].end(), start.cheat,
                                 [](const CheatPlaces& p, uint32_t c) { return p.cheat < c; });
      if (it == words[w].end() || it->cheat != start.cheat) break;
      others.push_back(&*it);
    }
    if (others.size() + 1 != words.size()) continue;
    for (uint32_t value : start.places) {
      if ((value & languages) == 0) continue;
      bool phrase = true;
      for (size_t w = 0; w < others.size() && phrase; ++w)
        phrase =
            HasPlace(others[w]->places, (value >> 2) + static_cast<uint32_t>(w) + 1, languages);
      if (phrase) {
        out.push_back(start.cheat);
        break;
      }
    }
  }
  return out;
}

uint32_t WantedLanguages(const state::Cycle& c) {
  if (c.Language == "E") return ti::kEnglish;
  if (c.Language == "G") return ti::kGerman;
  return ti::kEnglish | ti::kGerman;
}

// The index in WorkDir when it is there, sound and built from the modules as
// they are now.
std::optional<ti::IndexReader> CurrentIndex(platform::Machine& m, state::Cycle& c,
                                            const std::string& path,
                                            const std::string& indexModulePath) {
  auto index = ti::IndexReader::Open(m.drives, path);
  if (!index) return std::nullopt;
  std::vector<std::string> textNames;
  for (const ti::IndexedModule& module : index->Modules())
    if (module.role == ti::ModuleRole::Text) textNames.push_back(module.name);
  if (CurrentIndexModules(m, c, indexModulePath, textNames) != index->Modules())
    return std::nullopt;
  return index;
}

// The index file of this cycle, in the shared work directory when there is one.
std::string IndexFilePath(const state::Cycle& c) {
  return (c.SharedWorkDir.empty() ? c.WorkDir : c.SharedWorkDir) +
         CheatIndexFileName(c.IndexModuleName);
}

// Builds the index and stores it: written under a name of this program's own
// folder and renamed into place when complete, so another running copy never
// reads it half-written. False when Esc stopped the build or the index could
// not be stored (the reason in `notes`); nothing is left then.
bool StoreNewIndex(platform::Machine& m, state::Cycle& c, const std::string& path,
                   const std::string& indexModulePath, std::vector<std::string>& notes) {
  CheatTextEscWatch watch(m);
  auto contents = BuildCheatTextIndex(m, c, indexModulePath, {}, &watch);
  if (!contents) return false;
  const std::string building = c.WorkDir + kBuildName;
  bool stored = false;
  if (auto out = platform::File::Open(m.drives, building, platform::OpenMode::NewScratch)) {
    stored = ti::WriteIndex(*out, *contents, &watch.stop) && out->Close();
  }
  ReleaseOnItsOwnThread(std::move(contents));
  stored = stored && !watch.stop && platform::RenameFile(m.drives, building, path);
  if (!stored) {
    // Best effort: the next build makes its scratch file anew whatever is left.
    static_cast<void>(platform::RemoveFile(m.drives, building));
    if (!watch.stop) notes.push_back("Cannot store the cheat text index " + path);
  }
  return stored;
}

}  // namespace

std::string CheatIndexFileName(const std::string& indexModuleName) {
  std::string name = BareFileName(indexModuleName);
  name.resize(name.size() >= 3 ? name.size() - 3 : 0);
  return name + "txi";
}

std::vector<ti::IndexedModule> CurrentIndexModules(platform::Machine& m, state::Cycle& c,
                                                   const std::string& indexModulePath,
                                                   const std::vector<std::string>& textModules) {
  std::vector<ti::IndexedModule> modules;
  const auto size = platform::FileLength(m.drives, indexModulePath);
  modules.push_back({ti::ModuleRole::Index, platform::LowerAZ(c.IndexModuleName),
                     CacheSignature(c) + "|" + std::to_string(size ? *size : 0)});
  for (int k = 0; k < kMaxUserModules && !c.ModuleList[k].empty(); ++k) {
    const std::string& name = c.ModuleList[k];
    modules.push_back(
        {ti::ModuleRole::User, name, ModuleCrcText(m, location::LocateFile(m, c, name))});
  }
  for (const std::string& name : textModules) {
    const std::string path = location::LocateFile(m, c, name);
    modules.push_back({ti::ModuleRole::Text, name, path.empty() ? "" : ModuleCrcText(m, path)});
  }
  return modules;
}

std::optional<std::vector<state::CheatHit>> SearchCheatTexts(const state::Cycle& c,
                                                             ti::IndexReader& index,
                                                             const std::string& search) {
  std::vector<modules::SearchTerm> terms = modules::ParseSearchTerms(search);
  std::vector<state::CheatHit> hits;
  if (terms.empty()) return hits;
  const uint32_t languages = WantedLanguages(c);
  // The rarest terms first, so the later ones decode only the cheats left.
  WordPostings postings;
  std::vector<std::pair<size_t, size_t>> order;
  for (size_t t = 0; t < terms.size(); ++t) {
    size_t rarest = SIZE_MAX;
    for (const std::string& word : terms[t].words) {
      if (!postings.count(word)) {
        auto bytes = index.Postings(word);
        if (!bytes) return std::nullopt;
        postings[word] = std::move(*bytes);
      }
      rarest = std::min(rarest, postings[word].size());
    }
    order.emplace_back(rarest, t);
  }
  std::sort(order.begin(), order.end());
  std::optional<std::vector<uint32_t>> cheats;
  for (size_t k = 0; k < order.size(); ++k) {
    const modules::SearchTerm& term = terms[order[k].second];
    cheats = TermCheats(postings, index.CheatCount(), term, cheats, languages);
    if (!cheats) return std::nullopt;
    if (cheats->empty()) return hits;
    // Postings no later term needs are given back at once.
    for (const std::string& word : term.words) {
      bool later = false;
      for (size_t j = k + 1; j < order.size() && !later; ++j) {
        const auto& words = terms[order[j].second].words;
        later = std::find(words.begin(), words.end(), word) != words.end();
      }
      if (!later) postings.erase(word);
    }
  }
  const bool oneLanguage = c.Language != "B";
  // Each module of the index once: the slot of its user module (-1 for the
  // index module), or kNotListed for one whose hits are not shown.
  constexpr int kNotListed = -2;
  std::vector<int> slots;
  for (const ti::IndexedModule& module : index.Modules()) {
    int k = kNotListed;
    if (module.role == ti::ModuleRole::Index) {
      k = -1;
    } else if (module.role == ti::ModuleRole::User) {
      for (int j = 0; j < kMaxUserModules && !c.ModuleList[j].empty(); ++j)
        if (c.ModuleList[j] == module.name) {
          k = j;
          break;
        }
    }
    slots.push_back(k);
  }
  hits.reserve(cheats->size());
  for (uint32_t number : *cheats) {
    auto cheat = index.Cheat(number);
    if (!cheat) return std::nullopt;
    if (oneLanguage && (cheat->languages & languages) == 0) continue;
    const int k = slots[cheat->module];
    if (k == kNotListed) continue;
    hits.push_back({k, cheat->listPosition, cheat->number});
  }
  // The cheats are numbered in module and list order, so the hits mostly come sorted.
  if (!std::is_sorted(hits.begin(), hits.end())) std::sort(hits.begin(), hits.end());
  return hits;
}

void PrepareCheatTextSearch(platform::Machine& m, state::Cycle& c,
                            const std::string& indexModulePath, std::vector<std::string>& notes) {
  c.CheatTextHits.clear();
  c.CheatTextIndexMissing = false;
  console::Write(m, "Cheat text index:   ");
  auto index = CurrentIndex(m, c, IndexFilePath(c), indexModulePath);
  auto hits = index ? SearchCheatTexts(c, *index, c.ViewTypSearch) : std::nullopt;
  if (!hits) {
    // Missing, out of date, or a part read during the search was damaged: it is
    // built when the user asks for it, not on every start.
    console::WriteLine(m, "Missing");
    c.CheatTextIndexMissing = true;
    notes.push_back("Cheat text index not built: no game is listed");
    return;
  }
  console::WriteLine(m, "OK");
  c.CheatTextHits = std::move(*hits);
}

bool CheatTextIndexIsCurrent(platform::Machine& m, state::Cycle& c) {
  return CurrentIndex(m, c, IndexFilePath(c), c.ModuleList[-1]).has_value();
}

bool MakeCheatTextIndex(platform::Machine& m, state::Cycle& c, std::vector<std::string>& notes) {
  return StoreNewIndex(m, c, IndexFilePath(c), c.ModuleList[-1], notes);
}

namespace {

bool HitBefore(const state::CheatHit& h, int module, int32_t position) {
  return h.module < module || (h.module == module && h.position < position);
}

int HitModule(int status) { return status >= 100 ? status - 100 : -1; }

}  // namespace

bool EntryHasCheatTextHit(const state::Cycle& c, int status, int32_t position) {
  const int module = HitModule(status);
  auto it = std::lower_bound(
      c.CheatTextHits.begin(), c.CheatTextHits.end(), 0,
      [module, position](const state::CheatHit& h, int) { return HitBefore(h, module, position); });
  return it != c.CheatTextHits.end() && it->module == module && it->position == position;
}

// The lookup starts where the last one ended and steps on a few hits before it
// falls back to halving; the place it starts from is only a guess and is
// checked, so any order of questions gets the same answers.
bool CheatTextHitFinder::Has(int status, int32_t position) {
  const int module = HitModule(status);
  const auto& hits = *hits_;
  size_t k = std::min(next_, hits.size());
  bool found = false;
  if (k == 0 || HitBefore(hits[k - 1], module, position)) {
    for (int steps = 0; steps < 4 && k < hits.size() && HitBefore(hits[k], module, position);
         ++steps)
      ++k;
    found = k == hits.size() || !HitBefore(hits[k], module, position);
  }
  if (!found)
    k = static_cast<size_t>(std::lower_bound(hits.begin(), hits.end(), 0,
                                             [module, position](const state::CheatHit& h, int) {
                                               return HitBefore(h, module, position);
                                             }) -
                            hits.begin());
  next_ = k;
  return k < hits.size() && hits[k].module == module && hits[k].position == position;
}

std::vector<int> CheatTextHitsOf(const state::Cycle& c, int status, int32_t position) {
  const state::CheatHit first{status >= 100 ? status - 100 : -1, position, 0};
  std::vector<int> cheats;
  for (auto it = std::lower_bound(c.CheatTextHits.begin(), c.CheatTextHits.end(), first);
       it != c.CheatTextHits.end() && it->module == first.module && it->position == position; ++it)
    cheats.push_back(it->cheat);
  return cheats;
}

}  // namespace zub::database

// Searching the index of the cheats' words, and view 4's hits for the cycle.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "console/console.h"
#include "database/index_cache.h"
#include "database/module_names.h"
#include "database/text_index/esc_watch.h"
#include "database/text_index/text_index.h"
#include "database/user_modules.h"
#include "location/file_location.h"
#include "modules/cheat_words.h"
#include "platform/ascii_text.h"
#include "platform/background_work.h"
#include "platform/byte_codec.h"
#include "platform/crc32_table.h"
#include "platform/file_identity.h"
#include "platform/files.h"

namespace zub::database::text_index {
namespace {

namespace bytes = platform::bytes;

constexpr const char* kBuildName = "~zub_txi.tmp";

// Reads a word's postings cheat after cheat, calling visit(cheat, languages,
// places) with the languages of all the cheat's places and, when `withPlaces`,
// the places (place << 2 | languages, in order); false when the bytes do not
// make sense (cheats out of order or too big, cut short).
template <typename Visit>
bool ReadPostings(std::string_view postings, uint32_t cheatCount, bool withPlaces, Visit&& visit) {
  const uint8_t* p = bytes::Data(postings);
  const uint8_t* const end = p + postings.size();
  std::vector<uint32_t> places;
  uint64_t cheat = 0;
  for (bool first = true; p != end; first = false) {
    uint64_t head = 0, count = 1;
    if (!bytes::GetVarint(p, end, head)) return false;
    if ((head & 1) == 0 && !bytes::GetVarint(p, end, count)) return false;
    const uint64_t step = head >> 1;
    // Each place takes a byte at least.
    if ((!first && step == 0) || count > static_cast<uint64_t>(end - p)) return false;
    cheat += step;
    if (cheat >= cheatCount) return false;
    places.clear();
    uint64_t place = 0;
    uint32_t languages = 0;
    for (uint64_t k = 0; k < count; ++k) {
      uint64_t value = 0;
      if (!bytes::GetVarint(p, end, value)) return false;
      place += value >> 2;
      languages |= value & 3;
      if (withPlaces) places.push_back(static_cast<uint32_t>(place << 2 | (value & 3)));
    }
    visit(static_cast<uint32_t>(cheat), languages, places);
  }
  return true;
}

// One cheat of a word's postings: the cheat and its places.
struct CheatPlaces {
  uint32_t cheat = 0;
  std::vector<uint32_t> places;
};

// The cheats a term is looked for in: all, or those the earlier terms left, as
// one bit per cheat.
class CheatSet {
 public:
  CheatSet(const std::optional<std::vector<uint32_t>>& cheats, uint32_t cheatCount) {
    if (!cheats) return;
    bits_.assign(cheatCount / 64 + 1, 0);
    for (uint32_t cheat : *cheats) bits_[cheat / 64] |= uint64_t{1} << (cheat % 64);
  }
  bool operator()(uint32_t cheat) const {
    return bits_.empty() || (bits_[cheat / 64] >> (cheat % 64) & 1) != 0;
  }

 private:
  std::vector<uint64_t> bits_;
};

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
  std::vector<uint32_t> out;
  if (term.words.size() == 1) {
    const bool read = ReadPostings(postings.at(term.words[0]), cheatCount, false,
                                   [&](uint32_t cheat, uint32_t held, const auto&) {
                                     if ((held & languages) != 0 && keep(cheat))
                                       out.push_back(cheat);
                                   });
    if (!read) return std::nullopt;
    return out;
  }
  std::vector<std::vector<CheatPlaces>> words;
  for (const std::string& word : term.words) {
    std::vector<CheatPlaces>& cheats = words.emplace_back();
    const bool read =
        ReadPostings(postings.at(word), cheatCount, true,
                     [&](uint32_t cheat, uint32_t, const std::vector<uint32_t>& places) {
                       if (keep(cheat)) cheats.push_back({cheat, places});
                     });
    if (!read) return std::nullopt;
  }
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
  if (c.Language == "E") return kEnglish;
  if (c.Language == "G") return kGerman;
  return kEnglish | kGerman;
}

// A user or text module's identity as the index records it; "" when it cannot
// be read.
std::string ModuleIdentity(platform::Machine& m, const std::string& path) {
  auto file = path.empty() ? std::nullopt
                           : platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  const auto identity = file ? platform::IdentityOf(*file) : std::nullopt;
  return identity ? platform::IdentityText(*identity) : "";
}

// The index module as the index records it: its identity, like every module's.
IndexedModule IndexModuleOf(platform::Machine& m, const state::Cycle& c,
                            const std::string& indexModulePath) {
  return {ModuleRole::Index, platform::LowerAZ(c.IndexModuleName),
          ModuleIdentity(m, indexModulePath)};
}

// Whether a module at `path` is the one the index recorded
// (file_identity.h has the rule: a file as recorded is not read).
bool ModuleUnchanged(platform::Machine& m, const std::string& path, const std::string& recorded) {
  // A module the cheats name that was not there then must not be there now.
  if (recorded.empty()) return ModuleIdentity(m, path).empty();
  const auto identity = platform::ParseIdentityText(recorded);
  auto file = path.empty() ? std::nullopt
                           : platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary);
  if (!identity || !file) return false;
  return platform::CheckIdentity(*file, *identity).match != platform::IdentityMatch::Changed;
}

// The index in WorkDir when it is there, sound and built from the modules as
// they are now: the same index module, the same user modules in the same
// order, and every module unchanged.
std::optional<IndexReader> CurrentIndex(platform::Machine& m, state::Cycle& c,
                                        const std::string& path,
                                        const std::string& indexModulePath) {
  auto index = IndexReader::Open(m.drives, path);
  if (!index) return std::nullopt;
  const std::vector<IndexedModule>& recorded = index->Modules();
  if (recorded.empty() || recorded[0].role != ModuleRole::Index ||
      recorded[0].name != platform::LowerAZ(c.IndexModuleName) ||
      !ModuleUnchanged(m, indexModulePath, recorded[0].check))
    return std::nullopt;
  size_t users = 0;
  for (const IndexedModule& module : recorded) users += module.role == ModuleRole::User;
  size_t k = 1;
  for (int u = 0; u < kMaxUserModules && !c.ModuleList[u].empty(); ++u, ++k) {
    if (k >= recorded.size() || recorded[k].role != ModuleRole::User ||
        recorded[k].name != c.ModuleList[u])
      return std::nullopt;
  }
  if (k != users + 1) return std::nullopt;
  for (size_t j = 1; j < recorded.size(); ++j) {
    if (!ModuleUnchanged(m, location::LocateFile(m, c, recorded[j].name), recorded[j].check))
      return std::nullopt;
  }
  return index;
}

// The index file of this cycle, in the shared work directory when there is one.
// The generic index module serves every platform that only user modules
// declare, each with user modules of its own: such a platform's index is named
// after its first user module too, so that two of them never take turns at one
// file, each making the other's index anew.
std::string IndexFilePath(const state::Cycle& c) {
  std::string name = CheatIndexFileName(c.IndexModuleName);
  if (platform::EqualAZ(BareFileName(c.IndexModuleName), "genind.zbm") && !c.ModuleList[0].empty())
    name.insert(name.size() - 4, "-" + platform::HexText(platform::Crc32(c.ModuleList[0]), 8));
  return state::SharedFolder(c) + name;
}

// Builds the index and stores it: written under a name of this program's own
// folder and renamed into place when complete, so another running copy never
// reads it half-written. False when Esc stopped the build or the index could
// not be stored (the reason in `notes`); nothing is left then.
bool StoreNewIndex(platform::Machine& m, state::Cycle& c, const std::string& path,
                   const std::string& indexModulePath, std::vector<std::string>& notes) {
  CheatTextEscWatch watch(m);
  auto contents = BuildCheatTextIndex(m, c, indexModulePath, &watch);
  if (!contents) return false;
  const std::string building = c.WorkDir + kBuildName;
  bool stored = false;
  if (auto out = platform::File::Open(m.drives, building, platform::OpenMode::NewScratch)) {
    stored = WriteIndex(*out, *contents, &watch.stop) && out->Close();
  }
  // The contents, some hundred MB on a large platform, are freed on the
  // background thread, so the list or Esc is answered at once.
  platform::RunInBackground([held = std::make_shared<IndexContents>(std::move(*contents))] {});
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

std::vector<IndexedModule> CurrentIndexModules(platform::Machine& m, state::Cycle& c,
                                               const std::string& indexModulePath,
                                               const std::vector<std::string>& textModules,
                                               std::mutex* machine) {
  // A whole module is read for its CRC-32, some hundred MB on a large
  // platform: only the lookups hold the machine, so Esc is seen meanwhile.
  const auto identityOf = [&](const std::string& name) {
    std::unique_lock<std::mutex> lock;
    if (machine) lock = std::unique_lock<std::mutex>(*machine);
    const std::string path = location::LocateFile(m, c, name);
    if (lock) lock.unlock();
    return ModuleIdentity(m, path);
  };
  std::vector<IndexedModule> modules{IndexModuleOf(m, c, indexModulePath)};
  for (int k = 0; k < kMaxUserModules && !c.ModuleList[k].empty(); ++k)
    modules.push_back({ModuleRole::User, c.ModuleList[k], identityOf(c.ModuleList[k])});
  for (const std::string& name : textModules)
    modules.push_back({ModuleRole::Text, name, identityOf(name)});
  return modules;
}

std::optional<std::vector<state::CheatHit>> SearchCheatTexts(const state::Cycle& c,
                                                             IndexReader& index,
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
  for (const IndexedModule& module : index.Modules()) {
    int k = kNotListed;
    if (module.role == ModuleRole::Index) {
      k = -1;
    } else if (module.role == ModuleRole::User) {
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
  return CheatTextHitsOf(c.CheatTextHits, status, position);
}

std::vector<int> CheatTextHitsOf(const std::vector<state::CheatHit>& hits, int status,
                                 int32_t position) {
  const state::CheatHit first{HitModule(status), position, 0};
  std::vector<int> cheats;
  for (auto it = std::lower_bound(hits.begin(), hits.end(), first);
       it != hits.end() && it->module == first.module && it->position == position; ++it)
    cheats.push_back(it->cheat);
  return cheats;
}

std::optional<std::vector<state::CheatHit>> SearchCurrentCheatTextIndex(platform::Machine& m,
                                                                        state::Cycle& c,
                                                                        const std::string& search) {
  auto index = CurrentIndex(m, c, IndexFilePath(c), c.ModuleList[-1]);
  if (!index) return std::nullopt;
  return SearchCheatTexts(c, *index, search);
}

}  // namespace zub::database::text_index

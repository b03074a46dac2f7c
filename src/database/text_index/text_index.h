// The search through the cheats (view 4): every game one of whose cheats holds
// all the words of ViewTypSearch, in its titles, descriptions or text (packed
// texts too), in the languages the Language setting keeps. The words come from
// an index in the shared work directory (state::SharedFolder), built when the
// user asks for it and used again while the modules it was built from are
// unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "database/text_index/index_file.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database::text_index {

// The index's file in the shared work directory, beside the game list caches:
// the index module's name with "txi" for its last three characters ("index.zbm"
// gives "index.txi").
std::string CheatIndexFileName(const std::string& indexModuleName);

// The modules the index of this cycle is built from, with what tells whether
// they changed (their identities, file_identity.h): the index module, the user
// modules of ModuleList and, when given, the other modules the cheats name.
// With `machine`, the machine is used under it to locate the modules, and the
// modules are read for their CRC-32 without it.
std::vector<IndexedModule> CurrentIndexModules(platform::Machine& m, state::Cycle& c,
                                               const std::string& indexModulePath,
                                               const std::vector<std::string>& textModules,
                                               std::mutex* machine = nullptr);

class CheatTextEscWatch;

// Builds the index from the index module and the user modules of ModuleList,
// with a progress bar on the current line; nothing when Esc stopped it. The
// keyboard is watched by `watch`, or by a watch of the build's own. The cheat
// lists are read on `threads` threads (0: one per core, at most eight); the
// index is the same whatever their number.
std::optional<IndexContents> BuildCheatTextIndex(platform::Machine& m, state::Cycle& c,
                                                 const std::string& indexModulePath,
                                                 CheatTextEscWatch* watch = nullptr,
                                                 unsigned threads = 0);

// The cheats of `search` in an open index, for the Language setting, as hits
// numbered by ModuleList; nothing when the parts read are damaged.
std::optional<std::vector<state::CheatHit>> SearchCheatTexts(const state::Cycle& c,
                                                             IndexReader& index,
                                                             const std::string& search);

// Makes view 4's hits for this cycle (c.CheatTextHits) for the user modules of
// ModuleList, which the caller has found, from the index in the shared work
// directory. An index that is missing, out of date or damaged is not built
// here: the hits stay empty and c.CheatTextIndexMissing is set. Notes for the
// loading screen go to `notes`.
void PrepareCheatTextSearch(platform::Machine& m, state::Cycle& c,
                            const std::string& indexModulePath, std::vector<std::string>& notes);

// Whether the index in the shared work directory is there and built from the
// cycle's modules (ModuleList, loaded) as they are now.
bool CheatTextIndexIsCurrent(platform::Machine& m, state::Cycle& c);

// Builds the index of the cycle's modules (ModuleList, loaded) with a progress
// bar on the current line and stores it in the shared work directory. False
// when Esc stopped the build, which leaves no index, or when it could not be
// stored (the reason in `notes`).
bool MakeCheatTextIndex(platform::Machine& m, state::Cycle& c, std::vector<std::string>& notes);

// Whether the entry of that status and cheat list position has a hit.
bool EntryHasCheatTextHit(const state::Cycle& c, int status, int32_t position);

// The same for entries asked for mostly in list order, as a module's index is
// copied: each lookup starts where the one before ended.
class CheatTextHitFinder {
 public:
  explicit CheatTextHitFinder(const std::vector<state::CheatHit>& hits) : hits_(&hits) {}
  bool Has(int status, int32_t position);

 private:
  const std::vector<state::CheatHit>* hits_;
  size_t next_ = 0;
};

// The places in the entry's cheat list of the cheats with a hit.
std::vector<int> CheatTextHitsOf(const state::Cycle& c, int status, int32_t position);
// The same among `hits` (sorted, as SearchCheatTexts gives them).
std::vector<int> CheatTextHitsOf(const std::vector<state::CheatHit>& hits, int status,
                                 int32_t position);

// The cheats of `search` for the cycle's modules (ModuleList, its index module
// at -1) from the index in the shared work directory; nothing when that index
// is missing, out of date or damaged.
std::optional<std::vector<state::CheatHit>> SearchCurrentCheatTextIndex(platform::Machine& m,
                                                                        state::Cycle& c,
                                                                        const std::string& search);

}  // namespace zub::database::text_index

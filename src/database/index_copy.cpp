// CopyIndexEntries: the language and view filters between an index member and
// the cache.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "console/console.h"
#include "console/number_text.h"
#include "database/index_loader.h"
#include "database/name_search.h"
#include "database/name_translation.h"
#include "database/sort_index.h"
#include "database/text_index/text_index.h"
#include "modules/module_file.h"
#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

namespace rec = state::record;
constexpr int64_t kChunkRecords = 512;  // read from the module this many at a time

// foldedSearch: view 3's words as NameHoldsSearch takes them.
bool PassesView(const state::Cycle& c, const state::IndexRecordBytes& r,
                const std::string& foldedSearch) {
  if (r[rec::kName] == '!') return true;
  int status = r[rec::kStatus];
  switch (c.ViewTyp) {
    case 1: return status > 0 && status <= 99;
    case 2: return status > 99;
    case 3: {
      std::string_view name(reinterpret_cast<const char*>(r.data() + rec::kName), rec::kNameLength);
      return NameHoldsSearch(name, foldedSearch);
    }
    case 4:
      return text_index::EntryHasCheatTextHit(c, status, state::RecordInt32(r, rec::kPosition));
    default: return true;
  }
}

void PrintCount(platform::Machine& m, int entryCount) {
  console::Locate(m, console::CursorRow(m), 50);
  console::Write(m, console::NumberText(entryCount));
}

// Filters the record in the buffer; true when it goes to the cache.
bool FilterRecord(state::Cycle& c, const NameTranslation& translation, int statusOverride,
                  text_index::CheatTextHitFinder& hits, const std::string& foldedSearch) {
  auto& r = c.RecordBuffer;
  // The search through the cheats keeps few of many records: one without a hit
  // (and without the "!" that passes every view) is left before its name is
  // translated.
  if (c.ViewTyp == 4) {
    const int status = statusOverride > 0 ? statusOverride : r[rec::kStatus];
    if (translation[r[rec::kName]] != '!' &&
        !hits.Has(status, state::RecordInt32(r, rec::kPosition)))
      return false;
  }
  TranslateRecordName(translation, r.data());
  if (statusOverride > 0) r[rec::kStatus] = static_cast<uint8_t>(statusOverride);
  if (r[rec::kLanguage] == 0) r[rec::kLanguage] = 3;
  // The search through the cheats has passed the record above already.
  return r[rec::kInUse] != 0 && PassesLanguage(c, r[rec::kLanguage]) &&
         (c.ViewTyp == 4 || PassesView(c, r, foldedSearch));
}

}  // namespace

void CopyIndexEntries(platform::Machine& m, state::Cycle& c, int64_t& position, int& entryCount,
                      platform::File& moduleFile, int statusOverride, int64_t recordCount,
                      HeldEntries* held) {
  constexpr auto kSize = static_cast<size_t>(state::kIndexRecordSize);
  std::vector<uint8_t> chunk, kept;
  const NameTranslation translation = NameTranslationOf(c);
  text_index::CheatTextHitFinder hits(c.CheatTextHits);
  const std::string foldedSearch = FoldedSearchWords(c.ViewTypSearch);
  int printed = -1;
  int64_t left = std::max<int64_t>(recordCount, 0);
  while (left > 0) {
    int64_t want = std::min(left, kChunkRecords);
    chunk.resize(static_cast<size_t>(want) * kSize);
    size_t records = moduleFile.ReadAt(position, chunk.data(), chunk.size()) / kSize;
    // Without `held`, the records kept from the chunk go to the cache in one write.
    if (!held) kept.resize(chunk.size());
    const int keptFrom = entryCount;
    for (size_t i = 0; i < records; ++i) {
      // Once for each count: records the filter skips leave the count as it is.
      if (entryCount % 119 == 0 && entryCount != printed) {
        PrintCount(m, entryCount);
        printed = entryCount;
      }
      std::memcpy(c.RecordBuffer.data(), chunk.data() + i * kSize, kSize);
      position += state::kIndexRecordSize;
      if (!FilterRecord(c, translation, statusOverride, hits, foldedSearch)) continue;
      if (held) {
        held->Add(c.RecordBuffer.data());
        ++entryCount;
        continue;
      }
      std::memcpy(kept.data() + static_cast<size_t>(entryCount - keptFrom) * kSize,
                  c.RecordBuffer.data(), kSize);
      ++entryCount;
    }
    // A refusal stays on the cache file, whose Flush after the build reports it.
    if (!held && entryCount > keptFrom) {
      const size_t bytes = static_cast<size_t>(entryCount - keptFrom) * kSize;
      c.IndexCache->WriteThrough(int64_t{keptFrom} * state::kIndexRecordSize, kept.data(), bytes);
    }
    if (static_cast<int64_t>(records) < want) break;  // the module file ended
    left -= want;
  }
  PrintCount(m, entryCount);
}

}  // namespace zub::database

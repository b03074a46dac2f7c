/*
 * Folds the substitutions into a 256-entry table once, so that rewriting a record's name takes one
 * lookup per byte.
 */
#include "database/name_translation.h"

#include "state/index_record.h"

namespace zub::database {

NameTranslation NameTranslationOf(const state::Cycle& c) {
  NameTranslation map{};
  for (size_t v = 0; v < map.to.size(); ++v) map.to[v] = static_cast<uint8_t>(v);
  for (int k = 1; k <= 8; ++k) {
    const auto& pair = c.TranslationTable[k];
    // Compares what each code has become so far, so pairs chain: with A to B, then B to C, both A
    // and B end as C.
    for (auto& to : map.to) {
      if (to == static_cast<uint8_t>(pair.found)) to = static_cast<uint8_t>(pair.replacement);
    }
  }
  // Judged on the finished table, so pairs replacing a code with itself still count as no change.
  map.identity = true;
  for (size_t v = 0; v < map.to.size(); ++v) map.identity &= map.to[v] == v;
  return map;
}

void TranslateRecordName(const NameTranslation& translation, uint8_t* r) {
  if (translation.identity) return;
  // The padding after the last non-blank is left out: no substitution touches
  // a blank.
  uint8_t* name = r + state::record::kName;
  const size_t length = state::RecordNameLength(r);
  for (size_t i = 0; i < length; ++i) name[i] = translation[name[i]];
}

}  // namespace zub::database

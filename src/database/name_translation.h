// The translation table applied to the names of index entries as the game list
// takes them: the eight substitutions one after the other, as one table from
// each code to what it ends as.
#pragma once

#include <array>
#include <cstdint>

#include "state/cycle.h"

namespace zub::database {

struct NameTranslation {
  std::array<uint8_t, 256> to;
  bool identity;  // no code changes: names are left as they are
  uint8_t operator[](uint8_t code) const { return to[code]; }
};

NameTranslation NameTranslationOf(const state::Cycle& c);

// Translates the name of index record `r` in place.
void TranslateRecordName(const NameTranslation& translation, uint8_t* r);

}  // namespace zub::database

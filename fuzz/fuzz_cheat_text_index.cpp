// Any bytes as the contents of the cheat text index: the words and their
// postings (any bytes, under right CRCs), the cheat records and a search text
// are read from the input, encoded as the program writes the index, optionally
// damaged in one byte, then opened and searched.
//
// Input: a choice byte (bits 0-1 the Language setting, bit 2 damage the file),
// the cheat count, the byte to damage, the search text up to LF, then words
// separated by FFh, each a length byte, the word and its postings.
//
// An index as written must open and give back every word's postings as they
// were; a search, damaged or not, ends with hits that name cheats of the index.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/text_index/text_index.h"
#include "fuzz_drives.h"
#include "modules/cheat_words.h"
#include "state/cycle.h"

namespace {

using namespace zub;
namespace ti = database::text_index;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_text_index"};
};

const char* const kLanguages[] = {"E", "G", "B", "E"};

// The words in byte order with their postings.
using Words = std::map<std::string, std::string>;

ti::IndexContents Contents(uint8_t cheats, std::string_view rest, Words& words) {
  ti::IndexContents contents;
  contents.modules = {{ti::ModuleRole::Index, "index.zbm", "Issue&Short&Date&1234"},
                      {ti::ModuleRole::User, "user1.zbm", "0123ABCD"}};
  for (int k = 0; k < cheats; ++k) {
    contents.cheats.push_back({static_cast<uint16_t>(k % 2), static_cast<uint8_t>(k % 7),
                               static_cast<uint8_t>(1 + k % 3), 10 * (k / 7)});
  }
  while (!rest.empty()) {
    size_t end = std::min(rest.find('\xFF'), rest.size());
    std::string_view part = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (part.empty()) continue;
    size_t length = std::clamp<size_t>(static_cast<uint8_t>(part[0]), 1, modules::kMaxWordBytes);
    std::string word(part.substr(1, length));
    if (word.empty() || word.find('\0') != std::string::npos) continue;
    words.emplace(word, std::string(part.substr(std::min(part.size(), 1 + length))));
  }
  for (const auto& [word, bytes] : words) contents.words.push_back({word, bytes});
  return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  if (size < 3) return 0;
  const uint8_t choice = data[0], cheats = data[1], damageAt = data[2];
  std::string_view rest = fuzz::Bytes(data + 3, size - 3);
  const size_t lf = std::min(rest.find('\n'), rest.size());
  const std::string search(rest.substr(0, std::min<size_t>(lf, 40)));
  rest.remove_prefix(std::min(lf + 1, rest.size()));
  Words words;
  ti::IndexContents contents = Contents(cheats, rest, words);

  std::string file = ti::EncodeIndex(contents);
  const bool damaged = (choice & 4) && !file.empty();
  if (damaged) file[(damageAt * 7u) % file.size()] ^= static_cast<char>(1 + (choice >> 3));
  fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "index.txi", file);

  auto index = ti::IndexReader::Open(place.drives.Drives(), "index.txi");
  if (!index) {
    if (!damaged) std::abort();  // an index as written must open
    return 0;
  }
  if (!damaged) {
    if (index->CheatCount() != contents.cheats.size() || index->Modules() != contents.modules) {
      std::abort();
    }
    for (const auto& [word, postings] : words) {
      auto read = index->Postings(word);
      if (!read || *read != postings) std::abort();
    }
  }
  state::Cycle c;
  c.Language = kLanguages[choice & 3];
  auto hits = ti::SearchCheatTexts(c, *index, search);
  if (hits) {
    for (const auto& hit : *hits) {
      if (hit.module < -1 || hit.module >= static_cast<int>(contents.modules.size())) std::abort();
    }
  }
  return 0;
}

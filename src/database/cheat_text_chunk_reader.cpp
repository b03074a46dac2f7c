#include "database/cheat_text_chunk_reader.h"

#include "location/file_location.h"
#include "location/long_names.h"
#include "modules/archive_password.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/packed_member.h"
#include "platform/ascii_text.h"

namespace zub::database::text_index_build {
namespace {

constexpr int kMaxGroups = 101;

}  // namespace

Shared::Shared(platform::Machine& machineIn, state::Cycle& cycleIn, unsigned threadsIn,
               std::mutex& machineMutex, std::atomic<bool>& stopFlag)
    : m(machineIn),
      c(cycleIn),
      machine(machineMutex),
      threads(threadsIn),
      parts(std::clamp(threadsIn, 1u, kMostParts)),
      longNames(location::LongNamesAvailable(m, c) == 1),
      password(modules::ArchivePassword()),
      stop(stopFlag) {
  // The eight substitutions of TranslateText as one table, applied in one
  // pass; words are folded from the translated characters straight away.
  std::array<modules::FoldedChar, 256> folded{};
  for (int ch = 0; ch < 256; ++ch) {
    std::string one(1, static_cast<char>(ch));
    modules::TranslateText(cycleIn, one);
    translated[static_cast<size_t>(ch)] = one[0];
    folded[static_cast<size_t>(ch)] = modules::FoldedCharacters()[static_cast<uint8_t>(one[0])];
  }
  cutter = WordCutter(folded);
}

TextModule& Shared::TextModuleNamed(const std::string& key, const std::string& name) {
  std::lock_guard<std::mutex> lock(machine);
  auto found = textModules.find(key);
  if (found == textModules.end())
    found = textModules.emplace(key, &ModuleAt(location::LocateFile(m, c, name))).first;
  return *found->second;
}

void ChunkReader::AddWords(std::string_view text, uint32_t languages) {
  Cut(text, languages);
  ++place_;  // a phrase does not run from one field or section into the next
}

namespace {

// The languages of the section a "~x" line starts; 0 when it starts none.
uint32_t SectionLanguages(char letter) {
  switch (static_cast<char>(platform::FoldAZ(static_cast<uint8_t>(letter)))) {
    case 'e': return ti::kEnglish;
    case 'g': return ti::kGerman;
    case 'm':
    case 'b': return kBothLanguages;
    default: return 0;
  }
}

bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

}  // namespace

// Text lines; with sections, "~E" and "~G" lines start English or German
// sections and "~M" and "~B" sections of both, as the viewer cuts them. Line
// ends cut words as blanks do (no substitution of the translation table makes
// them letters), so the text between section lines is cut in one piece.
void ChunkReader::AddLines(std::string_view text, bool sections) {
  uint32_t languages = kBothLanguages;
  size_t from = 0;  // what is not cut yet
  for (size_t at = sections ? text.find('~') : text.npos; at != text.npos;
       at = text.find('~', at + 1)) {
    const bool line = (at == 0 || IsLineEnd(text[at - 1])) && at + 1 < text.size() &&
                      (at + 2 == text.size() || IsLineEnd(text[at + 2]));
    const uint32_t section = line ? SectionLanguages(text[at + 1]) : 0;
    if (section == 0) continue;
    Cut(text.substr(from, at - from), languages);
    ++place_;
    languages = section;
    from = at + 2;
  }
  Cut(text.substr(from), languages);
  ++place_;
}

// The module a cheat's first field names, opened by this reader; nothing when
// it names none that can be read. Cheats mostly name the module of the one before.
const TextModule* ChunkReader::NamedModule(const std::string& field, OpenModule*& open) {
  if (named_ && field == namedField_) {
    open = namedOpen_;
    return namedModule_;
  }
  named_ = true;
  namedField_ = field;
  namedModule_ = nullptr;
  namedOpen_ = open = nullptr;
  std::string moduleName = field;
  if (moduleName.empty()) return nullptr;
  if (moduleName.find('.') == std::string::npos) moduleName += ".ZBM";
  // A name that could lead out of the search directories, or that no DOS file
  // has, is looked for nowhere, as the cheat opener does.
  if (!modules::open_cheat::IsPlainModuleName(moduleName, s_.longNames)) return nullptr;
  std::string key = platform::LowerAZ(moduleName);
  auto found = textModules_.find(key);
  if (found == textModules_.end()) {
    TextModule* named = &s_.TextModuleNamed(key, moduleName);
    found = textModules_.emplace(std::move(key), named).first;
  }
  const TextModule& t = *found->second;
  if (!t.present) return nullptr;
  OpenModule& opened = Open(t);
  if (!opened.file) return nullptr;
  namedOpen_ = open = &opened;
  return namedModule_ = &t;
}

void ChunkReader::AddText(const state::CheatRow& f) {
  OpenModule* opened = nullptr;
  const TextModule* named = NamedModule(f.module, opened);
  if (!named) return;
  const TextModule& t = *named;
  OpenModule& open = *opened;
  const std::string dataName = platform::LowerAZ(platform::TrimBlanks(f.dataName));
  if (dataName.empty()) {
    // The whole module file is the text, unfiltered.
    std::string bytes(static_cast<size_t>(std::min(t.size, kMaxTextBytes)), '\0');
    bytes.resize(open.file->ReadAt(0, bytes.data(), bytes.size()));
    AddLines(bytes, false);
    return;
  }
  const std::optional<MemberPlace> member = t.members.Find(dataName, open.lastMember);
  if (!member) return;
  const MemberPlace place = *member;
  if (place.position >= 1) return AddLines(StoredText(t, open, place, spare_), true);
  if (place.position != modules::kPackedMember || place.size < 0) return;
  const std::optional<rar::ArchiveEntry> entry = t.Packed(*open.file, s_.stop).Find(place.size);
  if (!entry) return;
  switch (ReadStoredEntry(*open.file, t.size, *entry, s_.password, packed_)) {
    case StoredRead::Read: AddLines(packed_, true); break;
    case StoredRead::NotStored: AddUnpacked(t, place.size); break;
    case StoredRead::Failed: break;
  }
  std::fill(packed_.begin(), packed_.end(), '\0');
}

// A packed text the extractor alone can unpack (compressed): one run at a time.
void ChunkReader::AddUnpacked(const TextModule& t, int32_t number) {
  std::optional<std::string> bytes;
  {
    std::lock_guard<std::mutex> lock(s_.machine);
    const std::string unpacked = modules::UnpackMember(s_.m, s_.c, t.path, number);
    bytes = platform::ReadWholeFile(s_.m.drives, unpacked);
    location::DeleteIfExists(s_.m.drives, unpacked);
  }
  if (bytes) {
    AddLines(*bytes, true);
    std::fill(bytes->begin(), bytes->end(), '\0');
  }
}

// Titles and descriptions count in their own language, and in the other one too
// when that one is missing (the cheat list then shows them in its place).
void ChunkReader::AddCheat(const state::CheatRow& f, uint16_t module, int number,
                           int32_t position) {
  const std::string letter = platform::UpperAZ(f.language.substr(0, 1));
  uint8_t listed = 0;
  if (letter == "E") listed = ti::kEnglish;
  if (letter == "G") listed = ti::kGerman;
  if (letter == "B" || letter == "M") listed = kBothLanguages;
  out_->cheats.push_back({module, static_cast<uint8_t>(number), listed, position});
  for (const auto& [english, german] : {std::pair{&f.titleEnglish, &f.titleGerman},
                                        std::pair{&f.descriptionEnglish, &f.descriptionGerman}}) {
    AddWords(*english, ti::kEnglish | (german->empty() ? ti::kGerman : 0u));
    AddWords(*german, ti::kGerman | (english->empty() ? ti::kEnglish : 0u));
  }
  const int type = modules::CheatTypeNumber(f.type);
  if (type == modules::kTextCheat || type == modules::kNoteCheat ||
      type == modules::kScrollingCheat)
    AddText(f);
  LookUp();
}

void ChunkReader::LookUp() {
  constexpr size_t kAhead = 4;
  const size_t n = pending_.size();
  const auto cheat = static_cast<uint32_t>(out_->cheats.size() - 1);
  hashes_.resize(n);
  for (size_t k = 0; k < n; ++k) hashes_[k] = WordTable::Hash(pending_[k].padded);
  for (size_t k = 0; k < n; ++k) {
    if (k + kAhead < n) kept_.words.Prefetch(hashes_[k + kAhead]);
    const uint32_t id = kept_.words.Add(pending_[k].padded, hashes_[k]);
    if (id == kept_.parts.size())
      kept_.parts.push_back(static_cast<uint8_t>(PartOf(hashes_[k], s_.parts)));
    if (id >= counts_.size()) counts_.resize(id + 1, 0);
    if (counts_[id]++ == 0) chunkWords_.push_back(id);
    tokens_.push_back({id, cheat, pending_[k].value});
  }
  pending_.clear();
  place_ = 0;
}

void ChunkReader::EncodeChunk(ChunkWords& out) {
  // A counting sort by word keeps each word's tokens in the order read.
  uint32_t at = 0;
  for (const uint32_t word : chunkWords_) at += std::exchange(counts_[word], at);
  sorted_.resize(tokens_.size());
  for (const Token& t : tokens_) sorted_[counts_[t.word]++] = t;
  // Each cheat of a word: the step from the last one, << 1 | 1 when it holds
  // the word once (the first cheat's step is left to the merge), unless once
  // the count, then each place's step << 2 | its languages.
  // Written straight into the bytes kept for the merge: room for the most a
  // token can take (a place, a step and a count), the rest given back after.
  char* const begin = kept_.bytes.Take(tokens_.size() * 15 + 1);
  char* put = begin;
  std::vector<uint32_t>& starts = out.partStart;
  starts.assign(s_.parts + 1, 0);
  for (const uint32_t word : chunkWords_) ++starts[kept_.parts[word] + 1];
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  partNext_.assign(starts.begin(), starts.end() - 1);
  out.slices.resize(chunkWords_.size());
  const Token* t = sorted_.data();
  for (const uint32_t word : chunkWords_) {
    const Token* const end = sorted_.data() + counts_[word];
    counts_[word] = 0;
    ChunkWords::Slice& slice = out.slices[partNext_[kept_.parts[word]]++];
    slice.word = word;
    slice.offset = static_cast<uint32_t>(put - begin);
    slice.first = t->cheat;
    for (bool firstCheat = true; t != end; firstCheat = false) {
      const Token* next = t;
      while (next != end && next->cheat == t->cheat) ++next;
      const uint64_t single = next - t == 1 ? 1 : 0;
      if (firstCheat) slice.firstSingle = single != 0;
      else put = ti::PutVarintAt(put, uint64_t{t->cheat - slice.last} << 1 | single);
      if (!single) put = ti::PutVarintAt(put, static_cast<uint64_t>(next - t));
      slice.last = t->cheat;
      uint32_t previous = 0;
      for (; t != next; ++t) {
        const uint32_t place = t->value >> 2;
        put = ti::PutVarintAt(put, (uint64_t{place - previous} << 2) | (t->value & 3));
        previous = place;
      }
    }
    slice.size = static_cast<uint32_t>(put - begin) - slice.offset;
  }
  kept_.bytes.KeepUpTo(put);
  out.bytes = begin;
  tokens_.clear();
  chunkWords_.clear();
}

void ChunkReader::Read(const Chunk& chunk, ChunkWords& out) {
  out_ = &out;
  out.reader = number_;
  OpenModule& open = Open(*chunk.source);
  if (!open.file) return;
  WindowReader& reader = *open.lists;
  state::CheatRow fields;
  int64_t listsRead = 0;
  for (const auto* list = chunk.begin; list != chunk.end && !s_.stop; ++list) {
    const auto [position, count] = *list;
    int64_t line = position - 2;
    const int groups = std::clamp(count, 1, kMaxGroups);
    for (int g = 0; g < groups; ++g) {
      bool complete = true;
      for (size_t k = 0; k < state::CheatRow::kLines; ++k) {
        complete = complete && reader.Line(line, fields.Line(k));
        // The titles and descriptions are translated as their words are folded.
        if (!IsWordField(k)) Translate(fields.Line(k));
      }
      if (!complete) break;
      AddCheat(fields, chunk.module, g, position);
    }
    if (++listsRead % 64 == 0) s_.listsDone += 64;
  }
  s_.listsDone += listsRead % 64;
  if (s_.stop) return;  // the build is given up: nothing of the chunk is kept
  EncodeChunk(out);
  out_ = nullptr;
}

}  // namespace zub::database::text_index_build

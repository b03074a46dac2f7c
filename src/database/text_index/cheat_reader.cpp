#include "database/text_index/cheat_reader.h"

#include <algorithm>

#include "location/file_location.h"
#include "location/long_names.h"
#include "modules/archive_password.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/packed_member.h"
#include "platform/ascii_text.h"

namespace zub::database::text_index {
namespace {

constexpr int kMaxGroups = 101;
// A text is searched in its first this many bytes: enough for any cheat text,
// and a damaged module (or a cheat naming a whole big module as its text) does
// not make the build read hundreds of MB for one cheat.
constexpr int64_t kMaxTextBytes = int64_t{1} << 20;

uint8_t LanguagesOf(modules::TextSection section) {
  switch (section) {
    case modules::TextSection::English: return kEnglish;
    case modules::TextSection::German: return kGerman;
    default: return kBothLanguages;
  }
}

}  // namespace

Modules::Modules(platform::Machine& mIn, state::Cycle& cIn, std::mutex& machineIn,
                 const std::atomic<bool>& stopIn)
    : m(mIn), c(cIn), machine(machineIn), stop(stopIn), password(modules::ArchivePassword()) {
  std::lock_guard<std::mutex> lock(machine);
  longNames_ = location::LongNamesAvailable(m, c) == 1;
  // Words are folded from the characters as the translation table gives them.
  for (int ch = 0; ch < 256; ++ch) {
    std::string one(1, static_cast<char>(ch));
    modules::TranslateText(c, one);
    folded[static_cast<size_t>(ch)] = modules::FoldedCharacters()[static_cast<uint8_t>(one[0])];
  }
}

Module& Modules::At(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::unique_ptr<Module>& module = byPath_[path];
  if (module) return *module;
  module = std::make_unique<Module>();
  module->path = path;
  if (path.empty()) return *module;
  if (auto file = platform::File::Open(m.drives, path, platform::OpenMode::ReadBinary)) {
    module->present = true;
    module->size = file->Size();
    module->members = modules::MemberDirectory::Read(*file, &stop);
  }
  return *module;
}

Module* Modules::Named(const std::string& field) {
  if (field.empty()) return nullptr;
  const std::string name = modules::CheatModuleFile(field);
  // A name that could lead out of the search directories, or that no DOS file
  // has, is looked for nowhere, as the cheat opener does.
  if (!modules::open_cheat::IsPlainModuleName(name, longNames_)) return nullptr;
  std::string key = platform::LowerAZ(name);
  Module* module = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = named_.find(key); found != named_.end()) module = found->second;
  }
  if (!module) {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(machine);
      path = location::LocateFile(m, c, name);
    }
    module = &At(path);
    std::lock_guard<std::mutex> lock(mutex_);
    named_.emplace(std::move(key), module);
  }
  return module->present ? module : nullptr;
}

const PackedTexts& Modules::Packed(Module& module) {
  std::call_once(module.packedOnce, [&] {
    if (auto file = platform::File::Open(m.drives, module.path, platform::OpenMode::ReadBinary))
      module.packed = std::make_unique<PackedTexts>(*file, stop);
  });
  static const PackedTexts kNone;
  return module.packed ? *module.packed : kNone;
}

std::vector<std::string> Modules::NamedKeys() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& entry : named_) keys.push_back(entry.first);
  return keys;
}

platform::File* CheatReader::FileOf(const Module& module) {
  auto [at, added] = files_.try_emplace(&module);
  if (added)
    at->second =
        platform::File::Open(modules_.m.drives, module.path, platform::OpenMode::ReadBinary);
  return at->second ? &*at->second : nullptr;
}

void Part::SortWords() {
  order.resize(words.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [this](uint32_t a, uint32_t b) { return words[a].name < words[b].name; });
}

// Cheats mostly name a few modules: each reader keeps what it looked up.
Module* CheatReader::Named(const std::string& field) {
  auto [at, added] = named_.try_emplace(field, nullptr);
  if (added) at->second = modules_.Named(field);
  return at->second;
}

// The cheat list at `position` - 2: nine lines a cheat, as ReadCheatList reads
// them, all read before their texts are (a text may lie in the same file).
void CheatReader::ReadList(const ModuleLists& lists, int32_t position, int count) {
  platform::File* file = FileOf(*lists.module);
  if (!file || !file->Seek(position - 2)) return;
  rows_.resize(static_cast<size_t>(std::clamp(count, 1, kMaxGroups)));
  size_t complete = 0;
  for (; complete < rows_.size(); ++complete) {
    bool read = true;
    for (size_t k = 0; k < state::CheatRow::kLines; ++k)
      read = read && file->ReadLine(rows_[complete].Line(k));
    if (!read) break;
  }
  for (size_t g = 0; g < complete; ++g)
    AddCheat(rows_[g], lists.number, static_cast<int>(g), position);
}

void CheatReader::AddWords(std::string_view text, uint8_t languages) {
  modules::VisitWords(text, modules_.folded, [&](std::string_view word, size_t, size_t) {
    auto [at, added] =
        wordNumbers_.try_emplace(std::string(word), static_cast<uint32_t>(out_.words.size()));
    if (added) out_.words.push_back({std::string(word), {}, {}});
    pairs_.emplace_back(at->second, place_++ << 2 | languages);
  });
}

// Text lines, in language sections when `sections`: line ends cut words as
// blanks do, so a phrase runs across them, but not across a section line.
void CheatReader::AddLines(std::string_view text, bool sections) {
  uint8_t languages = kBothLanguages;
  std::string_view line;
  for (size_t at = 0; modules::NextLine(text, at, line);) {
    const modules::TextSection section =
        sections ? modules::SectionOf(line) : modules::TextSection::None;
    if (section == modules::TextSection::None) {
      AddWords(line, languages);
    } else {
      ++place_;
      languages = LanguagesOf(section);
    }
  }
  ++place_;
}

void CheatReader::AddText(const state::CheatRow& f) {
  Module* named = Named(f.module);
  platform::File* file = named ? FileOf(*named) : nullptr;
  if (!file) return;
  Module& t = *named;
  const std::string dataName = platform::LowerAZ(platform::TrimBlanks(f.dataName));
  if (dataName.empty()) {
    // The whole module file is the text, unfiltered.
    text_.resize(static_cast<size_t>(std::min(t.size, kMaxTextBytes)));
    text_.resize(file->PositionedRead(0, text_.data(), text_.size()));
    return AddLines(text_, false);
  }
  const auto member = t.members.Find(dataName, lastMembers_[&t]);
  if (!member) return;
  if (member->position >= 1) {
    const int64_t end =
        std::min(t.members.StoredTextEnd(member->position), member->position + kMaxTextBytes);
    text_.resize(static_cast<size_t>(std::max<int64_t>(end - member->position, 0)));
    text_.resize(file->PositionedRead(member->position, text_.data(), text_.size()));
    // Without the zero bytes that pad the directory's start.
    text_.erase(std::min(text_.size(), text_.find_last_not_of('\0') + 1));
    return AddLines(text_, true);
  }
  if (member->position != modules::kPackedMember || member->size < 0) return;
  const std::optional<rar::ArchiveEntry> entry = modules_.Packed(t).Find(member->size);
  if (!entry) return;
  switch (ReadStoredEntry(*file, t.size, *entry, modules_.password, text_)) {
    case StoredRead::Read: AddLines(text_, true); break;
    case StoredRead::NotStored: AddUnpacked(t, member->size); break;
    case StoredRead::Failed: break;
  }
  std::fill(text_.begin(), text_.end(), '\0');
}

// A packed text the extractor alone can unpack (compressed).
void CheatReader::AddUnpacked(const Module& t, int32_t number) {
  std::optional<std::string> bytes;
  {
    std::lock_guard<std::mutex> lock(modules_.machine);
    const std::string unpacked = modules::UnpackMember(modules_.m, modules_.c, t.path, number);
    bytes = platform::ReadWholeFile(modules_.m.drives, unpacked);
    location::DeleteIfExists(modules_.m.drives, unpacked);
  }
  if (bytes) {
    AddLines(*bytes, true);
    std::fill(bytes->begin(), bytes->end(), '\0');
  }
}

// Titles and descriptions count in their own language, and in the other one too
// when that one is missing (the cheat list then shows them in its place).
void CheatReader::AddCheat(const state::CheatRow& f, uint16_t module, int number,
                           int32_t position) {
  const std::string letter = platform::UpperAZ(f.language.substr(0, 1));
  uint8_t listed = 0;
  if (letter == "E") listed = kEnglish;
  if (letter == "G") listed = kGerman;
  if (letter == "B" || letter == "M") listed = kBothLanguages;
  out_.cheats.push_back({module, static_cast<uint8_t>(number), listed, position});
  using Field = const std::string state::CheatRow::*;
  for (const auto& [english, german] :
       {std::pair<Field, Field>{&state::CheatRow::titleEnglish, &state::CheatRow::titleGerman},
        {&state::CheatRow::descriptionEnglish, &state::CheatRow::descriptionGerman}}) {
    AddWords(f.*english, kEnglish | ((f.*german).empty() ? kGerman : 0));
    ++place_;  // a phrase does not run from one field into the next
    AddWords(f.*german, kGerman | ((f.*english).empty() ? kEnglish : 0));
    ++place_;
  }
  const int type = modules::CheatTypeNumber(f.type);
  if (type == modules::kTextCheat || type == modules::kNoteCheat ||
      type == modules::kScrollingCheat)
    AddText(f);
  EndCheat();
}

// The cheat's words added to their postings, each word's places in order.
void CheatReader::EndCheat() {
  const auto cheat = static_cast<uint32_t>(out_.cheats.size() - 1);
  std::sort(pairs_.begin(), pairs_.end());
  for (size_t k = 0; k < pairs_.size();) {
    const uint32_t word = pairs_[k].first;
    places_.clear();
    for (; k < pairs_.size() && pairs_[k].first == word; ++k) places_.push_back(pairs_[k].second);
    Part::Word& w = out_.words[word];
    w.writer.Add(cheat, places_, w.postings);
  }
  pairs_.clear();
  place_ = 0;
}

}  // namespace zub::database::text_index

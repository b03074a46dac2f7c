// Building the index of the cheats' words: the entries of the index module and
// of the user modules, each game's cheat list once, in file order, on one
// thread. Each cheat's titles, descriptions and text are cut into words by the
// search's word rules; its (word, place) pairs are sorted and added to each
// word's postings, and the words are sorted at the end.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "console/console.h"
#include "database/text_index/esc_watch.h"
#include "database/text_index/packed_texts.h"
#include "database/text_index/text_index.h"
#include "location/file_location.h"
#include "location/long_names.h"
#include "modules/archive_password.h"
#include "modules/cheat_words.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/packed_member.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "state/index_record.h"

namespace zub::database::text_index {
namespace {

namespace rec = state::record;

constexpr int kBarWidth = 30;
constexpr int kMaxGroups = 101;
constexpr int64_t kRecordsPerRead = 512;
// A text is searched in its first this many bytes: enough for any cheat text,
// and a damaged module (or a cheat naming a whole big module as its text) does
// not make the build read hundreds of MB for one cheat.
constexpr int64_t kMaxTextBytes = int64_t{1} << 20;

// The file name without its directories.
std::string BareName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return platform::LowerAZ(slash == std::string::npos ? path : path.substr(slash + 1));
}

uint8_t LanguagesOf(modules::TextSection section) {
  switch (section) {
    case modules::TextSection::English: return kEnglish;
    case modules::TextSection::German: return kGerman;
    default: return kBothLanguages;
  }
}

// A module read by the build: its file, directory and archive part.
struct Module {
  std::string path;
  std::optional<platform::File> file;
  int64_t size = 0;
  modules::MemberDirectory members;
  std::unique_ptr<PackedTexts> packed;  // walked when a packed text is first read
};

class Builder {
 public:
  Builder(platform::Machine& m, state::Cycle& c, CheatTextEscWatch& watch);
  ~Builder() { std::fill(password_.begin(), password_.end(), '\0'); }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Gathers the cheat lists of the module at `path`.
  void AddLists(const std::string& path, uint16_t number);
  // Reads every cheat list gathered; false when Esc stopped the build.
  bool ReadLists();
  IndexContents Finish(const std::string& indexModulePath);

 private:
  struct Lists {
    Module* module;
    uint16_t number;
    std::vector<std::pair<int32_t, int>> lists;  // (position, cheats), in file order
  };
  Module& ModuleAt(const std::string& path);
  Module* ModuleNamed(const std::string& field);
  void ReadList(Module& module, uint16_t number, int32_t position, int count);
  void AddCheat(const state::CheatRow& f, uint16_t module, int number, int32_t position);
  void AddText(const state::CheatRow& f);
  void AddUnpacked(const Module& t, int32_t number);
  void AddLines(std::string_view text, bool sections);
  void AddWords(std::string_view text, uint8_t languages);
  void EndCheat();
  void ShowBar(int filled);

  platform::Machine& m_;
  state::Cycle& c_;
  CheatTextEscWatch& watch_;
  bool longNames_ = false;
  std::string password_;
  std::array<modules::FoldedChar, 256> folded_{};  // of the translated characters
  std::unordered_map<std::string, std::unique_ptr<Module>> byPath_;
  std::unordered_map<std::string, Module*> named_;  // by the name cheats give, lower case
  std::vector<Lists> lists_;
  int64_t listCount_ = 0, listsDone_ = 0;
  // The words met, numbered as met, with their postings so far.
  struct Word {
    std::string bytes;
    PostingsWriter writer;
  };
  std::unordered_map<std::string, uint32_t> wordNumbers_;
  std::vector<std::string> wordNames_;
  std::vector<Word> words_;
  std::vector<IndexedCheat> cheats_;
  // The cheat being read: (word number, place << 2 | languages) of each word.
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
  std::vector<uint32_t> places_;
  uint32_t place_ = 0;
  std::vector<state::CheatRow> rows_;  // of the cheat list being read
  std::string text_;                   // a text read, wiped after use
  int shown_ = -1, row_ = 0, column_ = 0;
};

Builder::Builder(platform::Machine& m, state::Cycle& c, CheatTextEscWatch& watch)
    : m_(m), c_(c), watch_(watch), password_(modules::ArchivePassword()) {
  std::lock_guard<std::mutex> lock(watch_.machine);
  longNames_ = location::LongNamesAvailable(m, c) == 1;
  // Words are folded from the characters as the translation table gives them.
  for (int ch = 0; ch < 256; ++ch) {
    std::string one(1, static_cast<char>(ch));
    modules::TranslateText(c, one);
    folded_[static_cast<size_t>(ch)] = modules::FoldedCharacters()[static_cast<uint8_t>(one[0])];
  }
}

Module& Builder::ModuleAt(const std::string& path) {
  std::unique_ptr<Module>& module = byPath_[path];
  if (module) return *module;
  module = std::make_unique<Module>();
  module->path = path;
  if (!path.empty())
    module->file = platform::File::Open(m_.drives, path, platform::OpenMode::ReadBinary);
  if (module->file) {
    module->size = module->file->Size();
    module->members = modules::MemberDirectory::Read(*module->file);
  }
  return *module;
}

// The module a cheat's first field names; nothing when it names none that can
// be read.
Module* Builder::ModuleNamed(const std::string& field) {
  std::string name = field;
  if (name.empty()) return nullptr;
  if (name.find('.') == std::string::npos) name += ".ZBM";
  // A name that could lead out of the search directories, or that no DOS file
  // has, is looked for nowhere, as the cheat opener does.
  if (!modules::open_cheat::IsPlainModuleName(name, longNames_)) return nullptr;
  std::string key = platform::LowerAZ(name);
  auto found = named_.find(key);
  if (found == named_.end()) {
    std::string path;
    {
      std::lock_guard<std::mutex> lock(watch_.machine);
      path = location::LocateFile(m_, c_, name);
    }
    found = named_.emplace(std::move(key), &ModuleAt(path)).first;
  }
  return found->second->file ? found->second : nullptr;
}

void Builder::AddLists(const std::string& path, uint16_t number) {
  if (path.empty()) return;
  Module& module = ModuleAt(path);
  const auto index = module.members.Find("index");
  if (!module.file || !index || index->position <= 0) return;
  // Each cheat list once; games that share one share its hits (the count of
  // the first of them counts).
  Lists& out = lists_.emplace_back(Lists{&module, number, {}});
  constexpr auto kSize = static_cast<size_t>(state::kIndexRecordSize);
  std::vector<uint8_t> chunk;
  int64_t at = int64_t{index->position} * state::kIndexRecordSize;
  for (int64_t left = std::max(index->size, 0); left > 0;) {
    const int64_t want = std::min(left, kRecordsPerRead);
    chunk.resize(static_cast<size_t>(want) * kSize);
    const size_t got = module.file->ReadAt(at, chunk.data(), chunk.size()) / kSize;
    for (size_t k = 0; k < got; ++k) {
      state::IndexRecordBytes r;
      std::memcpy(r.data(), chunk.data() + k * kSize, kSize);
      const int32_t position = state::RecordInt32(r, rec::kPosition);
      if (r[rec::kInUse] == 0 || position < 2) continue;
      out.lists.emplace_back(position, state::RecordInt16(r, rec::kCount));
    }
    if (static_cast<int64_t>(got) < want) break;
    at += want * state::kIndexRecordSize;
    left -= want;
  }
  // A stable sort keeps the first of a position first.
  std::stable_sort(out.lists.begin(), out.lists.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  out.lists.erase(std::unique(out.lists.begin(), out.lists.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  out.lists.end());
  listCount_ += static_cast<int64_t>(out.lists.size());
}

// The bar fills as the cheat lists are read.
void Builder::ShowBar(int filled) {
  if (filled == shown_) return;
  std::lock_guard<std::mutex> lock(watch_.machine);
  if (shown_ < 0) {
    row_ = console::CursorRow(m_);
    column_ = console::CursorColumn(m_);
  }
  shown_ = filled;
  console::Locate(m_, row_, column_);
  console::Write(m_, std::string(static_cast<size_t>(filled), '\xDB') +
                         std::string(static_cast<size_t>(kBarWidth - filled), '\xB0'));
}

bool Builder::ReadLists() {
  for (const Lists& module : lists_) {
    for (const auto& [position, count] : module.lists) {
      if (watch_.stop) return false;
      ReadList(*module.module, module.number, position, count);
      ++listsDone_;
      ShowBar(static_cast<int>(listsDone_ * kBarWidth / std::max<int64_t>(listCount_, 1)));
    }
  }
  ShowBar(kBarWidth);
  return !watch_.stop;
}

// The cheat list at `position` - 2: nine lines a cheat, as ReadCheatList reads
// them, all read before their texts are (a text may lie in the same file).
void Builder::ReadList(Module& module, uint16_t number, int32_t position, int count) {
  platform::File& file = *module.file;
  if (!file.Seek(position - 2)) return;
  rows_.resize(static_cast<size_t>(std::clamp(count, 1, kMaxGroups)));
  size_t complete = 0;
  for (; complete < rows_.size(); ++complete) {
    bool read = true;
    for (std::string& field : rows_[complete]) read = read && file.ReadLine(field);
    if (!read) break;
  }
  for (size_t g = 0; g < complete; ++g) AddCheat(rows_[g], number, static_cast<int>(g), position);
}

void Builder::AddWords(std::string_view text, uint8_t languages) {
  modules::VisitWords(text, folded_, [&](std::string_view word, size_t, size_t) {
    auto [at, added] = wordNumbers_.try_emplace(std::string(word), words_.size());
    if (added) {
      words_.emplace_back();
      wordNames_.emplace_back(word);
    }
    pairs_.emplace_back(at->second, place_++ << 2 | languages);
  });
}

// Text lines, in language sections when `sections`: line ends cut words as
// blanks do, so a phrase runs across them, but not across a section line.
void Builder::AddLines(std::string_view text, bool sections) {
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

void Builder::AddText(const state::CheatRow& f) {
  Module* named = ModuleNamed(f[0]);
  if (!named) return;
  Module& t = *named;
  const std::string dataName = platform::LowerAZ(platform::TrimBlanks(f[1]));
  if (dataName.empty()) {
    // The whole module file is the text, unfiltered.
    text_.resize(static_cast<size_t>(std::min(t.size, kMaxTextBytes)));
    text_.resize(t.file->PositionedRead(0, text_.data(), text_.size()));
    return AddLines(text_, false);
  }
  const auto member = t.members.Find(dataName);
  if (!member) return;
  if (member->position >= 1) {
    const int64_t end =
        std::min(t.members.StoredTextEnd(member->position), member->position + kMaxTextBytes);
    text_.resize(static_cast<size_t>(std::max<int64_t>(end - member->position, 0)));
    text_.resize(t.file->PositionedRead(member->position, text_.data(), text_.size()));
    // Without the zero bytes that pad the directory's start.
    text_.erase(std::min(text_.size(), text_.find_last_not_of('\0') + 1));
    return AddLines(text_, true);
  }
  if (member->position != modules::kPackedMember || member->size < 0) return;
  if (!t.packed) t.packed = std::make_unique<PackedTexts>(*t.file, watch_.stop);
  const std::optional<rar::ArchiveEntry> entry = t.packed->Find(member->size);
  if (!entry) return;
  switch (ReadStoredEntry(*t.file, t.size, *entry, password_, text_)) {
    case StoredRead::Read: AddLines(text_, true); break;
    case StoredRead::NotStored: AddUnpacked(t, member->size); break;
    case StoredRead::Failed: break;
  }
  std::fill(text_.begin(), text_.end(), '\0');
}

// A packed text the extractor alone can unpack (compressed).
void Builder::AddUnpacked(const Module& t, int32_t number) {
  std::optional<std::string> bytes;
  {
    std::lock_guard<std::mutex> lock(watch_.machine);
    const std::string unpacked = modules::UnpackMember(m_, c_, t.path, number);
    bytes = platform::ReadWholeFile(m_.drives, unpacked);
    location::DeleteIfExists(m_.drives, unpacked);
  }
  if (bytes) {
    AddLines(*bytes, true);
    std::fill(bytes->begin(), bytes->end(), '\0');
  }
}

// Titles and descriptions count in their own language, and in the other one too
// when that one is missing (the cheat list then shows them in its place).
void Builder::AddCheat(const state::CheatRow& f, uint16_t module, int number, int32_t position) {
  const std::string letter = platform::UpperAZ(f[6].substr(0, 1));
  uint8_t listed = 0;
  if (letter == "E") listed = kEnglish;
  if (letter == "G") listed = kGerman;
  if (letter == "B" || letter == "M") listed = kBothLanguages;
  cheats_.push_back({module, static_cast<uint8_t>(number), listed, position});
  for (int english : {3, 8}) {
    const int german = english - 1;
    AddWords(f[english], kEnglish | (f[german].empty() ? kGerman : 0));
    ++place_;  // a phrase does not run from one field into the next
    AddWords(f[german], kGerman | (f[english].empty() ? kEnglish : 0));
    ++place_;
  }
  const int type = modules::CheatTypeNumber(f[4]);
  if (type == modules::kTextCheat || type == modules::kNoteCheat ||
      type == modules::kScrollingCheat)
    AddText(f);
  EndCheat();
}

// The cheat's words added to their postings, each word's places in order.
void Builder::EndCheat() {
  const auto cheat = static_cast<uint32_t>(cheats_.size() - 1);
  std::sort(pairs_.begin(), pairs_.end());
  for (size_t k = 0; k < pairs_.size();) {
    const uint32_t word = pairs_[k].first;
    places_.clear();
    for (; k < pairs_.size() && pairs_[k].first == word; ++k) places_.push_back(pairs_[k].second);
    Word& w = words_[word];
    w.writer.Add(cheat, places_, w.bytes);
  }
  pairs_.clear();
  place_ = 0;
}

IndexContents Builder::Finish(const std::string& indexModulePath) {
  IndexContents out;
  std::vector<std::string> textNames;
  for (const auto& [key, module] : named_) {
    const std::string bare = BareName(key);
    bool known = bare == BareName(c_.IndexModuleName);
    for (int k = 0; k < 101 && !c_.ModuleList[k].empty() && !known; ++k)
      known = bare == platform::LowerAZ(c_.ModuleList[k]);
    if (!known) textNames.push_back(key);
  }
  std::sort(textNames.begin(), textNames.end());
  {
    std::lock_guard<std::mutex> lock(watch_.machine);
    out.modules = CurrentIndexModules(m_, c_, indexModulePath, textNames);
  }
  out.cheats = std::move(cheats_);
  std::vector<uint32_t> order(words_.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](uint32_t a, uint32_t b) { return wordNames_[a] < wordNames_[b]; });
  out.words.reserve(order.size());
  for (const uint32_t k : order)
    out.words.push_back({std::move(wordNames_[k]), std::move(words_[k].bytes)});
  return out;
}

}  // namespace

std::optional<IndexContents> BuildCheatTextIndex(platform::Machine& m, state::Cycle& c,
                                                 const std::string& indexModulePath,
                                                 CheatTextEscWatch* watch) {
  std::optional<CheatTextEscWatch> own;
  if (!watch) watch = &own.emplace(m);
  std::vector<std::string> modules{indexModulePath};
  {
    std::lock_guard<std::mutex> lock(watch->machine);
    for (int k = 0; k < 101 && !c.ModuleList[k].empty(); ++k)
      modules.push_back(location::LocateFile(m, c, c.ModuleList[k]));
  }
  std::optional<IndexContents> contents;
  {
    Builder b(m, c, *watch);
    for (size_t k = 0; k < modules.size(); ++k) b.AddLists(modules[k], static_cast<uint16_t>(k));
    if (b.ReadLists()) contents = b.Finish(indexModulePath);
  }
  std::lock_guard<std::mutex> lock(watch->machine);
  console::WriteLine(m, "");
  return contents;
}

}  // namespace zub::database::text_index

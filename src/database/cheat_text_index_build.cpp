// Building the index of the cheats' words: the entries of the index module and
// of the user modules, each game's cheat list once, and per cheat its titles,
// descriptions and text (stored in its module, or packed in the archive part and
// unpacked by the extractor) cut into folded words with their places.
#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "console/ascii_text.h"
#include "console/console.h"
#include "console/file_location.h"
#include "console/index_record.h"
#include "console/long_names.h"
#include "database/cheat_text_index.h"
#include "database/index_cache.h"
#include "modules/cheat_words.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/packed_member.h"
#include "platform/files.h"

namespace zub::database {
namespace {

namespace ti = text_index;
namespace rec = console::record;

constexpr size_t kWindowBytes = size_t{1} << 18;
constexpr int64_t kMaxTextBytes = int64_t{1} << 20;
constexpr int kMaxGroups = 101;
constexpr int kBarWidth = 30;
constexpr int64_t kRecordsPerRead = 512;
constexpr uint32_t kBothLanguages = ti::kEnglish | ti::kGerman;

// Reads lines of a module through a window that moves on with the reads, so the
// cheat lists, read in file order, cost one read per window.
class WindowReader {
 public:
  explicit WindowReader(platform::File& file) : file_(file), size_(file.Size()) {}

  // The line at `at` without its end (CR LF, a lone LF or a lone CR); `at` moves
  // past it. False at the end of the file.
  bool Line(int64_t& at, std::string& line) {
    line.clear();
    if (at < 0 || at >= size_) return false;
    for (;;) {
      if (!Fill(at)) return true;
      const char* from = buffer_.data() + (at - start_);
      const char* to = buffer_.data() + buffer_.size();
      const auto* cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<size_t>(to - from)));
      const char* limit = cr ? cr : to;
      const auto* lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(limit - from)));
      const char* end = lf ? lf : limit;
      line.append(from, end);
      at += end - from;
      if (end == to) continue;
      ++at;
      if (*end == '\r' && Fill(at) && buffer_[static_cast<size_t>(at - start_)] == '\n') ++at;
      return true;
    }
  }

  // The bytes from `from` up to `to`, or to the end of the file.
  std::string Bytes(int64_t from, int64_t to) {
    std::string bytes;
    for (int64_t at = from; at < to && Fill(at);) {
      const auto begin = static_cast<size_t>(at - start_);
      const size_t n = std::min(buffer_.size() - begin, static_cast<size_t>(to - at));
      bytes.append(buffer_.data() + begin, n);
      at += static_cast<int64_t>(n);
    }
    return bytes;
  }

 private:
  bool Fill(int64_t at) {
    if (at >= start_ && at < start_ + static_cast<int64_t>(buffer_.size())) return true;
    if (at >= size_) return false;
    buffer_.resize(static_cast<size_t>(std::min<int64_t>(kWindowBytes, size_ - at)));
    buffer_.resize(file_.ReadAt(at, buffer_.data(), buffer_.size()));
    start_ = at;
    return !buffer_.empty();
  }

  platform::File& file_;
  int64_t size_;
  int64_t start_ = 0;
  std::vector<char> buffer_;
};

struct MemberPlace {
  int32_t position = 0;
  int32_t size = 0;
};

// Names numbered in the order they were first added, found through an open
// addressing table (a module may hold hundreds of thousands of members, and
// every word of every text is looked up).
class NameTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The number of `name`, added when it is new.
  uint32_t Add(std::string_view name) {
    if (const uint32_t found = Find(name); found != kNone) return found;
    names_.emplace_back(name);
    const auto index = static_cast<uint32_t>(names_.size() - 1);
    if (names_.size() * 2 > slots_.size()) Grow();
    else Insert(index);
    return index;
  }
  uint32_t Find(std::string_view name) const {
    if (slots_.empty()) return kNone;
    for (size_t k = Hash(name) & (slots_.size() - 1);; k = (k + 1) & (slots_.size() - 1)) {
      if (slots_[k] == kNone) return kNone;
      if (names_[slots_[k]] == name) return slots_[k];
    }
  }
  size_t Size() const { return names_.size(); }
  const std::string& Name(uint32_t index) const { return names_[index]; }
  std::string& Name(uint32_t index) { return names_[index]; }

 private:
  static size_t Hash(std::string_view name) {
    uint64_t h = 1469598103934665603ull;
    for (char ch : name) h = (h ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  void Insert(uint32_t index) {
    size_t k = Hash(names_[index]) & (slots_.size() - 1);
    while (slots_[k] != kNone) k = (k + 1) & (slots_.size() - 1);
    slots_[k] = index;
  }
  void Grow() {
    slots_.assign(std::max<size_t>(64, slots_.size() * 2), kNone);
    for (uint32_t k = 0; k < names_.size(); ++k) Insert(k);
  }

  std::vector<std::string> names_;
  std::vector<uint32_t> slots_;
};

// The members of a module by name, in lower case; the first of a name counts,
// as a lookup of the directory finds it.
class MemberTable {
 public:
  void Add(std::string_view name, MemberPlace place) {
    if (names_.Add(name) == places_.size()) places_.push_back(place);
  }
  // Cheats mostly name the members in directory order, so the one after the
  // last found is tried first.
  const MemberPlace* Find(std::string_view name) {
    uint32_t k = last_ + 1;
    if (k >= names_.Size() || names_.Name(k) != name) k = names_.Find(name);
    if (k == NameTable::kNone) return nullptr;
    last_ = k;
    return &places_[k];
  }

 private:
  NameTable names_;
  std::vector<MemberPlace> places_;
  uint32_t last_ = NameTable::kNone;
};

// A module that cheats take their texts from: its members by name and where
// the stored ones end.
struct TextModule {
  std::string path;
  std::optional<platform::File> file;
  std::optional<WindowReader> reader;
  MemberTable members;
  std::vector<int64_t> starts;  // every member's first byte, sorted
  size_t nextStart = 0;
  int64_t directoryStart = 0;
};

std::unique_ptr<TextModule> LoadTextModule(const std::string& path) {
  auto t = std::make_unique<TextModule>();
  t->path = path;
  if (path.empty()) return t;
  t->file = platform::File::Open(path, platform::OpenMode::ReadBinary);
  if (!t->file) return t;
  t->reader.emplace(*t->file);
  t->directoryStart = t->file->Size();
  bool first = true, magicSeen = false;
  modules::VisitDirectory(*t->file, [&](const modules::DirectoryEntry& e) {
    if (first) t->directoryStart = e.offset;
    first = false;
    std::string name = console::LowerAZ(e.name);
    const int64_t start = name == "index" ? int64_t{e.position} * console::kIndexRecordSize
                                          : int64_t{e.position};
    if (start > 0) t->starts.push_back(start);
    if (magicSeen && !name.empty()) {
      // A lookup of "x" also finds "\xE1x": whichever comes first counts.
      if (name[0] == modules::kMarkedNamePrefix)
        t->members.Add(std::string_view(name).substr(1), {e.position, e.size});
      t->members.Add(name, {e.position, e.size});
    }
    magicSeen = magicSeen || modules::IsModuleMagic(e.name);
    return false;
  });
  std::sort(t->starts.begin(), t->starts.end());
  return t;
}

// The bytes of a member stored as it is: up to the next member, the directory
// or the length its size field gives, whichever comes first, without the zero
// bytes that pad the directory's start.
std::string StoredText(TextModule& t, const MemberPlace& place) {
  const int64_t p = place.position;
  int64_t end = t.directoryStart;
  // Texts are mostly read in file order: the start after the last one is tried first.
  size_t next = t.nextStart;
  if (next >= t.starts.size() || t.starts[next] <= p || (next > 0 && t.starts[next - 1] > p))
    next = static_cast<size_t>(std::upper_bound(t.starts.begin(), t.starts.end(), p) - t.starts.begin());
  t.nextStart = next + 1;
  if (next < t.starts.size()) end = std::min(end, t.starts[next]);
  if (place.size > 0) end = std::min(end, p + place.size);
  end = std::min(end, p + kMaxTextBytes);
  if (end <= p) return "";
  std::string bytes = t.reader->Bytes(p, end);
  bytes.erase(bytes.find_last_not_of('\0') + 1);
  return bytes;
}

// The file name without its directories.
std::string BareName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return console::LowerAZ(slash == std::string::npos ? path : path.substr(slash + 1));
}

class Builder {
 public:
  Builder(platform::Machine& m, console::Cycle& c)
      : m_(m), c_(c), longNames_(console::LongNamesAvailable(m, c) == 1) {
    // The eight substitutions of TranslateText as one table, applied in one
    // pass; words are folded from the translated characters straight away.
    for (int ch = 0; ch < 256; ++ch) {
      std::string one(1, static_cast<char>(ch));
      modules::TranslateText(c, one);
      translated_[static_cast<size_t>(ch)] = one[0];
      folded_[static_cast<size_t>(ch)] = modules::FoldedCharacters()[static_cast<uint8_t>(one[0])];
    }
  }

  // Indexes the entries of one module; false when Esc stopped the build.
  bool AddModule(const std::string& name, const std::string& path, uint16_t number);
  void CountRecords(const std::string& path);
  ti::IndexContents Finish(const std::string& indexModulePath);

 private:
  struct WordList {
    std::string bytes;
    uint32_t last = 0;             // the last cheat written
    std::vector<uint32_t> places;  // of the cheat being read: place << 2 | languages
  };

  bool Progress();
  void AddCheat(const console::CheatRow& f, uint16_t module, int number, int32_t position);
  void AddText(const console::CheatRow& f);
  void AddLines(std::string_view text, bool sections);
  void AddWords(std::string_view text, uint32_t languages);
  uint32_t WordId(std::string_view word);
  void FlushCheat(uint32_t cheat);

  void Translate(std::string& text) const {
    for (char& ch : text) ch = translated_[static_cast<uint8_t>(ch)];
  }

  platform::Machine& m_;
  console::Cycle& c_;
  std::array<char, 256> translated_{};
  std::array<modules::FoldedChar, 256> folded_{};
  ti::IndexContents out_;
  NameTable words_;
  std::vector<WordList> lists_;
  std::vector<uint32_t> touched_;  // the words of the cheat being read
  void Token(uint32_t word, uint32_t languages) {
    std::vector<uint32_t>& places = lists_[word].places;
    if (places.empty()) touched_.push_back(word);
    places.push_back((place_++ << 2) | languages);
  }
  uint32_t place_ = 0;
  // Every module read, by its path, and the modules the cheats name, by name.
  TextModule& ModuleAt(const std::string& path);
  std::unordered_map<std::string, std::unique_ptr<TextModule>> byPath_;
  std::unordered_map<std::string, TextModule*> textModules_;
  bool longNames_ = false;  // blanks may stand in module names
  int64_t total_ = 0, done_ = 0;
  int shown_ = -1;
  int row_ = 0, column_ = 0;
};

uint32_t Builder::WordId(std::string_view word) {
  const uint32_t id = words_.Add(word);
  if (id == lists_.size()) lists_.emplace_back();
  return id;
}

void Builder::AddWords(std::string_view text, uint32_t languages) {
  modules::VisitWords(text, folded_, [&](std::string_view word, size_t, size_t) {
    Token(WordId(word), languages);
  });
  ++place_;  // a phrase does not run from one field or section into the next
}

// Text lines; with sections, "~E" and "~G" lines start English or German
// sections and "~M" and "~B" sections of both, as the viewer cuts them.
void Builder::AddLines(std::string_view text, bool sections) {
  uint32_t languages = kBothLanguages;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    if (sections && line.size() == 2 && line[0] == '~') {
      const char letter = static_cast<char>(console::FoldAZ(static_cast<uint8_t>(line[1])) - 32);
      if (letter == 'E' || letter == 'G' || letter == 'M' || letter == 'B') {
        ++place_;
        languages = letter == 'E' ? ti::kEnglish : letter == 'G' ? ti::kGerman : kBothLanguages;
        continue;
      }
    }
    modules::VisitWords(line, folded_, [&](std::string_view word, size_t, size_t) {
      Token(WordId(word), languages);
    });
  }
  ++place_;
}

void Builder::AddText(const console::CheatRow& f) {
  std::string moduleName = f[0];
  if (moduleName.empty()) return;
  if (moduleName.find('.') == std::string::npos) moduleName += ".ZBM";
  // A name that could lead out of the search directories, or that no DOS file
  // has, is looked for nowhere, as the cheat opener does.
  if (!modules::open_cheat::IsPlainModuleName(moduleName, longNames_)) return;
  const std::string key = console::LowerAZ(moduleName);
  auto found = textModules_.find(key);
  if (found == textModules_.end())
    found = textModules_.emplace(key, &ModuleAt(console::LocateFile(m_, c_, moduleName))).first;
  TextModule& t = *found->second;
  if (!t.file) return;
  const std::string dataName = console::LowerAZ(console::TrimBlanks(f[1]));
  if (dataName.empty()) {
    // The whole module file is the text, unfiltered.
    std::string bytes(static_cast<size_t>(std::min(t.file->Size(), kMaxTextBytes)), '\0');
    bytes.resize(t.file->ReadAt(0, bytes.data(), bytes.size()));
    AddLines(bytes, false);
    return;
  }
  const MemberPlace* member = t.members.Find(dataName);
  if (!member) return;
  const MemberPlace place = *member;
  if (place.position >= 1) return AddLines(StoredText(t, place), true);
  if (place.position != modules::kPackedMember || place.size < 0) return;
  const std::string unpacked = modules::UnpackMember(m_, c_, t.path, place.size);
  std::optional<std::string> bytes = platform::ReadWholeFile(unpacked);
  console::DeleteIfExists(unpacked);
  if (bytes) {
    AddLines(*bytes, true);
    std::fill(bytes->begin(), bytes->end(), '\0');
  }
}

// Titles and descriptions count in their own language, and in the other one too
// when that one is missing (the cheat list then shows them in its place).
void Builder::AddCheat(const console::CheatRow& f, uint16_t module, int number, int32_t position) {
  const std::string letter = console::UpperAZ(f[6].substr(0, 1));
  uint8_t listed = 0;
  if (letter == "E") listed = ti::kEnglish;
  if (letter == "G") listed = ti::kGerman;
  if (letter == "B" || letter == "M") listed = kBothLanguages;
  out_.cheats.push_back({module, static_cast<uint8_t>(number), listed, position});
  for (int english : {3, 8}) {
    const int german = english - 1;
    AddWords(f[english], ti::kEnglish | (f[german].empty() ? ti::kGerman : 0u));
    AddWords(f[german], ti::kGerman | (f[english].empty() ? ti::kEnglish : 0u));
  }
  const int type = modules::CheatTypeNumber(f[4]);
  if (type == modules::kTextCheat || type == modules::kNoteCheat ||
      type == modules::kScrollingCheat)
    AddText(f);
  FlushCheat(static_cast<uint32_t>(out_.cheats.size() - 1));
}

void Builder::FlushCheat(uint32_t cheat) {
  char buffer[10];
  auto put = [&buffer](std::string& out, uint64_t value) {
    size_t n = 0;
    for (; value >= 0x80; value >>= 7) buffer[n++] = static_cast<char>((value & 0x7F) | 0x80);
    buffer[n++] = static_cast<char>(value);
    out.append(buffer, n);
  };
  for (uint32_t word : touched_) {
    WordList& list = lists_[word];
    put(list.bytes, cheat - list.last);
    list.last = cheat;
    put(list.bytes, list.places.size());
    uint32_t previous = 0;
    for (uint32_t value : list.places) {
      const uint32_t place = value >> 2;
      put(list.bytes, (uint64_t{place - previous} << 2) | (value & 3));
      previous = place;
    }
    list.places.clear();
  }
  touched_.clear();
  place_ = 0;
}

// The bar fills as the entries are read; Esc stops the build.
bool Builder::Progress() {
  ++done_;
  if (done_ % 256 == 1 && console::KeyCode(console::ReadKeyNoWait(m_)) == 27) return false;
  const int filled = total_ > 0 ? static_cast<int>(done_ * kBarWidth / total_) : kBarWidth;
  if (filled == shown_) return true;
  if (shown_ < 0) {
    row_ = console::CursorRow(m_);
    column_ = console::CursorColumn(m_);
  }
  shown_ = filled;
  console::Locate(m_, row_, column_);
  console::Write(m_, std::string(static_cast<size_t>(std::min(filled, kBarWidth)), '\xDB') +
                         std::string(static_cast<size_t>(kBarWidth - std::min(filled, kBarWidth)), '\xB0'));
  return true;
}

TextModule& Builder::ModuleAt(const std::string& path) {
  std::unique_ptr<TextModule>& module = byPath_[path];
  if (!module) module = LoadTextModule(path);
  return *module;
}

void Builder::CountRecords(const std::string& path) {
  if (path.empty()) return;
  const MemberPlace* index = ModuleAt(path).members.Find("index");
  if (index && index->position > 0) total_ += std::max(index->size, 0);
}

bool Builder::AddModule(const std::string& name, const std::string& path, uint16_t number) {
  if (path.empty()) return true;
  TextModule& module = ModuleAt(path);
  const MemberPlace* index = module.members.Find("index");
  if (!module.file || !index || index->position <= 0) return true;
  platform::File* file = &*module.file;
  // Each cheat list once, in file order; games that share one share its hits.
  std::vector<std::pair<int32_t, int>> lists;
  std::unordered_set<int32_t> seen;
  constexpr auto kSize = static_cast<size_t>(console::kIndexRecordSize);
  std::vector<uint8_t> chunk;
  int64_t at = int64_t{index->position} * console::kIndexRecordSize;
  for (int64_t left = std::max(index->size, 0); left > 0;) {
    const int64_t want = std::min(left, kRecordsPerRead);
    chunk.resize(static_cast<size_t>(want) * kSize);
    const size_t got = file->ReadAt(at, chunk.data(), chunk.size()) / kSize;
    for (size_t k = 0; k < got; ++k) {
      if (!Progress()) return false;
      console::IndexRecordBytes r;
      std::memcpy(r.data(), chunk.data() + k * kSize, kSize);
      const int32_t position = console::RecordInt32(r, rec::kPosition);
      if (r[rec::kInUse] == 0 || position < 2 || !seen.insert(position).second) continue;
      lists.emplace_back(position, console::RecordInt16(r, rec::kCount));
    }
    if (static_cast<int64_t>(got) < want) break;
    at += want * console::kIndexRecordSize;
    left -= want;
  }
  (void)name;
  std::sort(lists.begin(), lists.end());
  WindowReader reader(*file);  // the cheat lists; texts are read through the module's own
  console::CheatRow fields;
  for (const auto& [position, count] : lists) {
    int64_t line = position - 2;
    const int groups = std::clamp(count, 1, kMaxGroups);
    for (int g = 0; g < groups; ++g) {
      bool complete = true;
      for (std::string& field : fields) {
        complete = complete && reader.Line(line, field);
        Translate(field);
      }
      if (!complete) break;
      AddCheat(fields, number, g, position);
    }
  }
  return true;
}

ti::IndexContents Builder::Finish(const std::string& indexModulePath) {
  std::vector<std::string> textNames;
  for (const auto& [key, module] : textModules_) {
    const std::string bare = BareName(key);
    bool known = bare == BareName(c_.IndexModuleName);
    for (int k = 0; k < 101 && !c_.ModuleList[k].empty() && !known; ++k)
      known = bare == console::LowerAZ(c_.ModuleList[k]);
    if (!known) textNames.push_back(key);
  }
  std::sort(textNames.begin(), textNames.end());
  out_.modules = CurrentIndexModules(m_, c_, indexModulePath, textNames);
  std::vector<uint32_t> order(words_.Size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [this](uint32_t a, uint32_t b) { return words_.Name(a) < words_.Name(b); });
  out_.words.reserve(order.size());
  for (uint32_t k : order) out_.words.emplace_back(std::move(words_.Name(k)), std::move(lists_[k].bytes));
  return std::move(out_);
}

}  // namespace

std::optional<ti::IndexContents> BuildCheatTextIndex(platform::Machine& m, console::Cycle& c,
                                                     const std::string& indexModulePath) {
  Builder b(m, c);
  std::vector<std::pair<std::string, std::string>> modules{{c.IndexModuleName, indexModulePath}};
  for (int k = 0; k < 101 && !c.ModuleList[k].empty(); ++k)
    modules.emplace_back(c.ModuleList[k], console::LocateFile(m, c, c.ModuleList[k]));
  for (const auto& [name, path] : modules) b.CountRecords(path);
  for (size_t k = 0; k < modules.size(); ++k) {
    if (!b.AddModule(modules[k].first, modules[k].second, static_cast<uint16_t>(k))) {
      console::WriteLine(m, "");
      return std::nullopt;
    }
  }
  console::WriteLine(m, "");
  return b.Finish(indexModulePath);
}

}  // namespace zub::database

// Reading cheat lists for the index of the cheat texts: the modules the build
// reads, shared by its threads, and a reader that cuts a run of cheat lists
// into the words of their cheats (titles, descriptions and texts, stored or
// packed), gathered per word as postings.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/text_index/index_file.h"
#include "database/text_index/packed_texts.h"
#include "modules/cheat_words.h"
#include "modules/module_file.h"
#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::database::text_index {

// A module the build reads: its directory, read once, and its archive part,
// walked when a packed text of it is first read. Each reader opens the file
// itself.
struct Module {
  std::string path;
  bool present = false;
  int64_t size = 0;
  modules::MemberDirectory members;
  std::once_flag packedOnce;
  std::unique_ptr<PackedTexts> packed;
};

// The modules of one build, loaded as they are first asked for.
class Modules {
 public:
  Modules(platform::Machine& m, state::Cycle& c, std::mutex& machine,
          const std::atomic<bool>& stop);
  ~Modules() { std::fill(password.begin(), password.end(), '\0'); }
  Modules(const Modules&) = delete;
  Modules& operator=(const Modules&) = delete;

  Module& At(const std::string& path);
  // The module a cheat's first field names; nothing when it names none that
  // can be read.
  Module* Named(const std::string& field);
  const PackedTexts& Packed(Module& module);
  // The modules named by cheats, by their names in lower case.
  std::vector<std::string> NamedKeys();

  platform::Machine& m;
  state::Cycle& c;
  std::mutex& machine;  // guards m and c, shared with the Esc watch
  const std::atomic<bool>& stop;
  std::string password;                           // of the archive parts
  std::array<modules::FoldedChar, 256> folded{};  // of the translated characters

 private:
  bool longNames_ = false;
  std::mutex mutex_;  // guards the maps
  std::unordered_map<std::string, std::unique_ptr<Module>> byPath_;
  std::unordered_map<std::string, Module*> named_;
};

// The cheat lists of one module, in file order: (position, cheats).
struct ModuleLists {
  Module* module = nullptr;
  uint16_t number = 0;
  std::vector<std::pair<int32_t, int>> lists;
};

// What a reader gathers from its run of cheat lists: its cheats, numbered from
// 0, and the words met, numbered as met, with their postings.
struct Part {
  struct Word {
    std::string name;
    std::string postings;
    PostingsWriter writer;
  };
  std::vector<IndexedCheat> cheats;
  std::vector<Word> words;
  std::vector<uint32_t> order;  // the words' numbers in byte order of their names
  void SortWords();
};

class CheatReader {
 public:
  CheatReader(Modules& modules, Part& out) : modules_(modules), out_(out) {}
  // Reads the cheat list at `position` of `lists`' module.
  void ReadList(const ModuleLists& lists, int32_t position, int count);

 private:
  platform::File* FileOf(const Module& module);
  Module* Named(const std::string& field);
  void AddCheat(const state::CheatRow& f, uint16_t module, int number, int32_t position);
  void AddText(const state::CheatRow& f);
  void AddUnpacked(const Module& t, int32_t number);
  void AddLines(std::string_view text, bool sections);
  void AddWords(std::string_view text, uint8_t languages);
  void EndCheat();

  Modules& modules_;
  Part& out_;
  std::unordered_map<const Module*, std::optional<platform::File>> files_;
  std::unordered_map<std::string, Module*> named_;         // this reader's lookups, by the field
  std::unordered_map<const Module*, size_t> lastMembers_;  // the member each found last
  std::unordered_map<std::string, uint32_t> wordNumbers_;
  // The cheat being read: (word number, place << 2 | languages) of each word.
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
  std::vector<uint32_t> places_;
  uint32_t place_ = 0;
  std::vector<state::CheatRow> rows_;  // of the cheat list being read
  std::string text_;                   // a text read, wiped after use
};

}  // namespace zub::database::text_index

// Building the index of the cheats' words: the entries of the index module and
// of the user modules give each game's cheat list once, in file order; the
// lists are cut into runs read on threads of their own (each run's cheats and
// words gathered apart, see cheat_reader.h), and the runs' postings joined
// word by word in run order, so the index is the same however many threads
// read it.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

#include "console/console.h"
#include "database/text_index/cheat_reader.h"
#include "database/text_index/esc_watch.h"
#include "database/text_index/text_index.h"
#include "database/user_modules.h"
#include "location/file_location.h"
#include "platform/ascii_text.h"
#include "platform/background_work.h"
#include "platform/byte_codec.h"
#include "platform/files.h"
#include "platform/parallel_work.h"
#include "state/index_record.h"

namespace zub::database::text_index {
namespace {

namespace rec = state::record;
namespace bytes = platform::bytes;

constexpr int kBarWidth = 30;
constexpr int64_t kRecordsPerRead = 512;
constexpr unsigned kMostThreads = 8;

// The file name without its directories.
std::string BareName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return platform::LowerAZ(slash == std::string::npos ? path : path.substr(slash + 1));
}

// A run of the cheat lists, read by one thread: lists `from` up to `to`
// counted over all modules in order.
struct Run {
  size_t from = 0, to = 0;
  Part part;
};

class Builder {
 public:
  Builder(platform::Machine& m, state::Cycle& c, CheatTextEscWatch& watch)
      : modules_(m, c, watch.machine, watch.stop), watch_(watch) {}

  void AddModule(const std::string& path, uint16_t number);
  // Reads every cheat list on `threads` threads; false when Esc stopped the build.
  bool ReadLists(unsigned threads);
  IndexContents Finish(const std::string& indexModulePath);

 private:
  void ReadRun(Run& run, bool showsBar);
  std::vector<IndexedWord> JoinShare(std::vector<size_t> next, const std::vector<size_t>& end,
                                     const std::vector<uint32_t>& bases);
  void ShowBar(int filled);

  Modules modules_;
  CheatTextEscWatch& watch_;
  std::vector<ModuleLists> lists_;
  size_t listCount_ = 0;
  std::atomic<size_t> listsDone_{0};
  std::atomic<bool> failed_{false};
  std::vector<Run> runs_;
  int shown_ = -1, row_ = 0, column_ = 0;
};

void Builder::AddModule(const std::string& path, uint16_t number) {
  if (path.empty()) return;
  Module& module = modules_.At(path);
  const auto index = module.members.Find("index");
  if (!module.present || !index || index->position <= 0) return;
  auto file = platform::File::Open(modules_.m.drives, path, platform::OpenMode::ReadBinary);
  if (!file) return;
  ModuleLists& out = lists_.emplace_back(ModuleLists{&module, number, {}});
  constexpr auto kSize = static_cast<size_t>(state::kIndexRecordSize);
  std::vector<uint8_t> chunk;
  int64_t at = int64_t{index->position} * state::kIndexRecordSize;
  for (int64_t left = std::max(index->size, 0); left > 0 && !watch_.stop;) {
    const int64_t want = std::min(left, kRecordsPerRead);
    chunk.resize(static_cast<size_t>(want) * kSize);
    const size_t got = file->ReadAt(at, chunk.data(), chunk.size()) / kSize;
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
  // Each list once, in file order; a stable sort keeps the first of a position first.
  std::stable_sort(out.lists.begin(), out.lists.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  out.lists.erase(std::unique(out.lists.begin(), out.lists.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  out.lists.end());
  listCount_ += out.lists.size();
}

// The bar fills as the cheat lists are read.
void Builder::ShowBar(int filled) {
  if (filled == shown_) return;
  std::lock_guard<std::mutex> lock(watch_.machine);
  if (shown_ < 0) {
    row_ = console::CursorRow(modules_.m);
    column_ = console::CursorColumn(modules_.m);
  }
  shown_ = filled;
  console::Locate(modules_.m, row_, column_);
  console::Write(modules_.m, std::string(static_cast<size_t>(filled), '\xDB') +
                                 std::string(static_cast<size_t>(kBarWidth - filled), '\xB0'));
}

void Builder::ReadRun(Run& run, bool showsBar) {
  try {
    CheatReader reader(modules_, run.part);
    size_t n = 0;  // lists before the module's
    for (const ModuleLists& module : lists_) {
      const size_t from = std::max(run.from, n), to = std::min(run.to, n + module.lists.size());
      for (size_t k = from; k < to && !watch_.stop && !failed_; ++k) {
        const auto [position, count] = module.lists[k - n];
        reader.ReadList(module, position, count);
        const size_t done = ++listsDone_;
        if (showsBar) ShowBar(static_cast<int>(done * kBarWidth / std::max<size_t>(listCount_, 1)));
      }
      n += module.lists.size();
    }
    // Given up: what the run gathered is freed here, on its own thread.
    if (watch_.stop) run.part = {};
    else run.part.SortWords();
  } catch (...) {
    failed_ = true;  // the other runs end too
    throw;
  }
}

// The lists are cut into runs of about the same number, one a thread; the
// caller's thread shows the bar.
bool Builder::ReadLists(unsigned threads) {
  if (watch_.stop) return false;
  threads = static_cast<unsigned>(std::clamp<size_t>(threads, 1, std::max<size_t>(listCount_, 1)));
  runs_.resize(threads);
  for (unsigned k = 0; k < threads; ++k) {
    runs_[k].from = listCount_ * k / threads;
    runs_[k].to = listCount_ * (k + 1) / threads;
  }
  // The bar is drawn by whichever runs find themselves on the caller's thread.
  const std::thread::id caller = std::this_thread::get_id();
  platform::RunInParallel(static_cast<unsigned>(runs_.size()), [&](unsigned k) {
    ReadRun(runs_[k], std::this_thread::get_id() == caller);
  });
  if (watch_.stop) return false;
  ShowBar(kBarWidth);
  return true;
}

// The runs' words from next[r] up to end[r] in each run r's byte order,
// joined: each word's postings run after run, the first cheat of each run's
// part renumbered from the run's first cheat (`bases`) and stepped on from the
// word's last cheat before.
std::vector<IndexedWord> Builder::JoinShare(std::vector<size_t> next,
                                            const std::vector<size_t>& end,
                                            const std::vector<uint32_t>& bases) {
  struct Head {
    const std::string* name;
    size_t run;
    bool operator>(const Head& o) const { return *name != *o.name ? *name > *o.name : run > o.run; }
  };
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  for (size_t r = 0; r < runs_.size(); ++r) {
    const Part& part = runs_[r].part;
    if (next[r] < end[r]) heads.push({&part.words[part.order[next[r]]].name, r});
  }
  std::vector<IndexedWord> out;
  uint32_t last = 0;  // the last cheat of the word being joined
  for (size_t joined = 0; !heads.empty() && (++joined % 4096 != 0 || !watch_.stop);) {
    const Head head = heads.top();
    heads.pop();
    Part& part = runs_[head.run].part;
    Part::Word& w = part.words[part.order[next[head.run]]];
    if (out.empty() || out.back().word != w.name) {
      out.push_back({std::move(w.name), {}});
      last = 0;
    }
    std::string& postings = out.back().postings;
    const uint8_t* p = bytes::Data(w.postings);
    uint64_t step = 0;
    bytes::GetVarint(p, p + w.postings.size(), step);  // written by the reader: sound
    const uint64_t first = bases[head.run] + (step >> 1);
    bytes::AppendVarint(postings, (first - last) << 1 | (step & 1));
    postings.append(w.postings, static_cast<size_t>(p - bytes::Data(w.postings)));
    last = bases[head.run] + w.writer.Last();
    std::string().swap(w.postings);
    if (++next[head.run] < end[head.run])
      heads.push({&part.words[part.order[next[head.run]]].name, head.run});
  }
  return out;
}

// The runs' words joined: each word's postings run after run, the first cheat
// of each run's part renumbered from the run's first cheat and stepped on from
// the word's last cheat before.
IndexContents Builder::Finish(const std::string& indexModulePath) {
  IndexContents out;
  if (watch_.stop) return out;
  std::vector<std::string> textNames;
  for (const std::string& key : modules_.NamedKeys()) {
    const std::string bare = BareName(key);
    bool known = bare == BareName(modules_.c.IndexModuleName);
    for (int k = 0; k < kMaxUserModules && !modules_.c.ModuleList[k].empty() && !known; ++k)
      known = bare == platform::LowerAZ(modules_.c.ModuleList[k]);
    if (!known) textNames.push_back(key);
  }
  std::sort(textNames.begin(), textNames.end());
  out.modules =
      CurrentIndexModules(modules_.m, modules_.c, indexModulePath, textNames, &watch_.machine);
  if (watch_.stop) return out;
  std::vector<uint32_t> bases;
  for (const Run& run : runs_) {
    bases.push_back(static_cast<uint32_t>(out.cheats.size()));
    out.cheats.insert(out.cheats.end(), run.part.cheats.begin(), run.part.cheats.end());
  }
  // The words are shared out among threads by name: the bounds are names of
  // the run with the most words, evenly apart in its byte order.
  const Part* widest = &runs_[0].part;
  for (const Run& run : runs_)
    if (run.part.words.size() > widest->words.size()) widest = &run.part;
  // Where each share starts in each run, all found before the joins take the
  // names away.
  std::vector<std::vector<size_t>> starts;  // per share and run
  const size_t shares = runs_.size();
  for (size_t k = 0; k <= shares; ++k) {
    std::vector<size_t>& at = starts.emplace_back();
    const size_t bound = widest->order.size() * k / shares;
    for (const Run& run : runs_) {
      const Part& part = run.part;
      if (k == 0 || k == shares || bound >= widest->order.size()) {
        at.push_back(k == 0 ? 0 : part.order.size());
        continue;
      }
      const std::string& name = widest->words[widest->order[bound]].name;
      at.push_back(static_cast<size_t>(std::lower_bound(part.order.begin(), part.order.end(), name,
                                                        [&part](uint32_t w, const std::string& b) {
                                                          return part.words[w].name < b;
                                                        }) -
                                       part.order.begin()));
    }
  }
  std::vector<std::vector<IndexedWord>> joined(shares);
  platform::RunInParallel(static_cast<unsigned>(shares), [&](unsigned k) {
    joined[k] = JoinShare(starts[k], starts[k + 1], bases);
  });
  size_t words = 0;
  for (const auto& share : joined) words += share.size();
  out.words.reserve(words);
  for (auto& share : joined) {
    std::move(share.begin(), share.end(), std::back_inserter(out.words));
    std::vector<IndexedWord>().swap(share);
  }
  return out;
}

}  // namespace

std::optional<IndexContents> BuildCheatTextIndex(platform::Machine& m, state::Cycle& c,
                                                 const std::string& indexModulePath,
                                                 CheatTextEscWatch* watch, unsigned threads) {
  std::optional<CheatTextEscWatch> own;
  if (!watch) watch = &own.emplace(m);
  if (threads == 0) threads = std::min(platform::HardwareThreads(), kMostThreads);
  std::vector<std::string> paths{indexModulePath};
  {
    std::lock_guard<std::mutex> lock(watch->machine);
    for (int k = 0; k < kMaxUserModules && !c.ModuleList[k].empty(); ++k)
      paths.push_back(location::LocateFile(m, c, c.ModuleList[k]));
  }
  std::optional<IndexContents> contents;
  auto b = std::make_shared<Builder>(m, c, *watch);
  for (size_t k = 0; k < paths.size() && !watch->stop; ++k)
    b->AddModule(paths[k], static_cast<uint16_t>(k));
  if (b->ReadLists(threads)) contents = b->Finish(indexModulePath);
  if (watch->stop) contents.reset();  // Esc during the join
  // What the build gathered (module directories, packed texts) is freed on the
  // background thread, so that Esc and the finished build are answered at once.
  platform::RunInBackground([b = std::move(b)] {});
  std::lock_guard<std::mutex> lock(watch->machine);
  console::WriteLine(m, "");
  return contents;
}

}  // namespace zub::database::text_index

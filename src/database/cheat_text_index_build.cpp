// Building the index of the cheats' words: the entries of the index module and
// of the user modules, each game's cheat list once, read in chunks on several
// threads, and the chunks' words merged into one index.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

#include "console/console.h"
#include "console/key_codes.h"
#include "database/cheat_text_chunk_reader.h"
#include "database/cheat_text_esc_watch.h"
#include "database/cheat_text_index.h"
#include "database/index_cache.h"
#include "database/on_threads.h"
#include "location/file_location.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/prefetch.h"
#include "state/index_record.h"

namespace zub::database {
namespace {

using namespace text_index_build;
namespace rec = state::record;

constexpr int kBarWidth = 30;
constexpr int64_t kRecordsPerRead = 512;

// The file name without its directories.
std::string BareName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return platform::LowerAZ(slash == std::string::npos ? path : path.substr(slash + 1));
}

class Builder {
 public:
  Builder(platform::Machine& m, state::Cycle& c, const CheatTextIndexBuild& how,
          CheatTextEscWatch& watch)
      : s_(m, c, ThreadsFor(how), watch.machine, watch.stop), how_(how) {}

  void CountRecords(const std::string& path);
  // Gathers the cheat lists of one module; false when Esc stopped the build.
  bool AddModule(const std::string& path, uint16_t number);
  // Reads every cheat list gathered; false when Esc stopped the build.
  bool ReadLists();
  // The index's contents; nothing when Esc stopped the build.
  std::optional<ti::IndexContents> Finish(const std::string& indexModulePath);

 private:
  void JoinCheats(ti::IndexContents& out);
  bool JoinWords(ti::IndexContents& out);
  // `records` more entries gathered; false when Esc was pressed.
  bool Progress(int64_t records);
  void ShowBar(int filled);
  static unsigned ThreadsFor(const CheatTextIndexBuild& how) {
    return how.threads > 0 ? static_cast<unsigned>(how.threads)
                           : std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  }
  unsigned Threads() const { return ThreadsFor(how_); }
  bool EscPressed() const { return s_.stop; }

  Shared s_;
  CheatTextIndexBuild how_;
  std::deque<ReaderWords> readers_;  // what each reading thread kept, for the merge
  // Each module's cheat lists, in file order, and the pieces of work cut from them.
  std::deque<std::vector<std::pair<int32_t, int>>> lists_;
  std::vector<Chunk> chunks_;
  std::vector<ChunkWords> results_;
  int64_t total_ = 0, done_ = 0, listCount_ = 0;
  int shown_ = -1;
  int row_ = 0, column_ = 0;
};

// The bar fills as the entries are gathered (its first tenth) and as their
// cheat lists are read.
void Builder::ShowBar(int filled) {
  if (filled == shown_) return;
  std::lock_guard<std::mutex> lock(s_.machine);
  if (shown_ < 0) {
    row_ = console::CursorRow(s_.m);
    column_ = console::CursorColumn(s_.m);
  }
  shown_ = filled;
  filled = std::min(filled, kBarWidth);
  console::Locate(s_.m, row_, column_);
  console::Write(s_.m, std::string(static_cast<size_t>(filled), '\xDB') +
                           std::string(static_cast<size_t>(kBarWidth - filled), '\xB0'));
}

bool Builder::Progress(int64_t records) {
  done_ += records;
  if (EscPressed()) return false;
  constexpr int kGathered = kBarWidth / 10;
  ShowBar(total_ > 0 ? static_cast<int>(done_ * kGathered / total_) : kGathered);
  return true;
}

void Builder::CountRecords(const std::string& path) {
  if (path.empty()) return;
  size_t last = SIZE_MAX;
  const std::optional<MemberPlace> index = s_.ModuleAt(path).members.Find("index", last);
  if (index && index->position > 0) total_ += std::max(index->size, 0);
}

bool Builder::AddModule(const std::string& path, uint16_t number) {
  if (path.empty()) return true;
  const TextModule& module = s_.ModuleAt(path);
  size_t last = SIZE_MAX;
  const std::optional<MemberPlace> index = module.members.Find("index", last);
  if (!module.present || !index || index->position <= 0) return true;
  auto file = platform::File::Open(s_.m.drives, path, platform::OpenMode::ReadBinary);
  if (!file) return true;
  // Each cheat list once, in file order; games that share one share its hits
  // (the count of the first of them counts).
  std::vector<std::pair<int32_t, int>>& lists = lists_.emplace_back();
  constexpr auto kSize = static_cast<size_t>(state::kIndexRecordSize);
  std::vector<uint8_t> chunk;
  int64_t at = int64_t{index->position} * state::kIndexRecordSize;
  for (int64_t left = std::max(index->size, 0); left > 0;) {
    const int64_t want = std::min(left, kRecordsPerRead);
    chunk.resize(static_cast<size_t>(want) * kSize);
    const size_t got = file->ReadAt(at, chunk.data(), chunk.size()) / kSize;
    if (!Progress(static_cast<int64_t>(got))) return false;
    for (size_t k = 0; k < got; ++k) {
      state::IndexRecordBytes r;
      std::memcpy(r.data(), chunk.data() + k * kSize, kSize);
      const int32_t position = state::RecordInt32(r, rec::kPosition);
      if (r[rec::kInUse] == 0 || position < 2) continue;
      lists.emplace_back(position, state::RecordInt16(r, rec::kCount));
    }
    if (static_cast<int64_t>(got) < want) break;
    at += want * state::kIndexRecordSize;
    left -= want;
  }
  // Mostly in order already; a stable sort keeps the first of a position first.
  const auto byPosition = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(lists.begin(), lists.end(), byPosition))
    std::stable_sort(lists.begin(), lists.end(), byPosition);
  lists.erase(std::unique(lists.begin(), lists.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              lists.end());
  const size_t per = std::max<size_t>(how_.listsPerChunk, 1);
  for (size_t from = 0; from < lists.size(); from += per) {
    const size_t to = std::min(lists.size(), from + per);
    chunks_.push_back({number, &module, lists.data() + from, lists.data() + to});
  }
  listCount_ += static_cast<int64_t>(lists.size());
  return true;
}

// The chunks are read by several threads, each taking the next one not taken;
// the results are kept by chunk, so the index does not depend on who read what.
bool Builder::ReadLists() {
  results_.resize(chunks_.size());
  if (EscPressed()) return false;
  unsigned threads = Threads();
  threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(chunks_.size(), 1)));
  std::atomic<size_t> next{0};
  std::atomic<unsigned> running{threads};
  std::mutex doneMutex;
  std::condition_variable doneSignal;
  std::exception_ptr failure;
  std::vector<std::thread> pool;
  readers_.resize(threads);
  for (unsigned k = 0; k < threads; ++k) {
    pool.emplace_back([&, k] {
      try {
        ChunkReader reader(s_, readers_[k], k);
        for (size_t n; !s_.stop && (n = next++) < chunks_.size();)
          reader.Read(chunks_[n], results_[n]);
        if (!s_.stop) readers_[k].GroupByPart(s_.parts);
      } catch (...) {
        std::lock_guard<std::mutex> lock(doneMutex);
        if (!failure) failure = std::current_exception();
        s_.stop = true;
      }
      std::lock_guard<std::mutex> lock(doneMutex);
      if (--running == 0) doneSignal.notify_all();
    });
  }
  constexpr int kRead = kBarWidth - kBarWidth / 10;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(doneMutex);
      if (doneSignal.wait_for(lock, std::chrono::milliseconds(20), [&] { return running == 0; }))
        break;
    }
    ShowBar(kBarWidth / 10 +
            (listCount_ > 0 ? static_cast<int>(s_.listsDone * kRead / listCount_) : kRead));
  }
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  if (EscPressed()) return false;
  ShowBar(kBarWidth);
  return true;
}

std::optional<ti::IndexContents> Builder::Finish(const std::string& indexModulePath) {
  ti::IndexContents out;
  std::vector<std::string> textNames;
  for (const auto& [key, module] : s_.textModules) {
    const std::string bare = BareName(key);
    bool known = bare == BareName(s_.c.IndexModuleName);
    for (int k = 0; k < 101 && !s_.c.ModuleList[k].empty() && !known; ++k)
      known = bare == platform::LowerAZ(s_.c.ModuleList[k]);
    if (!known) textNames.push_back(key);
  }
  std::sort(textNames.begin(), textNames.end());
  out.modules = CurrentIndexModules(s_.m, s_.c, indexModulePath, textNames);
  JoinCheats(out);
  if (!JoinWords(out)) return std::nullopt;
  return out;
}

// The chunks' cheats in chunk order, numbered on from chunk to chunk.
void Builder::JoinCheats(ti::IndexContents& out) {
  size_t cheats = 0;
  for (const ChunkWords& chunk : results_) cheats += chunk.cheats.size();
  out.cheats.reserve(cheats);
  for (const ChunkWords& chunk : results_)
    out.cheats.insert(out.cheats.end(), chunk.cheats.begin(), chunk.cheats.end());
}

// One part of the words, joined by a thread of its own: the words, numbered in
// the part, and where each one's slices lie.
struct WordPart {
  // A word's slice: the chunk and the slice's place in it.
  struct Ref {
    uint32_t chunk, slice;
  };
  WordTable words;
  std::vector<uint32_t> lengths;  // by number: the bytes of the word's postings
  // Word k's slices in chunk order are refs[firstRef[k]] up to refs[firstRef[k + 1]].
  std::vector<uint32_t> firstRef;
  std::vector<Ref> refs;
};

// A word's place in byte order: its padded bytes as three big-endian numbers,
// which compare as the bytes do.
struct WordKey {
  uint64_t bytes[3];
  uint32_t part, number;
  bool operator<(const WordKey& o) const {
    for (int k = 0; k < 3; ++k)
      if (bytes[k] != o.bytes[k]) return bytes[k] < o.bytes[k];
    return false;
  }
};

// Each word's postings put together from the chunks that hold it, in chunk
// order, each continued with its first cheat's step from the word's last cheat
// before. The index's writer asks for them word by word, from several threads.
struct JoinedPostings {
  std::vector<ChunkWords> chunks;
  std::deque<ReaderWords> readers;
  std::vector<uint32_t> bases;  // per chunk: its first cheat's number
  std::vector<WordPart> parts;
  std::vector<std::pair<uint32_t, uint32_t>> order;  // the words in byte order: part, number
  const std::atomic<bool>* stop = nullptr;           // the build is given up: the loops end

  // Numbers part p's words, reader after reader (each thread starting at
  // another reader), in `numbers`: by reader, each word's number in its part.
  void NumberPart(unsigned p, std::vector<std::vector<uint32_t>>& numbers) {
    WordTable& words = parts[p].words;
    for (size_t turn = 0; turn < readers.size() && !*stop; ++turn) {
      const size_t r = (p + turn) % readers.size();
      const ReaderWords& met = readers[r];
      if (met.partStart.empty()) continue;  // a reader that stopped early
      for (uint32_t i = met.partStart[p]; i < met.partStart[p + 1]; ++i) {
        if (i % 4096 == 0 && *stop) return;
        const uint32_t k = met.byPart[i];
        numbers[r][k] = words.Add(met.words.Padded(k), WordTable::Hash(met.words.Padded(k)));
      }
    }
  }

  // Part p's slices in `chunk`.
  static std::pair<uint32_t, uint32_t> SlicesOf(const ChunkWords& chunk, unsigned p) {
    if (chunk.partStart.empty()) return {0, 0};  // a chunk whose module did not open
    return {chunk.partStart[p], chunk.partStart[p + 1]};
  }

  // The lengths of part p's words: the chunks' lists chunk after chunk, each
  // with its first cheat's step from the word's last cheat before; and each
  // word's slices gathered in chunk order.
  void MeasurePart(unsigned p, const std::vector<std::vector<uint32_t>>& numbers) {
    WordPart& part = parts[p];
    const size_t n = part.words.Size();
    part.lengths.assign(n, 0);
    part.firstRef.assign(n + 1, 0);
    std::vector<uint32_t> last(n, 0);
    for (size_t c = 0; c < chunks.size(); ++c) {
      if (*stop) return;
      const std::vector<uint32_t>& number = numbers[chunks[c].reader];
      const auto [from, to] = SlicesOf(chunks[c], p);
      for (uint32_t s = from; s < to; ++s) {
        const ChunkWords::Slice& slice = chunks[c].slices[s];
        const uint32_t id = number[slice.word];
        char step[10];
        const uint64_t value = uint64_t{bases[c] + slice.first - last[id]} << 1 | slice.firstSingle;
        part.lengths[id] += static_cast<uint32_t>(ti::PutVarintAt(step, value) - step) + slice.size;
        last[id] = bases[c] + slice.last;
        ++part.firstRef[id + 1];
      }
    }
    std::partial_sum(part.firstRef.begin(), part.firstRef.end(), part.firstRef.begin());
    part.refs.resize(part.firstRef[n]);
    std::vector<uint32_t>& next = last;  // by number: where the word's next slice goes
    std::copy(part.firstRef.begin(), part.firstRef.end() - 1, next.begin());
    for (size_t c = 0; c < chunks.size() && !*stop; ++c) {
      const std::vector<uint32_t>& number = numbers[chunks[c].reader];
      const auto [from, to] = SlicesOf(chunks[c], p);
      for (uint32_t s = from; s < to; ++s)
        part.refs[next[number[chunks[c].slices[s].word]]++] = {static_cast<uint32_t>(c), s};
    }
  }

  // Part p's words in byte order.
  std::vector<WordKey> SortedKeys(unsigned p) const {
    const WordTable& words = parts[p].words;
    std::vector<WordKey> keys(words.Size());
    for (uint32_t k = 0; k < words.Size(); ++k) {
      WordKey& key = keys[k];
      std::memcpy(key.bytes, words.Padded(k), sizeof key.bytes);
      for (uint64_t& b : key.bytes) b = __builtin_bswap64(b);
      key.part = p;
      key.number = k;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  }

  // The parts' sorted words merged into one byte order.
  void MergeOrder(std::vector<std::vector<WordKey>>& sorted) {
    std::vector<WordKey> all, merged;
    std::vector<size_t> bounds{0};
    for (const auto& keys : sorted) {
      all.insert(all.end(), keys.begin(), keys.end());
      bounds.push_back(all.size());
    }
    sorted.clear();
    while (bounds.size() > 2) {
      std::vector<size_t> joined{0};
      merged.resize(all.size());
      for (size_t k = 0; k + 1 < bounds.size(); k += 2) {
        const size_t end = k + 2 < bounds.size() ? bounds[k + 2] : bounds[k + 1];
        std::merge(all.begin() + bounds[k], all.begin() + bounds[k + 1],
                   all.begin() + bounds[k + 1], all.begin() + end, merged.begin() + bounds[k]);
        joined.push_back(end);
      }
      all.swap(merged);
      bounds.swap(joined);
    }
    order.resize(all.size());
    for (size_t k = 0; k < all.size(); ++k) order[k] = {all[k].part, all[k].number};
  }

  const ChunkWords::Slice& SliceAt(WordPart::Ref r) const {
    return chunks[r.chunk].slices[r.slice];
  }

  // Calls piece(bytes, size) for the postings of the word, a step as a piece
  // of its own. The slices lie all over memory, so each is asked for a few
  // slices ahead, and its bytes once it has come.
  template <typename Piece>
  void Visit(std::pair<uint32_t, uint32_t> word, Piece&& piece) const {
    constexpr ptrdiff_t kAhead = 8;
    const WordPart& part = parts[word.first];
    const WordPart::Ref* const begin = part.refs.data() + part.firstRef[word.second];
    const WordPart::Ref* const end = part.refs.data() + part.firstRef[word.second + 1];
    for (ptrdiff_t k = 0; k < std::min(kAhead, end - begin); ++k)
      platform::Prefetch(&SliceAt(begin[k]));
    uint32_t last = 0;
    for (const WordPart::Ref* r = begin; r != end; ++r) {
      if (end - r > kAhead) platform::Prefetch(&SliceAt(r[kAhead]));
      if (end - r > kAhead / 2) {
        const WordPart::Ref ahead = r[kAhead / 2];
        platform::Prefetch(chunks[ahead.chunk].bytes + SliceAt(ahead).offset);
      }
      const ChunkWords::Slice& slice = SliceAt(*r);
      char step[10];
      const uint32_t base = bases[r->chunk];
      const uint64_t value = uint64_t{base + slice.first - last} << 1 | slice.firstSingle;
      piece(step, static_cast<size_t>(ti::PutVarintAt(step, value) - step));
      piece(chunks[r->chunk].bytes + slice.offset, slice.size);
      last = base + slice.last;
    }
  }
};

// Numbers every reader's words once for the whole index, part by part on
// threads of their own, sorts them and works out where each one's postings go;
// the chunks move into what puts them together.
bool Builder::JoinWords(ti::IndexContents& out) {
  auto joined = std::make_shared<JoinedPostings>();
  joined->stop = &s_.stop;
  joined->bases.assign(results_.size() + 1, 0);
  for (size_t n = 0; n < results_.size(); ++n)
    joined->bases[n + 1] = joined->bases[n] + static_cast<uint32_t>(results_[n].cheats.size());
  joined->chunks = std::move(results_);
  joined->readers = std::move(readers_);  // the chunks' bytes
  results_.clear();
  readers_.clear();
  const unsigned parts = s_.parts;
  joined->parts.resize(parts);
  std::vector<std::vector<uint32_t>> numbers;  // by reader: each word's number in its part
  for (const ReaderWords& met : joined->readers) numbers.emplace_back(met.words.Size(), 0);
  std::vector<std::vector<WordKey>> sorted(parts);
  OnThreads(parts, [&](unsigned p) {
    joined->NumberPart(p, numbers);
    joined->MeasurePart(p, numbers);
    if (!s_.stop) sorted[p] = joined->SortedKeys(p);
  });
  if (s_.stop) {
    ReleaseOnItsOwnThread(std::move(joined));
    return false;
  }
  joined->MergeOrder(sorted);
  out.words.resize(joined->order.size());
  uint64_t offset = 0;
  for (size_t k = 0; k < joined->order.size(); ++k) {
    const auto [p, number] = joined->order[k];
    ti::IndexedWord& w = out.words[k];
    w.word = joined->parts[p].words.Name(number);
    w.offset = offset;
    w.length = joined->parts[p].lengths[number];
    offset += w.length;
  }
  out.postings = [joined](size_t k, char* at) {
    joined->Visit(joined->order[k], [&at](const char* data, size_t n) {
      std::memcpy(at, data, n);
      at += n;
    });
  };
  return !s_.stop;
}
}  // namespace

std::optional<ti::IndexContents> BuildCheatTextIndex(platform::Machine& m, state::Cycle& c,
                                                     const std::string& indexModulePath,
                                                     const CheatTextIndexBuild& how,
                                                     CheatTextEscWatch* watch) {
  std::optional<CheatTextEscWatch> own;
  if (!watch) watch = &own.emplace(m);
  Builder b(m, c, how, *watch);
  std::vector<std::string> modules{indexModulePath};
  for (int k = 0; k < 101 && !c.ModuleList[k].empty(); ++k)
    modules.push_back(location::LocateFile(m, c, c.ModuleList[k]));
  for (const std::string& path : modules) b.CountRecords(path);
  bool complete = true;
  for (size_t k = 0; k < modules.size() && complete; ++k)
    complete = b.AddModule(modules[k], static_cast<uint16_t>(k));
  complete = complete && b.ReadLists();
  {
    std::lock_guard<std::mutex> lock(watch->machine);
    console::WriteLine(m, "");
  }
  if (!complete) return std::nullopt;
  return b.Finish(indexModulePath);
}

}  // namespace zub::database

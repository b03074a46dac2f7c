#include "database/cheat_text_modules.h"

#include "database/on_threads.h"
#include "platform/ascii_text.h"
#include "state/index_record.h"

namespace zub::database::text_index_build {
namespace {

// Sorts values that are mostly in order already: the few that come after a
// bigger one are taken out, sorted and merged back.
void SortMostlySorted(std::vector<int64_t>& values) {
  if (std::is_sorted(values.begin(), values.end())) return;
  std::vector<int64_t> late;
  size_t kept = 0;
  for (const int64_t v : values) {
    if (kept > 0 && v < values[kept - 1]) late.push_back(v);
    else values[kept++] = v;
  }
  values.resize(kept);
  std::sort(late.begin(), late.end());
  std::vector<int64_t> merged(values.size() + late.size());
  std::merge(values.begin(), values.end(), late.begin(), late.end(), merged.begin());
  values = std::move(merged);
}

}  // namespace

bool MemberTable::Load(const platform::File& file, int64_t start, size_t count, unsigned threads,
                       std::vector<int64_t>& starts) {
  count_ = count;
  bytes_ = std::make_unique_for_overwrite<uint8_t[]>(std::max<size_t>(count, 1) *
                                                     modules::kDirectoryEntrySize);
  first_.assign(count, 0);
  threads = std::clamp(threads, 1u, 64u);
  std::vector<Run> runs(threads);
  OnThreads(threads, [&](unsigned r) {
    ReadRun(file, start, count * r / threads, count * (r + 1) / threads, threads, runs[r]);
  });
  size_t magic = count;
  for (const Run& run : runs) {
    if (!run.read) return false;
    magic = std::min(magic, run.magic);
  }
  from_ = std::min(magic + 1, count);
  parts_.assign(threads, {});
  OnThreads(threads, [&](unsigned share) { FillShare(runs, share); });
  size_t total = 0;
  for (const Run& run : runs) total += run.starts.size();
  starts.reserve(total);
  for (const Run& run : runs) starts.insert(starts.end(), run.starts.begin(), run.starts.end());
  return true;
}

// Reads the entries `from` to `to`, folds their names, and sorts their keys
// into the shares by hash: a marked name twice, without its mark first.
void MemberTable::ReadRun(const platform::File& file, int64_t start, size_t from, size_t to,
                          unsigned shares, Run& run) {
  constexpr size_t kEntry = modules::kDirectoryEntrySize;
  const size_t bytes = (to - from) * kEntry;
  run.read =
      file.PositionedRead(start + static_cast<int64_t>(from * kEntry), Entry(from), bytes) == bytes;
  if (!run.read) return;
  run.magic = count_;
  run.shares.resize(shares);
  for (auto& share : run.shares) share.reserve((to - from) / shares * 9 / 8 + 16);
  run.starts.reserve(to - from);
  for (size_t k = from; k < to; ++k) {
    // The magic is looked for in the names as stored, before they are folded.
    if (run.magic == count_ && modules::IsModuleMagic(Name(k))) run.magic = k;
    uint8_t* name = Entry(k) + 1;
    const size_t length = Name(k).size();
    for (size_t i = 0; i < length; ++i) name[i] = platform::FoldAZ(name[i]);
    if (length > 0) {
      if (name[0] == static_cast<uint8_t>(modules::kMarkedNamePrefix)) {
        const uint32_t bare = Hash(Name(k).substr(1));
        run.shares[bare % shares].push_back({static_cast<uint32_t>(k << 1 | 1), bare});
      }
      const uint32_t hash = Hash(Name(k));
      run.shares[hash % shares].push_back({static_cast<uint32_t>(k << 1), hash});
    }
    const int64_t position = Position(k);
    const int64_t first = Name(k) == "index" ? position * state::kIndexRecordSize : position;
    if (first > 0) run.starts.push_back(first);
  }
}

// The keys of one share in directory order, from the entry after the magic
// on: the first of a name is kept.
void MemberTable::FillShare(const std::vector<Run>& runs, unsigned share) {
  size_t keys = 0;
  for (const Run& run : runs) keys += run.shares[share].size();
  std::vector<uint64_t>& slots = parts_[share];
  size_t size = 64;
  while (size < keys * 2 + 2) size *= 2;
  slots.assign(size, 0);
  for (const Run& run : runs) {
    for (const auto& [value, hash] : run.shares[share]) {
      const size_t k = value >> 1;
      if (k < from_) continue;
      const std::string_view key = Name(k).substr(value & 1);
      if (Insert(slots, key, hash, value) && (value & 1) == 0) first_[k] = 1;
    }
  }
}

constexpr size_t kEntriesPerThread = 32768;

std::unique_ptr<TextModule> LoadTextModule(const platform::DriveMap& drives,
                                           const std::string& path, unsigned threads) {
  auto t = std::make_unique<TextModule>();
  t->path = path;
  if (path.empty()) return t;
  auto file = platform::File::Open(drives, path, platform::OpenMode::ReadBinary);
  if (!file) return t;
  t->present = true;
  t->size = file->Size();
  t->directoryStart = t->size;
  bool any = false;
  modules::VisitDirectory(*file, [&](const modules::DirectoryEntry& e) {
    t->directoryStart = e.offset;
    any = true;
    return true;
  });
  if (!any) return t;
  // Every complete entry from the directory's start to the end of the file.
  const auto count = static_cast<size_t>((t->size - t->directoryStart) /
                                         static_cast<int64_t>(modules::kDirectoryEntrySize));
  threads = static_cast<unsigned>(std::clamp<size_t>(count / kEntriesPerThread, 1, threads));
  if (!t->members.Load(*file, t->directoryStart, count, threads, t->starts)) {
    t->members = {};
    t->starts.clear();
    return t;
  }
  SortMostlySorted(t->starts);
  return t;
}

// The bytes of a member stored as it is: up to the next member, the directory
// or the length its size field gives, whichever comes first, without the zero
// bytes that pad the directory's start.
std::string_view StoredText(const TextModule& t, OpenModule& open, const MemberPlace& place,
                            std::string& spare) {
  const int64_t p = place.position;
  int64_t end = t.directoryStart;
  // Texts are mostly read in file order: the start after the last one is tried first.
  size_t next = open.nextStart;
  if (next >= t.starts.size() || t.starts[next] <= p || (next > 0 && t.starts[next - 1] > p))
    next = static_cast<size_t>(std::upper_bound(t.starts.begin(), t.starts.end(), p) -
                               t.starts.begin());
  open.nextStart = next + 1;
  if (next < t.starts.size()) end = std::min(end, t.starts[next]);
  if (place.size > 0) end = std::min(end, p + place.size);
  end = std::min(end, p + kMaxTextBytes);
  if (end <= p) return {};
  const std::string_view bytes = open.reader->View(p, end, spare);
  const size_t last = bytes.find_last_not_of('\0');
  return bytes.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

}  // namespace zub::database::text_index_build

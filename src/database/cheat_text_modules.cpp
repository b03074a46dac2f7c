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

void MemberTable::Build(std::vector<uint8_t> bytes, size_t from, unsigned threads) {
  bytes_ = std::move(bytes);
  count_ = bytes_.size() / modules::kDirectoryEntrySize;
  from_ = std::min(from, count_);
  first_.assign(count_, 0);
  threads = std::clamp(threads, 1u, 64u);
  // Per entry: its hash, and the share it goes to (kMarked added for a marked
  // name, kNone for none), so the shares' scans read a few bytes an entry.
  constexpr uint8_t kMarked = 0x80, kNone = 0xFF;
  std::vector<uint32_t> hashes(count_);
  std::vector<uint8_t> shares(count_, kNone);
  OnThreads(threads, [&](unsigned t) {
    for (size_t k = count_ * t / threads; k < count_ * (t + 1) / threads; ++k) {
      uint8_t* name = Entry(k) + 1;
      const size_t length = std::min<size_t>(Entry(k)[0], modules::kMemberNameWidth);
      for (size_t i = 0; i < length; ++i) name[i] = platform::FoldAZ(name[i]);
      hashes[k] = Hash(Name(k));
      if (k >= from_ && length > 0)
        shares[k] = static_cast<uint8_t>(
            hashes[k] % threads |
            (name[0] == static_cast<uint8_t>(modules::kMarkedNamePrefix) ? kMarked : 0));
    }
  });
  parts_.assign(threads, {});
  OnThreads(threads, [&](unsigned t) {
    // The names of this share, a marked one twice, in directory order.
    auto visit = [&](auto&& key) {
      for (size_t k = from_; k < count_; ++k) {
        const uint8_t share = shares[k];
        if (share == kNone) continue;
        if (share & kMarked) {
          const std::string_view bare = Name(k).substr(1);
          const uint32_t hash = Hash(bare);
          if (hash % threads == t) key(bare, hash, k << 1 | 1);
        }
        if (static_cast<unsigned>(share & ~kMarked & 0xFF) == t) key(Name(k), hashes[k], k << 1);
      }
    };
    size_t keys = 0;
    visit([&keys](std::string_view, uint32_t, size_t) { ++keys; });
    std::vector<uint64_t>& slots = parts_[t];
    size_t size = 64;
    while (size < keys * 2 + 2) size *= 2;
    slots.assign(size, 0);
    visit([&](std::string_view key, uint32_t hash, size_t value) {
      if (Insert(slots, key, hash, value) && (value & 1) == 0) first_[value >> 1] = 1;
    });
  });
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
  constexpr auto kEntry = static_cast<int64_t>(modules::kDirectoryEntrySize);
  std::vector<uint8_t> bytes(static_cast<size_t>((t->size - t->directoryStart) / kEntry * kEntry));
  bytes.resize(file->ReadAt(t->directoryStart, bytes.data(), bytes.size()) / kEntry * kEntry);
  const size_t count = bytes.size() / kEntry;
  size_t magic = count;
  for (size_t k = 0; k < count && magic == count; ++k) {
    const uint8_t* e = bytes.data() + k * kEntry;
    const std::string_view name(reinterpret_cast<const char*>(e + 1),
                                std::min<size_t>(e[0], modules::kMemberNameWidth));
    if (modules::IsModuleMagic(name)) magic = k;
  }
  threads = static_cast<unsigned>(std::clamp<size_t>(count / kEntriesPerThread, 1, threads));
  t->members.Build(std::move(bytes), magic + 1, threads);
  // Every member's first byte, taken from runs of entries on the same threads.
  std::vector<std::vector<int64_t>> runs(threads);
  OnThreads(threads, [&](unsigned r) {
    for (size_t k = count * r / threads; k < count * (r + 1) / threads; ++k) {
      const int32_t position = t->members.Position(k);
      const int64_t start = t->members.Name(k) == "index"
                                ? int64_t{position} * state::kIndexRecordSize
                                : int64_t{position};
      if (start > 0) runs[r].push_back(start);
    }
  });
  t->starts.reserve(count);
  for (const std::vector<int64_t>& run : runs)
    t->starts.insert(t->starts.end(), run.begin(), run.end());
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

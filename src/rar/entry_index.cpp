/*
 * Looks up archive entries by name through an index file and falls back on one walk of the archive
 * to build that index. FindEntriesByName works out the index path and leaves the rest to
 * IndexedLookup, which tries the kept index first and rebuilds it when it cannot be used. Either
 * way the result is a list of records, and ReadRecorded turns these into entries by reading their
 * headers from the archive again. The index therefore only says where to look; the archive has the
 * last word.
 */
#include "rar/entry_index.h"

#include <algorithm>

#include "platform/atomic_replace.h"
#include "platform/environment.h"
#include "platform/file_identity.h"
#include "rar/entry_index_format.h"

namespace zub::rar {
namespace {

IndexedEntry RecordOf(const ArchiveEntry& e) {
  // Filled by position, so the order must follow the fields of IndexedEntry; swapping the two
  // sizes would still compile.
  return {e.name,         e.headerOffset, e.packedSize,
          e.unpackedSize, e.fileCrc,      static_cast<uint32_t>(e.index),
          e.flags,        e.headerSize};
}

// The entries the records name, read from the archive; nothing when one is not
// there as recorded.
std::optional<std::vector<ArchiveEntry>> ReadRecorded(platform::File& archive,
                                                      const std::vector<IndexedEntry>& records) {
  std::vector<ArchiveEntry> entries;
  for (const IndexedEntry& record : records) {
    auto entry = ReadEntryAt(archive, record.headerOffset, static_cast<int>(record.index));
    // The whole record is compared, name included, and one mismatch rejects the full list rather
    // than giving a part of it.
    if (!entry || RecordOf(*entry) != record) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const ArchiveEntry& a, const ArchiveEntry& b) { return a.index < b.index; });
  return entries;
}

// Holds references to the drive map and the archive, so it must not outlive them; it is made for a
// single lookup.
class IndexedLookup {
 public:
  IndexedLookup(const platform::DriveMap& drives, platform::File& archive, std::string indexPath)
      : drives_(drives), archive_(archive), indexPath_(std::move(indexPath)) {}

  std::optional<std::vector<ArchiveEntry>> Find(std::string_view name) {
    if (auto records = FromKeptIndex(name)) {
      // Records that disagree with the archive lead on to the rebuild, like a missing index. An
      // empty list is an answer, not a failure: the name is not in the archive, and no walk
      // follows.
      if (auto entries = ReadRecorded(archive_, *records)) return entries;
    }
    auto records = Rebuild();
    if (!records) return std::nullopt;
    const std::string key = EntryKey(name);
    // Rebuild gives records for all the entries, so they are cut down here by the same key the
    // index compares.
    std::erase_if(*records, [&](const IndexedEntry& e) { return EntryKey(e.name) != key; });
    return ReadRecorded(archive_, *records);
  }

 private:
  // The records of `name` from the index kept for the archive, when it is whole
  // and made from the archive as it is now.
  std::optional<std::vector<IndexedEntry>> FromKeptIndex(std::string_view name) {
    auto file = platform::File::Open(drives_, indexPath_, platform::OpenMode::ReadBinary);
    if (!file) return std::nullopt;
    auto index = EntryIndexReader::Open(std::move(*file));
    if (!index) return std::nullopt;
    const platform::IdentityCheck check = platform::CheckIdentity(archive_, index->Made());
    if (check.match == platform::IdentityMatch::Changed) return std::nullopt;
    if (check.match == platform::IdentityMatch::SameBytes) {
      // The archive's bytes are as they were, so the records still hold; only the stored identity
      // is renewed. A failure to do so does not stop the lookup.
      if (auto restamped = index->Restamped(check.now)) Keep(*restamped);
    }
    return index->Find(name);
  }

  // Walks the archive once and keeps its index; every entry's record, or nothing
  // when the index cannot serve the archive.
  std::optional<std::vector<IndexedEntry>> Rebuild() {
    std::vector<IndexedEntry> records;
    const ArchiveContents walked = WalkArchive(archive_, [&records](ArchiveEntry&& e) {
      records.push_back(RecordOf(e));
      return true;
    });
    if (!walked.isRar || walked.unsupported != Unsupported::None || walked.solid ||
        DamagedBeforeFirstEntry(walked, records.size()))
      return std::nullopt;
    const auto identity = platform::IdentityOf(archive_);
    // Without an identity a later lookup could not tell whether the index still fits the archive.
    if (!identity) return std::nullopt;
    Keep(EncodeEntryIndex(*identity, records));
    return records;
  }

  // Best effort: an index the folder does not take is made again next time.
  void Keep(std::string_view bytes) {
    // The process id keeps two processes that build the same index from sharing a scratch file.
    const std::string scratch = "~zub_rxi." + std::to_string(platform::ProcessId()) + ".tmp";
    static_cast<void>(platform::ReplaceFileContents(drives_, indexPath_, bytes, scratch, {}));
  }

  const platform::DriveMap& drives_;
  platform::File& archive_;
  std::string indexPath_;
};

}  // namespace

std::optional<std::string> EntryIndexName(std::string_view archivePath) {
  const size_t cut = archivePath.find_last_of("\\/:");
  std::string name(cut == std::string_view::npos ? archivePath : archivePath.substr(cut + 1));
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const size_t dot = name.rfind('.');
  // Only the last extension goes, and a leading dot starts none: "A.B.ZBM" gives "A.B.rxi", ".cfg"
  // gives ".cfg.rxi". "NDS.ZBM" and "NDS.RAR" share one index name; the identity check tells which
  // archive the index was made from.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name + ".rxi";
}

std::optional<std::vector<ArchiveEntry>> FindEntriesByName(const platform::DriveMap& drives,
                                                           platform::File& archive,
                                                           std::string_view archivePath,
                                                           std::string_view indexDirectory,
                                                           std::string_view name) {
  const auto file = EntryIndexName(archivePath);
  if (!file || indexDirectory.empty()) return std::nullopt;
  std::string path(indexDirectory);
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  return IndexedLookup(drives, archive, path + *file).Find(name);
}

}  // namespace zub::rar

#include "writer/cht_module.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <stdexcept>

#include "platform/ascii_text.h"
#include "platform/atomic_replace.h"
#include "platform/crc32_table.h"
#include "platform/files.h"
#include "platform/parallel_work.h"
#include "writer/changed_file.h"
#include "writer/cht_file.h"
#include "writer/cht_text.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"

namespace zub::writer {
namespace {

constexpr size_t kCheatsPerEntry = 101;  // the rows of the program's cheat table
constexpr size_t kRecordNameWidth = 63;
constexpr size_t kTitleWidth = 15;  // what the cheat list shows of a title
constexpr size_t kDescriptionWidth = 200;
constexpr uintmax_t kLargestFile = uintmax_t{64} << 20;
// A batch of files converted at once: so many a worker, and no more bytes of
// files than this (one larger file is a batch of its own).
constexpr size_t kBatchFilesPerJob = 64;
constexpr uintmax_t kBatchBytes = uintmax_t{8} << 20;
constexpr size_t kCopyPiece = size_t{1} << 20;

struct ImportedCheat {
  std::string title, description, text;
  uint32_t crc = 0;  // of text
};

struct ImportedGame {
  std::string name;  // CP437, whole
  std::vector<ImportedCheat> cheats;
  std::vector<ChtProblem> problems;
  std::string error;  // set: the file could not be read
};

// Times before 1 January 1980 UTC are raised to it, since DOS dates cannot express earlier years.
// UTC keeps the dates independent of the machine's time zone.
std::tm UtcTime(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(std::max<int64_t>(seconds, 315532800));  // 1980
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

ImportedGame ConvertFile(const ChtSourceFile& f, ChtCodeLayout layout) {
  ImportedGame g;
  std::string stem = f.name.substr(0, f.name.size() - 4);  // without ".cht"
  g.name = ChtTextToCp437(stem).cp437;
  g.name = platform::TrimBlanks(g.name);
  if (g.name.empty()) g.name = "?";
  if (f.size > kLargestFile) {
    g.error = "larger than 64 MiB; not read";
    return g;
  }
  std::string why;
  const auto bytes = platform::ReadWholeHostFile(f.path, &why);
  if (!bytes) {
    g.error = "cannot be read: " + why;
    return g;
  }
  ChtFile parsed = ParseChtFile(*bytes, layout);
  g.problems = std::move(parsed.problems);
  g.cheats.reserve(parsed.cheats.size());
  for (size_t i = 0; i < parsed.cheats.size(); ++i) {
    const ChtCheat& c = parsed.cheats[i];
    std::string joined;
    for (const std::string& line : c.description) joined += (joined.empty() ? "" : " ") + line;
    ImportedCheat out;
    out.title = joined.empty() ? "Cheat " + std::to_string(i + 1) : CutText(joined, kTitleWidth);
    out.description = CutText(joined, kDescriptionWidth);
    for (const std::string& line : ChtCheatText(c)) {
      out.text += line;
      out.text += "\r\n";
    }
    out.crc = platform::Crc32(out.text);
    g.cheats.push_back(std::move(out));
  }
  return g;
}

// The files of `files` from `first` on that make the next batch: at least one.
size_t BatchEnd(const std::vector<ChtSourceFile>& files, size_t first, int jobs) {
  const size_t most = kBatchFilesPerJob * static_cast<size_t>(std::max(jobs, 1));
  size_t end = first;
  uintmax_t bytes = 0;
  while (end < files.size() && end - first < most &&
         (end == first || bytes + files[end].size <= kBatchBytes)) {
    bytes += files[end].size;
    ++end;
  }
  return end;
}

// An entry name of at most 63 characters; parts of a split game end in "(k/n)",
// k with leading zeros to the width of n, so that the parts sort in order.
std::string EntryName(const std::string& name, size_t part, size_t parts) {
  if (parts == 1) return CutText(name, kRecordNameWidth);
  const std::string total = std::to_string(parts);
  std::string number = std::to_string(part + 1);
  number.insert(0, total.size() - number.size(), '0');
  std::string suffix = " (" + number + "/" + total + ")";
  return CutText(name, kRecordNameWidth - suffix.size()) + suffix;
}

// One entry of the index: a game, or a part of one.
struct IndexEntry {
  std::string name;
  int64_t listOffset = 0;  // of its cheat list, from the first of the platform's
  int cheats = 0;
};

// A game in the module's bytes: its cheats' texts as files of the archive part,
// numbered on from the first given, and its entries' cheat lists.
struct RenderedGame {
  std::string archive, lists;
  std::vector<IndexEntry> entries;  // cheat list offsets from the start of `lists`
};

RenderedGame RenderGame(ImportedGame& g, size_t firstNumber, const std::string& module,
                        uint32_t dosTime) {
  RenderedGame r;
  const size_t parts = (g.cheats.size() + kCheatsPerEntry - 1) / kCheatsPerEntry;
  const size_t perPart = (g.cheats.size() + parts - 1) / parts;
  size_t number = firstNumber;
  for (size_t part = 0; part < parts; ++part) {
    const size_t first = part * perPart, end = std::min(g.cheats.size(), (part + 1) * perPart);
    r.entries.push_back({EntryName(g.name, part, parts), static_cast<int64_t>(r.lists.size()),
                         static_cast<int>(end - first)});
    for (size_t k = first; k < end; ++k, ++number) {
      const ImportedCheat& c = g.cheats[k];
      const std::string member = "c" + std::to_string(number);
      const std::string_view name = std::string_view(member).substr(1);
      AppendStoredFileHeader(r.archive, name, static_cast<uint32_t>(c.text.size()), c.crc, dosTime);
      r.archive += c.text;
      AppendCheatListGroup(
          r.lists, {module, member, c.title, c.title, "1", "0", "B", c.description, c.description});
    }
  }
  g = ImportedGame();
  return r;
}

// Writes the index module of one platform as its games come: the text cheats
// go straight to the module's archive part (unencrypted: the collection is
// open), the cheat lists, which follow the archive part, to a scratch file;
// at the end the issue texts, the cheat lists, the index and the directory
// follow. Only the entries' names and counts stay in memory.
class ModuleStreamer {
 public:
  ModuleStreamer(int64_t newest, ChtSkipped& skipped, std::ostream& err,
                 platform::FreshFileBeside& module, platform::FreshFileBeside& lists)
      : date_(UtcTime(newest)), skipped_(skipped), err_(err), module_(module), lists_(lists) {}

  uint32_t DosTime() const {
    return DosDateTime(date_.tm_year + 1900, date_.tm_mon + 1, date_.tm_mday, date_.tm_hour,
                       date_.tm_min, date_.tm_sec);
  }

  // Counts a converted file and notes its problems; the number of its first
  // text, or 0 when it gives no game.
  size_t Admit(const ChtSourceFile& f, const ImportedGame& g) {
    const std::string where = f.path.string();
    const std::string shown = f.path.parent_path().filename().string() + "/" + f.name;
    stats_.warnings += static_cast<int>(g.problems.size());
    stats_.filesWarned += g.problems.empty() ? 0 : 1;
    for (const ChtProblem& problem : g.problems) {
      notes_ += where + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") +
                ": warning: " + problem.message + "\n";
    }
    if (!g.error.empty()) {
      notes_ += where + ": " + g.error + "\n";
      skipped_.Add("files that could not be read", shown);
      return 0;
    }
    ++stats_.files;
    if (g.cheats.empty()) {
      skipped_.Add("files without cheats", shown);
      return 0;
    }
    ++stats_.games;
    stats_.cheats += static_cast<int>(g.cheats.size());
    const size_t first = texts_ + 1;
    texts_ += g.cheats.size();
    return first;
  }

  // The problems noted since the last call, written at once.
  void WriteNotes() {
    err_ << notes_;
    notes_.clear();
  }

  void Write(const RenderedGame& r) {
    if (r.entries.empty()) return;
    if (!started_) module_.Write(RarArchiveStart());
    started_ = true;
    module_.Write(r.archive);
    for (const IndexEntry& e : r.entries) {
      entries_.push_back({e.name, lists_.Size() + e.listOffset, e.cheats});
    }
    lists_.Write(r.lists);
    // Past 2 GiB no offset of the module can be stored: give up early.
    if (module_.Size() + lists_.Size() > INT32_MAX) {
      throw std::length_error("module larger than 2 GiB");
    }
  }

  ChtStats Finish(const std::string& fingerprint) {
    if (started_) module_.Write(RarArchiveEnd());
    ChtStats stats = stats_;
    stats.entries = static_cast<int>(entries_.size());
    ModuleWriter w(module_.Size(), [this](std::string_view b) { module_.Write(b); });
    const std::string day = ChtDayText(date_);
    // The issue texts make the program's cache signature: the fingerprint in the
    // short name rebuilds the cache whenever the platform's files changed.
    w.AddLines("[CompDate]", {day});
    w.AddLines("[IssueE]", {"Cheats"});
    w.AddLines("[IssueG]", {"Cheats"});
    w.AddLines("[ShortE]", {fingerprint.substr(0, 8)});
    w.AddLines("[ShortG]", {fingerprint.substr(0, 8)});
    const int64_t lists = w.NextOffset();
    CopyLists(w);
    std::vector<IndexRecordBytes> records;
    records.reserve(entries_.size());
    for (const IndexEntry& e : entries_) {
      const int32_t position = CheatListPosition(static_cast<int32_t>(lists + e.listOffset));
      records.push_back(MakeEntryRecord({e.name, position, 0, 3, e.cheats}));
    }
    entries_ = {};
    w.AddPackedNumbered("c", 1, static_cast<int32_t>(texts_));
    w.AddIndex("index", records);
    w.Finish();
    return stats;
  }

 private:
  // The cheat lists from the scratch file into the module, a piece at a time.
  void CopyLists(ModuleWriter& w) {
    std::string piece(kCopyPiece, '\0');
    for (int64_t at = 0; at < lists_.Size();) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(kCopyPiece, lists_.Size() - at));
      if (lists_.ReadAt(at, piece.data(), n) != n) {
        const std::string why = lists_.WriteError();
        throw std::runtime_error("its cheat lists cannot be " +
                                 (why.empty() ? std::string("read back") : "written: " + why));
      }
      w.AddData(std::string_view(piece.data(), n));
      at += static_cast<int64_t>(n);
    }
  }

  const std::tm date_;
  ChtSkipped& skipped_;
  std::ostream& err_;
  platform::FreshFileBeside& module_;
  platform::FreshFileBeside& lists_;
  ChtStats stats_;
  size_t texts_ = 0;  // the texts admitted
  bool started_ = false;
  std::string notes_;
  std::vector<IndexEntry> entries_;
};

}  // namespace

std::string ChtDayText(const std::tm& tm) {
  char day[48];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return day;
}

std::string ChtDayText(int64_t seconds) { return ChtDayText(UtcTime(seconds)); }

void ChtSkipped::Add(const std::string& reason, const std::string& what) {
  // A new reason starts with count 0 and no examples. Every call counts, but only the first three
  // names are kept; Print shows the difference as ", ...".
  auto& [count, examples] = reasons_[reason];
  if (++count <= 3) examples.push_back(what);
}

void ChtSkipped::Print(std::ostream& out) const {
  for (const auto& [reason, entry] : reasons_) {
    out << "  skipped " << entry.first << " (" << reason << "): ";
    for (size_t i = 0; i < entry.second.size(); ++i) out << (i ? ", " : "") << entry.second[i];
    if (entry.first > static_cast<int>(entry.second.size())) out << ", ...";
    out << "\n";
  }
}

struct ChtModuleWriter::State {
  const ChtPlatform platform;
  const std::filesystem::path target;
  const std::string fingerprint;
  const int64_t newest;
  platform::FreshFileBeside module, lists;
  std::optional<ModuleStreamer> streamer;  // from Convert on
};

std::unique_ptr<ChtModuleWriter> ChtModuleWriter::Start(const ChtPlatform& p,
                                                        const std::filesystem::path& target,
                                                        int64_t newest,
                                                        const std::string& fingerprint,
                                                        std::ostream& err) {
  std::string reason;
  auto module = platform::FreshFileBeside::Create(target, &reason);
  auto lists = module ? platform::FreshFileBeside::Create(target, &reason) : std::nullopt;
  if (!lists) {
    err << target.string() << ": cannot be written: " << reason << "\n";
    return nullptr;
  }
  std::unique_ptr<ChtModuleWriter> w(new ChtModuleWriter);
  w->state_.reset(
      new State{p, target, fingerprint, newest, std::move(*module), std::move(*lists), {}});
  return w;
}

ChtModuleWriter::~ChtModuleWriter() = default;

// The files are converted a batch at a time, so that only two batches are in
// memory: while the workers convert one, the one before goes to disk.
void ChtModuleWriter::Convert(const std::vector<ChtSourceFile>& files, int jobs,
                              ChtSkipped& skipped, std::ostream& err) {
  State& s = *state_;
  ModuleStreamer& streamer = s.streamer.emplace(s.newest, skipped, err, s.module, s.lists);
  const uint32_t dosTime = streamer.DosTime();
  const ChtCodeLayout layout = ChtLayoutFor(s.platform.folder);
  const auto threads = static_cast<unsigned>(std::max(jobs, 1));
  // Converts the batch [first, end) and puts its games into the module's bytes:
  // the texts are numbered in file order in between.
  auto render = [&](size_t first, size_t end) {
    std::vector<ImportedGame> games(end - first);
    platform::ForEachInParallel(
        games.size(), threads, [&](size_t i) { games[i] = ConvertFile(files[first + i], layout); });
    std::vector<size_t> numbers(games.size());
    for (size_t i = 0; i < games.size(); ++i)
      numbers[i] = streamer.Admit(files[first + i], games[i]);
    streamer.WriteNotes();
    std::vector<RenderedGame> rendered(games.size());
    platform::ForEachInParallel(games.size(), threads, [&](size_t i) {
      if (numbers[i] > 0)
        rendered[i] = RenderGame(games[i], numbers[i], s.platform.module, dosTime);
    });
    return rendered;
  };
  std::vector<RenderedGame> ready;  // rendered, to be written
  for (size_t first = 0, end; first < files.size(); first = end) {
    end = BatchEnd(files, first, jobs);
    std::vector<RenderedGame> next;
    // Admit and Write touch different parts of the streamer.
    platform::RunInParallel(2, [&](unsigned task) {
      if (task == 0) {
        next = render(first, end);
      } else {
        for (const RenderedGame& r : ready) streamer.Write(r);
      }
    });
    ready = std::move(next);
  }
  for (const RenderedGame& r : ready) streamer.Write(r);
}

std::optional<ChtWrittenModule> ChtModuleWriter::Complete(std::ostream& err) {
  State& s = *state_;
  ChtWrittenModule result;
  result.stats = s.streamer->Finish(s.fingerprint);
  if (!ReplaceIfChanged(s.target, s.module, result.written, err)) return std::nullopt;
  return result;
}

}  // namespace zub::writer

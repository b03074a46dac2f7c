#include "writer/cht_module.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <ostream>
#include <sstream>

#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/parallel_work.h"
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

struct ImportedCheat {
  std::string title, description, text;
};

struct ImportedGame {
  std::string name;  // CP437, whole
  std::vector<ImportedCheat> cheats;
  std::vector<ChtProblem> problems;
  std::string error;  // set: the file could not be read
};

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
  for (size_t i = 0; i < parsed.cheats.size(); ++i) {
    const ChtCheat& c = parsed.cheats[i];
    std::string joined;
    for (const std::string& line : c.description) joined += (joined.empty() ? "" : " ") + line;
    ImportedCheat out;
    out.title = joined.empty() ? "Cheat " + std::to_string(i + 1) : CutText(joined, kTitleWidth);
    out.description = CutText(joined, kDescriptionWidth);
    for (const std::string& line : ChtCheatText(c)) out.text += line + "\r\n";
    g.cheats.push_back(std::move(out));
  }
  return g;
}

// Files [first, first + count) converted by `jobs` threads, in file order.
std::vector<ImportedGame> ConvertFiles(const std::vector<ChtSourceFile>& files, size_t first,
                                       size_t count, int jobs, ChtCodeLayout layout) {
  std::vector<ImportedGame> games(count);
  std::atomic<size_t> next{0};
  const size_t threads = std::min<size_t>(static_cast<size_t>(std::max(jobs, 1)), count);
  platform::RunInParallel(static_cast<unsigned>(threads), [&](unsigned) {
    for (size_t i; (i = next++) < count;) games[i] = ConvertFile(files[first + i], layout);
  });
  return games;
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

// Gathers the games of one platform, then writes its index module: the text
// cheats in the archive part (unencrypted: the collection is open), the issue
// texts, one cheat list per entry and the index.
class ModuleBuilder {
 public:
  ModuleBuilder(const ChtPlatform& p, int64_t newest, ChtSkipped& skipped, std::ostream& err)
      : p_(p), date_(UtcTime(newest)), skipped_(skipped), err_(err) {}

  void Add(const ChtSourceFile& f, ImportedGame& g) {
    const std::string where = f.path.string();
    const std::string shown = f.path.parent_path().filename().string() + "/" + f.name;
    stats_.warnings += static_cast<int>(g.problems.size());
    stats_.filesWarned += g.problems.empty() ? 0 : 1;
    for (const ChtProblem& problem : g.problems) {
      err_ << where << (problem.line > 0 ? ":" + std::to_string(problem.line) : "")
           << ": warning: " << problem.message << "\n";
    }
    if (!g.error.empty()) {
      err_ << where << ": " << g.error << "\n";
      skipped_.Add("files that could not be read", shown);
      return;
    }
    ++stats_.files;
    if (g.cheats.empty()) {
      skipped_.Add("files without cheats", shown);
      return;
    }
    ++stats_.games;
    stats_.cheats += static_cast<int>(g.cheats.size());
    const uint32_t dosTime = DosDateTime(date_.tm_year + 1900, date_.tm_mon + 1, date_.tm_mday,
                                         date_.tm_hour, date_.tm_min, date_.tm_sec);
    const size_t parts = (g.cheats.size() + kCheatsPerEntry - 1) / kCheatsPerEntry;
    const size_t perPart = (g.cheats.size() + parts - 1) / parts;
    for (size_t part = 0; part < parts; ++part) {
      Entry e{EntryName(g.name, part, parts), texts_.size() + 1, {}};
      const size_t end = std::min(g.cheats.size(), (part + 1) * perPart);
      for (size_t k = part * perPart; k < end; ++k) {
        ImportedCheat& c = g.cheats[k];
        texts_.push_back(
            {std::to_string(texts_.size() + 1), std::move(c.text), false, dosTime, false});
        e.cheats.push_back({std::move(c.title), std::move(c.description)});
      }
      entries_.push_back(std::move(e));
    }
    g = ImportedGame();
  }

  ChtBuiltModule Build(const std::string& fingerprint) {
    ChtBuiltModule built{{}, stats_};
    built.stats.entries = static_cast<int>(entries_.size());
    const size_t textCount = texts_.size();
    ModuleWriter w(texts_.empty() ? std::string() : WriteRarArchive(texts_));
    texts_ = {};
    const std::string day = ChtDayText(date_);
    // The issue texts make the program's cache signature: the fingerprint in the
    // short name rebuilds the cache whenever the platform's files changed.
    w.AddLines("[CompDate]", {day});
    w.AddLines("[IssueE]", {"Cheats"});
    w.AddLines("[IssueG]", {"Cheats"});
    w.AddLines("[ShortE]", {fingerprint.substr(0, 8)});
    w.AddLines("[ShortG]", {fingerprint.substr(0, 8)});
    std::vector<IndexRecordBytes> records;
    records.reserve(entries_.size());
    for (Entry& e : entries_) {
      std::vector<CheatRow> rows;
      rows.reserve(e.cheats.size());
      for (size_t k = 0; k < e.cheats.size(); ++k) {
        const Cheat& c = e.cheats[k];
        rows.push_back({p_.module, "c" + std::to_string(e.firstText + k), c.title, c.title, "1",
                        "0", "B", c.description, c.description});
      }
      const int32_t position = w.AddCheatList(rows);
      records.push_back(MakeEntryRecord({e.name, position, 0, 3, static_cast<int>(rows.size())}));
      e = Entry();
    }
    for (size_t n = 1; n <= textCount; ++n) {
      w.AddPacked("c" + std::to_string(n), static_cast<int32_t>(n));
    }
    w.AddIndex("index", records);
    built.bytes = w.Build();
    return built;
  }

 private:
  struct Cheat {
    std::string title, description;
  };
  struct Entry {
    std::string name;
    size_t firstText = 0;  // its cheats' texts are numbered on from here
    std::vector<Cheat> cheats;
  };

  const ChtPlatform& p_;
  const std::tm date_;
  ChtSkipped& skipped_;
  std::ostream& err_;
  ChtStats stats_;
  std::vector<RarMember> texts_;
  std::vector<Entry> entries_;
};

}  // namespace

std::string ChtDayText(const std::tm& tm) {
  char day[48];
  std::snprintf(day, sizeof day, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return day;
}

std::string ChtDayText(int64_t seconds) { return ChtDayText(UtcTime(seconds)); }

void ChtSkipped::Add(const std::string& reason, const std::string& what) {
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

// The files are converted a batch at a time, so that only the texts and rows of
// the platform stay in memory, not every file's parse.
ChtBuiltModule BuildChtModule(const ChtPlatform& p, const std::vector<ChtSourceFile>& files,
                              int jobs, int64_t newest, const std::string& fingerprint,
                              ChtSkipped& skipped, std::ostream& err) {
  ModuleBuilder builder(p, newest, skipped, err);
  const ChtCodeLayout layout = ChtLayoutFor(p.folder);
  const size_t batch = 64 * static_cast<size_t>(std::max(jobs, 1));
  for (size_t first = 0; first < files.size(); first += batch) {
    std::vector<ImportedGame> games =
        ConvertFiles(files, first, std::min(batch, files.size() - first), jobs, layout);
    for (size_t j = 0; j < games.size(); ++j) builder.Add(files[first + j], games[j]);
  }
  return builder.Build(fingerprint);
}

}  // namespace zub::writer

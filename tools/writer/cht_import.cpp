#include "writer/cht_import.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "console/ascii_text.h"
#include "writer/cht_file.h"
#include "writer/cht_systems.h"
#include "writer/cht_text.h"
#include "writer/module_packer.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"

namespace zub::writer {
namespace {

namespace fs = std::filesystem;

constexpr size_t kCheatsPerEntry = 101;  // the rows of the program's cheat table
constexpr size_t kRecordNameWidth = 63;
constexpr size_t kPlatformRows = 51;     // the rows of the program's platform table
constexpr size_t kTitleWidth = 15;       // what the cheat list shows of a title
constexpr size_t kDescriptionWidth = 200;
constexpr uintmax_t kLargestFile = uintmax_t{64} << 20;
constexpr const char* kManifestName = "chtimport.lst";
constexpr const char* kResourceName = "zub98dos.zbm";
constexpr const char* kSettingsName = "ZUB98DOS.INI";
// Part of every platform's fingerprint: a new layout of the modules rewrites them.
constexpr const char* kLayoutVersion = "cht-import 1";

struct SourceFile {
  fs::path path;
  std::string name;  // as on disk
  uintmax_t size = 0;
  int64_t mtime = 0;  // seconds since 1970, UTC
};

struct ImportedCheat {
  std::string title, description, text;
};

struct ImportedGame {
  std::string name;  // CP437, whole
  std::vector<ImportedCheat> cheats;
  std::vector<ChtProblem> problems;
  std::string error;  // set: the file could not be read
};

struct PlatformStats {
  int files = 0, games = 0, entries = 0, cheats = 0;
};

// What an earlier import wrote, one line per platform of the list.
struct ManifestEntry {
  ChtPlatform platform;
  std::string fingerprint;
  PlatformStats stats;
};

// Reasons for leaving something out, with how often and the first few names.
class Skipped {
 public:
  void Add(const std::string& reason, const std::string& what) {
    auto& [count, examples] = reasons_[reason];
    if (++count <= 3) examples.push_back(what);
  }
  void Print(std::ostream& out) const {
    for (const auto& [reason, entry] : reasons_) {
      out << "  skipped " << entry.first << " (" << reason << "): ";
      for (size_t i = 0; i < entry.second.size(); ++i) out << (i ? ", " : "") << entry.second[i];
      if (entry.first > static_cast<int>(entry.second.size())) out << ", ...";
      out << "\n";
    }
  }

 private:
  std::map<std::string, std::pair<int, std::vector<std::string>>> reasons_;
};

int64_t MTime(const fs::path& p) {
  std::error_code ec;
  auto t = fs::last_write_time(p, ec);
  if (ec) return 0;
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(t).time_since_epoch())
      .count();
}

std::tm UtcTime(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(std::max<int64_t>(seconds, 315532800));  // 1980
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm;
}

std::string Hex(uint64_t v, int digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = kHex[v & 15];
  return s;
}

class Fingerprint {
 public:
  void Add(std::string_view bytes) {
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001B3ull;
    hash_ = (hash_ ^ 0xFF) * 0x100000001B3ull;
  }
  std::string Text() const { return Hex(hash_, 16); }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

std::string ReadWhole(const fs::path& p, std::string& error) {
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return {};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) error = "cannot be read to its end";
  return std::move(bytes).str();
}

bool SameBytes(const fs::path& p, std::string_view bytes) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec) || fs::file_size(p, ec) != bytes.size()) return false;
  std::string error;
  return ReadWhole(p, error) == bytes && error.empty();
}

// Writes `bytes` to `p` through a scratch file renamed over it, so a reader never
// sees half a module; a file that already holds them stays untouched. Returns
// false after reporting on `err`.
bool WriteIfChanged(const fs::path& p, std::string_view bytes, bool& written, std::ostream& err) {
  written = false;
  if (SameBytes(p, bytes)) return true;
  fs::path scratch = p;
  scratch += ".~new";
  {
    std::ofstream f(scratch, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
      err << p.string() << ": cannot be written\n";
      std::error_code ec;
      fs::remove(scratch, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(scratch, p, ec);
  if (ec) {
    err << p.string() << ": cannot be written: " << ec.message() << "\n";
    fs::remove(scratch, ec);
    return false;
  }
  written = true;
  return true;
}

// ---- reading and converting the files of one platform ----

ImportedGame ConvertFile(const SourceFile& f) {
  ImportedGame g;
  std::string stem = f.name.substr(0, f.name.size() - 4);  // without ".cht"
  g.name = ChtTextToCp437(stem).cp437;
  g.name.erase(g.name.find_last_not_of(' ') + 1);
  g.name.erase(0, std::min(g.name.find_first_not_of(' '), g.name.size()));
  if (g.name.empty()) g.name = "?";
  if (f.size > kLargestFile) {
    g.error = "larger than 64 MiB; not read";
    return g;
  }
  std::string bytes = ReadWhole(f.path, g.error);
  if (!g.error.empty()) return g;
  ChtFile parsed = ParseChtFile(bytes);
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
std::vector<ImportedGame> ConvertFiles(const std::vector<SourceFile>& files, size_t first,
                                       size_t count, int jobs) {
  std::vector<ImportedGame> games(count);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < count;) games[i] = ConvertFile(files[first + i]);
  };
  const size_t threads = std::min<size_t>(static_cast<size_t>(std::max(jobs, 1)), count);
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return games;
}

// An entry name of at most 63 characters; parts of a split game end in "(k/n)".
std::string EntryName(const std::string& name, size_t part, size_t parts) {
  if (parts == 1) return CutText(name, kRecordNameWidth);
  std::string suffix = " (" + std::to_string(part + 1) + "/" + std::to_string(parts) + ")";
  return CutText(name, kRecordNameWidth - suffix.size()) + suffix;
}

struct BuiltPlatform {
  std::string bytes;
  PlatformStats stats;
};

// Gathers the games of one platform, then writes its index module: the text
// cheats in the archive part (unencrypted: the collection is open), the issue
// texts, one cheat list per entry and the index.
class ModuleBuilder {
 public:
  ModuleBuilder(const ChtPlatform& p, int64_t newest, Skipped& skipped, std::ostream& err)
      : p_(p), date_(UtcTime(newest)), skipped_(skipped), err_(err) {}

  void Add(const SourceFile& f, ImportedGame& g) {
    const std::string where = f.path.string();
    const std::string shown = f.path.parent_path().filename().string() + "/" + f.name;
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
        texts_.push_back({std::to_string(texts_.size() + 1), std::move(c.text), false, dosTime,
                          false});
        e.cheats.push_back({std::move(c.title), std::move(c.description)});
      }
      entries_.push_back(std::move(e));
    }
    g = ImportedGame();
  }

  BuiltPlatform Build(const std::string& fingerprint) {
    BuiltPlatform built{{}, stats_};
    built.stats.entries = static_cast<int>(entries_.size());
    const size_t textCount = texts_.size();
    ModuleWriter w(texts_.empty() ? std::string() : WriteRarArchive(texts_));
    texts_ = {};
    char day[48];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", date_.tm_year + 1900, date_.tm_mon + 1,
                  date_.tm_mday);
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
  Skipped& skipped_;
  std::ostream& err_;
  PlatformStats stats_;
  std::vector<RarMember> texts_;
  std::vector<Entry> entries_;
};

// The files are converted a batch at a time, so that only the texts and rows of
// the platform stay in memory, not every file's parse.
BuiltPlatform BuildModule(const ChtPlatform& p, const std::vector<SourceFile>& files, int jobs,
                          int64_t newest, const std::string& fingerprint, Skipped& skipped,
                          std::ostream& err) {
  ModuleBuilder builder(p, newest, skipped, err);
  const size_t batch = 64 * static_cast<size_t>(std::max(jobs, 1));
  for (size_t first = 0; first < files.size(); first += batch) {
    std::vector<ImportedGame> games =
        ConvertFiles(files, first, std::min(batch, files.size() - first), jobs);
    for (size_t j = 0; j < games.size(); ++j) builder.Add(files[first + j], games[j]);
  }
  return builder.Build(fingerprint);
}

// ---- the folders ----

std::string Count(int n, const std::string& one, const std::string& many = {}) {
  return std::to_string(n) + " " + (n == 1 ? one : many.empty() ? one + "s" : many);
}

bool IsChtName(const std::string& name) {
  return name.size() > 4 && console::LowerAZ(name.substr(name.size() - 4)) == ".cht";
}

std::vector<fs::directory_entry> SortedEntries(const fs::path& dir, std::error_code& ec) {
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.path().filename().string() < b.path().filename().string();
  });
  return entries;
}

std::vector<SourceFile> ListCheatFiles(const fs::path& dir, Skipped& skipped) {
  std::vector<SourceFile> files;
  std::error_code ec;
  for (const fs::directory_entry& e : SortedEntries(dir, ec)) {
    const std::string name = e.path().filename().string();
    const std::string shown = dir.filename().string() + "/" + name;
    std::error_code ec2;
    if (e.is_directory(ec2)) {
      skipped.Add("folders inside a system folder", shown);
    } else if (!IsChtName(name) || !e.is_regular_file(ec2)) {
      skipped.Add("not cheat files (*.cht)", shown);
    } else {
      files.push_back({e.path(), name, e.file_size(ec2), MTime(e.path())});
    }
  }
  return files;
}

std::string PlatformFingerprint(const ChtPlatform& p, const std::vector<SourceFile>& files) {
  Fingerprint f;
  for (const std::string& s : {std::string(kLayoutVersion), p.key, p.module, p.german, p.english}) {
    f.Add(s);
  }
  for (const SourceFile& s : files) {
    f.Add(s.name);
    f.Add(std::to_string(s.size) + " " + std::to_string(s.mtime));
  }
  return f.Text();
}

// ---- the record of earlier imports ----

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

std::vector<ManifestEntry> ReadManifest(const fs::path& p) {
  std::vector<ManifestEntry> entries;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = SplitTabs(line);
    if (f.size() != 10) continue;
    ManifestEntry e;
    e.platform = {f[0], f[1], f[2], f[3], f[4]};
    // Only names this import gives: a changed record never names another file.
    std::set<std::string> none;
    const ChtPlatform fresh = ChtPlatformFor(f[1], none);
    if (fresh.key != f[1] || fresh.module != f[4]) continue;
    e.fingerprint = f[5];
    try {
      e.stats = {std::stoi(f[6]), std::stoi(f[7]), std::stoi(f[8]), std::stoi(f[9])};
    } catch (const std::exception&) {
      continue;
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string ManifestText(const std::vector<ManifestEntry>& entries) {
  std::string text;
  for (const ManifestEntry& e : entries) {
    const ChtPlatform& p = e.platform;
    for (const std::string& field : {p.folder, p.key, p.german, p.english, p.module,
                                     e.fingerprint}) {
      text += field + "\t";
    }
    text += std::to_string(e.stats.files) + "\t" + std::to_string(e.stats.games) + "\t" +
            std::to_string(e.stats.entries) + "\t" + std::to_string(e.stats.cheats) + "\n";
  }
  return text;
}

const ManifestEntry* FindEntry(const std::vector<ManifestEntry>& entries,
                               const std::string& folder) {
  for (const ManifestEntry& e : entries) {
    if (e.platform.folder == folder) return &e;
  }
  return nullptr;
}

// ---- one run ----

class ImportRun {
 public:
  ImportRun(const ChtImportRequest& r, std::ostream& out, std::ostream& err)
      : r_(r), out_(out), err_(err), outDir_(r.outDir) {}

  int Run() {
    std::error_code ec;
    if (!fs::is_directory(r_.source, ec)) {
      err_ << "zbmpack: " << r_.source << " is not a folder\n";
      return 1;
    }
    std::vector<std::string> folders = SystemFolders();
    if (folders.empty()) {
      err_ << "zbmpack: " << r_.source << " holds no system folders\n";
      return 1;
    }
    std::string chosen;
    if (!r_.system.empty() && !ChooseSystem(folders, chosen)) return 1;
    fs::create_directories(outDir_, ec);
    if (!fs::is_directory(outDir_, ec)) {
      err_ << "zbmpack: " << outDir_.string() << " cannot be created\n";
      return 2;
    }
    old_ = ReadManifest(outDir_ / kManifestName);
    ListPlatforms(folders, chosen);
    for (ManifestEntry& e : list_) {
      if (chosen.empty() || e.platform.folder == chosen) {
        if (!ImportPlatform(e)) return 2;
      }
    }
    if (!WriteDatabaseFiles()) return 2;
    Summary();
    return 0;
  }

 private:
  std::vector<std::string> SystemFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    for (const fs::directory_entry& e : SortedEntries(r_.source, ec)) {
      std::error_code ec2;
      const std::string name = e.path().filename().string();
      if (!e.is_directory(ec2)) {
        skipped_.Add("files outside the system folders", name);
      } else if (name.find_first_of("\t\r\n") != std::string::npos) {
        skipped_.Add("system folders with a tab or line end in their name", name);
      } else {
        folders.push_back(name);
      }
    }
    return folders;
  }

  bool ChooseSystem(const std::vector<std::string>& folders, std::string& chosen) {
    for (const std::string& f : folders) {
      if (f == r_.system) chosen = f;
    }
    for (const std::string& f : folders) {
      if (chosen.empty() && console::LowerAZ(f) == console::LowerAZ(r_.system)) chosen = f;
    }
    for (const std::string& f : folders) {
      std::set<std::string> none;
      if (chosen.empty() && console::LowerAZ(ChtPlatformFor(f, none).key) == console::LowerAZ(r_.system)) {
        chosen = f;
      }
    }
    if (chosen.empty()) err_ << "zbmpack: no system folder " << r_.system << " in " << r_.source << "\n";
    return !chosen.empty();
  }

  // The platforms of the list: every system folder, or with one system chosen
  // that one and those an earlier import listed whose modules are still there.
  void ListPlatforms(const std::vector<std::string>& folders, const std::string& chosen) {
    std::vector<std::string> listed;
    if (chosen.empty()) {
      listed = folders;
    } else {
      listed.push_back(chosen);
      for (const ManifestEntry& e : old_) {
        std::error_code ec;
        if (e.platform.folder != chosen && fs::exists(outDir_ / e.platform.module, ec)) {
          listed.push_back(e.platform.folder);
        }
      }
      std::sort(listed.begin(), listed.end());
    }
    if (listed.size() > kPlatformRows) {
      for (size_t i = kPlatformRows; i < listed.size(); ++i) {
        skipped_.Add("systems beyond the 51 rows of the platform list", listed[i]);
      }
      listed.resize(kPlatformRows);
    }
    std::set<std::string> taken;
    for (const std::string& folder : listed) {
      if (const ManifestEntry* e = FindEntry(old_, folder)) taken.insert(e->platform.key);
    }
    for (const std::string& folder : listed) {
      const ManifestEntry* e = FindEntry(old_, folder);
      list_.push_back(e ? *e : ManifestEntry{ChtPlatformFor(folder, taken), "", {}});
    }
  }

  bool ImportPlatform(ManifestEntry& e) {
    const ChtPlatform& p = e.platform;
    const fs::path modulePath = outDir_ / p.module;
    std::vector<SourceFile> files = ListCheatFiles(fs::path(r_.source) / p.folder, skipped_);
    const std::string fingerprint = PlatformFingerprint(p, files);
    std::error_code ec;
    if (r_.update && fingerprint == e.fingerprint && fs::exists(modulePath, ec)) {
      ++unchanged_;
      if (!r_.quiet) out_ << p.key << ": unchanged (" << p.folder << ")\n";
      return true;
    }
    int64_t newest = 0;
    for (const SourceFile& f : files) newest = std::max(newest, f.mtime);
    const int jobs = r_.jobs > 0 ? r_.jobs : static_cast<int>(std::thread::hardware_concurrency());
    BuiltPlatform built;
    try {
      built = BuildModule(p, files, jobs, newest, fingerprint, skipped_, err_);
    } catch (const std::exception& x) {  // a module past 2 GiB
      err_ << p.folder << ": " << x.what() << "; platform not imported\n";
      skipped_.Add("systems too large for one module", p.folder);
      return true;
    }
    bool written = false;
    if (!WriteIfChanged(modulePath, built.bytes, written, err_)) return false;
    e.fingerprint = fingerprint;
    e.stats = built.stats;
    ++imported_;
    total_.files += built.stats.files;
    total_.games += built.stats.games;
    total_.entries += built.stats.entries;
    total_.cheats += built.stats.cheats;
    if (!r_.quiet) {
      out_ << p.key << ": " << p.module << ", " << Count(built.stats.games, "game") << ", "
           << Count(built.stats.cheats, "cheat") << " (" << p.folder << ")" << (written ? "" : ", unchanged")
           << "\n";
    }
    return true;
  }

  bool WriteDatabaseFiles() {
    std::vector<SourcePlatform> platforms;
    for (const ManifestEntry& e : list_) {
      platforms.push_back({0, e.platform.key, e.platform.german, e.platform.english,
                           e.platform.module});
    }
    bool written = false;
    if (!WriteIfChanged(outDir_ / "systems.zbm", PackPlatformList(platforms).bytes, written, err_)) {
      return false;
    }
    std::error_code ec;
    if (!r_.resources.empty()) {
      std::string error;
      std::string bytes = ReadWhole(r_.resources, error);
      if (!error.empty()) {
        err_ << r_.resources << ": " << error << "\n";
        return false;
      }
      if (!WriteIfChanged(outDir_ / kResourceName, bytes, written, err_)) return false;
    } else if (!fs::exists(outDir_ / kResourceName, ec)) {
      err_ << "warning: no resource module given; the program shows its built-in texts\n";
    }
    // The program starts on the Platform setting ("PC" without one), so a new
    // database gets a settings file naming its first platform.
    if (!fs::exists(outDir_ / kSettingsName, ec) &&
        !WriteIfChanged(outDir_ / kSettingsName,
                        "[Settings]\r\nPlatform=" + list_.front().platform.key + "\r\n", written,
                        err_)) {
      return false;
    }
    return WriteIfChanged(outDir_ / kManifestName, ManifestText(list_), written, err_);
  }

  void Summary() {
    out_ << "Imported " << Count(imported_, "system") << ": " << Count(total_.files, "file") << ", "
         << Count(total_.games, "game") << " in " << Count(total_.entries, "entry", "entries")
         << ", " << Count(total_.cheats, "cheat");
    if (unchanged_ > 0) out_ << "; " << unchanged_ << " unchanged";
    out_ << "\n  platform list: " << list_.size() << " platforms in " << outDir_.string() << "\n";
    skipped_.Print(out_);
  }

  const ChtImportRequest& r_;
  std::ostream& out_;
  std::ostream& err_;
  fs::path outDir_;
  std::vector<ManifestEntry> old_, list_;
  Skipped skipped_;
  PlatformStats total_;
  int imported_ = 0, unchanged_ = 0;
};

}  // namespace

int RunChtImport(const ChtImportRequest& request, std::ostream& out, std::ostream& err) {
  return ImportRun(request, out, err).Run();
}

}  // namespace zub::writer

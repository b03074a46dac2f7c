/*
 * Turns a folder of system folders into a database. Run fixes the list of platforms from the
 * source and the earlier import's record, takes them through ImportPlatform, and then writes the
 * files they share. Modules overlap by one: a converted platform waits in pending_ and is
 * completed while the next one is converted, so ConcludePending has to run once more after the
 * loop. Conclude puts fingerprints and counts into list_, and the record made from list_ is
 * written last; a run that stops before that leaves the earlier record in place.
 */
#include "writer/cht_import.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/parallel_work.h"
#include "writer/changed_file.h"
#include "writer/cht_database_texts.h"
#include "writer/cht_manifest.h"
#include "writer/cht_module.h"
#include "writer/cht_systems.h"
#include "writer/cht_text.h"
#include "writer/module_packer.h"

namespace zub::writer {
namespace {

namespace fs = std::filesystem;

constexpr size_t kPlatformRows = 51;  // the rows of the program's platform table
constexpr const char* kResourceName = "zub98dos.zbm";
constexpr const char* kSettingsName = "ZUB98DOS.INI";
// Part of every platform's fingerprint: a new layout of the modules rewrites them.
constexpr const char* kLayoutVersion = "cht-import 2";

// In seconds since 1970; a time that cannot be read counts as 0 and so does not raise the newest
// time of a platform.
int64_t MTime(const fs::path& p) {
  std::error_code ec;
  auto t = fs::last_write_time(p, ec);
  if (ec) return 0;
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::file_clock::to_sys(t).time_since_epoch())
      .count();
}

// A 64-bit FNV-1a hash over a sequence of strings, whose order counts.
class Fingerprint {
 public:
  void Add(std::string_view bytes) {
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001B3ull;
    // Marks the end of a string, so that "ab", "c" and "a", "bc" are different input.
    hash_ = (hash_ ^ 0xFF) * 0x100000001B3ull;
  }
  std::string Text() const { return platform::HexText(hash_, 16); }

 private:
  uint64_t hash_ = 0xCBF29CE484222325ull;
};

// ---- the folders ----

std::string Count(int n, const std::string& one, const std::string& many = {}) {
  return std::to_string(n) + " " + (n == 1 ? one : many.empty() ? one + "s" : many);
}

bool IsChtName(const std::string& name) {
  // The name must have something before ".cht", as the module writer cuts these four characters
  // off to get the game's name.
  return name.size() > 4 && platform::LowerAZ(name.substr(name.size() - 4)) == ".cht";
}

// The entries of a folder in byte order of their names, each with its name.
std::vector<std::pair<std::string, fs::directory_entry>> SortedEntries(const fs::path& dir,
                                                                       std::error_code& ec) {
  std::vector<std::pair<std::string, fs::directory_entry>> entries;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    entries.emplace_back(it->path().filename().string(), *it);
  }
  // A folder lists its files in no set order. The fingerprint and the numbers of the texts follow
  // this order, so without sorting an unchanged folder could look changed.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  return entries;
}

// The cheat files of a system folder with their sizes and times, looked up by
// `threads` threads.
std::vector<ChtSourceFile> ListCheatFiles(const fs::path& dir, unsigned threads,
                                          ChtSkipped& skipped) {
  std::vector<ChtSourceFile> files;
  std::error_code ec;
  for (const auto& [name, e] : SortedEntries(dir, ec)) {
    const std::string shown = dir.filename().string() + "/" + name;
    std::error_code ec2;
    if (e.is_directory(ec2)) {
      skipped.Add("folders inside a system folder", shown);
    } else if (!IsChtName(name) || !e.is_regular_file(ec2)) {
      skipped.Add("not cheat files (*.cht)", shown);
    } else {
      files.push_back({e.path(), name, 0, 0});
    }
  }
  // Each call fills the element with its own index, and the vector no longer grows, so the threads
  // need no lock.
  platform::ForEachInParallel(files.size(), threads, [&files](size_t i) {
    std::error_code ec2;
    files[i].size = fs::file_size(files[i].path, ec2);
    files[i].mtime = MTime(files[i].path);
  });
  return files;
}

// Names, sizes and times stand for the files; their contents are not read. The platform's key,
// module name and display names are part of it, so a changed name rebuilds the module as well.
std::string PlatformFingerprint(const ChtPlatform& p, const std::vector<ChtSourceFile>& files) {
  Fingerprint f;
  for (const std::string& s : {std::string(kLayoutVersion), p.key, p.module, p.german, p.english}) {
    f.Add(s);
  }
  for (const ChtSourceFile& s : files) {
    f.Add(s.name);
    f.Add(std::to_string(s.size) + " " + std::to_string(s.mtime));
  }
  return f.Text();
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
    // Stopping here also ensures that list_ gets at least one platform, which list_.front() needs
    // when the settings file is written.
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
    old_ = ReadChtManifest(outDir_ / kChtManifestName);
    ListPlatforms(folders, chosen);
    for (ChtManifestEntry& e : list_) {
      if (chosen.empty() || e.platform.folder == chosen) {
        if (!ImportPlatform(e)) return 2;
      }
    }
    if (!ConcludePending()) return 2;
    if (!WriteDatabaseFiles()) return 2;
    if (!r_.quiet) Summary();
    return 0;
  }

 private:
  std::vector<std::string> SystemFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    for (const auto& [name, e] : SortedEntries(r_.source, ec)) {
      std::error_code ec2;
      if (!e.is_directory(ec2)) {
        skipped_.Add("files outside the system folders", name);
      } else if (name.find_first_of("\t\r\n") != std::string::npos) {
        // The record separates its fields by tabs and its platforms by line ends, so such a name
        // could not be read back from it.
        skipped_.Add("system folders with a tab or line end in their name", name);
      } else {
        folders.push_back(name);
      }
    }
    return folders;
  }

  bool ChooseSystem(const std::vector<std::string>& folders, std::string& chosen) {
    // Three passes, from strict to loose: the exact name, the name in any case, then the key. With
    // folders "ABC" and "abc" the exact pass picks the one that was typed; in the later passes the
    // first match in byte order wins.
    for (const std::string& f : folders) {
      if (f == r_.system) chosen = f;
    }
    for (const std::string& f : folders) {
      if (chosen.empty() && platform::LowerAZ(f) == platform::LowerAZ(r_.system)) chosen = f;
    }
    for (const std::string& f : folders) {
      std::set<std::string> none;
      if (chosen.empty() &&
          platform::LowerAZ(ChtPlatformFor(f, none).key) == platform::LowerAZ(r_.system)) {
        chosen = f;
      }
    }
    if (chosen.empty())
      err_ << "zbmpack: no system folder " << r_.system << " in " << r_.source << "\n";
    return !chosen.empty();
  }

  // The platforms of the list: every system folder, or with one system chosen
  // that one and those an earlier import listed whose modules are still there.
  void ListPlatforms(const std::vector<std::string>& folders, const std::string& chosen) {
    std::vector<std::string> listed;
    if (chosen.empty()) {
      listed = folders;
      for (const ChtManifestEntry& e : old_) {
        if (std::find(folders.begin(), folders.end(), e.platform.folder) == folders.end()) {
          skipped_.Add("systems no longer in the source; their modules stay", e.platform.folder);
        }
      }
    } else {
      listed.push_back(chosen);
      for (const ChtManifestEntry& e : old_) {
        std::error_code ec;
        // The source is not looked at here: a platform whose folder is gone stays listed while its
        // module exists.
        if (e.platform.folder != chosen && fs::exists(outDir_ / e.platform.module, ec)) {
          listed.push_back(e.platform.folder);
        }
      }
      std::sort(listed.begin(), listed.end());
    }
    if (listed.size() > kPlatformRows) {
      // Of 53 names, listed[51] and listed[52] are left out: the last ones in byte order.
      for (size_t i = kPlatformRows; i < listed.size(); ++i) {
        skipped_.Add("systems beyond the 51 rows of the platform list", listed[i]);
      }
      listed.resize(kPlatformRows);
    }
    // The recorded keys are collected before a new folder gets one. Otherwise a new folder that
    // sorts first could take the key of a platform whose module exists already.
    std::set<std::string> taken;
    for (const std::string& folder : listed) {
      if (const ChtManifestEntry* e = FindChtManifestEntry(old_, folder))
        taken.insert(e->platform.key);
    }
    for (const std::string& folder : listed) {
      const ChtManifestEntry* e = FindChtManifestEntry(old_, folder);
      // A new platform starts with an empty fingerprint, which matches no computed one, so an
      // update converts it.
      list_.push_back(e ? *e : ChtManifestEntry{ChtPlatformFor(folder, taken), "", {}});
      if (e) {  // an earlier import's key stays; the names are this import's
        std::set<std::string> none;
        const ChtPlatform fresh = ChtPlatformFor(folder, none);
        list_.back().platform.german = fresh.german;
        list_.back().platform.english = fresh.english;
      }
    }
    DistinctNames();
  }

  // Two platforms never read the same in the platform selection: names that two
  // share become their system folders' names, which differ.
  void DistinctNames() {
    // One shared name, in either language, changes both names of both platforms. Where three share
    // one, the first pair is renamed as it is compared, and the third keeps the name, by then its
    // own.
    for (ChtManifestEntry& a : list_) {
      for (ChtManifestEntry& b : list_) {
        if (&a == &b) continue;
        if (a.platform.english == b.platform.english || a.platform.german == b.platform.german) {
          for (ChtPlatform* p : {&a.platform, &b.platform}) {
            p->german = p->english = ChtTextToCp437(p->folder).cp437;
          }
        }
      }
    }
  }

  // A platform whose files are converted, its module still to be completed.
  struct Converted {
    // Points into list_, which must not grow or be reordered once ListPlatforms is done.
    ChtManifestEntry* entry;
    std::string fingerprint;
    std::unique_ptr<ChtModuleWriter> writer;
  };
  // How completing a module went.
  struct Completed {
    std::optional<ChtWrittenModule> module;  // nothing: it could not be written
    std::string failure;                     // set: a step threw
    bool tooLarge = false;
  };

  // Converts the platform's files while the module of the platform before is
  // completed beside them, and concludes that one after.
  bool ImportPlatform(ChtManifestEntry& e) {
    const ChtPlatform& p = e.platform;
    const fs::path modulePath = outDir_ / p.module;
    const int jobs = r_.jobs > 0 ? r_.jobs : static_cast<int>(platform::HardwareThreads());
    std::vector<ChtSourceFile> files =
        ListCheatFiles(fs::path(r_.source) / p.folder, static_cast<unsigned>(jobs), skipped_);
    const std::string fingerprint = PlatformFingerprint(p, files);
    int64_t newest = 0;
    for (const ChtSourceFile& f : files) newest = std::max(newest, f.mtime);
    // Raised for unchanged platforms too, since the general texts are given the day of the newest
    // file.
    newestOfAll_ = std::max(newestOfAll_, newest);
    std::error_code ec;
    // The fingerprint comes from the record, and the module may have been deleted since; then it
    // is built again.
    if (r_.update && fingerprint == e.fingerprint && fs::exists(modulePath, ec)) {
      // The platform before is reported first, which keeps the output in list order.
      if (!ConcludePending()) return false;
      ++unchanged_;
      if (!r_.quiet) out_ << p.key << ": unchanged (" << p.folder << ")\n";
      return true;
    }
    auto writer = ChtModuleWriter::Start(p, modulePath, newest, fingerprint, err_);
    if (!writer) {
      // The run ends here either way, so the result is ignored; the platform before still gets its
      // chance to be completed.
      ConcludePending();
      return false;
    }
    Completed converted, before;
    std::ostringstream beforeErr;  // the module before says its problems after this one's
    // Task 1 runs just when a module is pending. err_ and skipped_ belong to task 0 meanwhile,
    // which is why the other one writes to a stream of its own. Attempt catches inside each task,
    // so a failure of one leaves the other's result usable.
    platform::RunInParallel(pending_ ? 2 : 1, [&](unsigned task) {
      if (task == 0) {
        Attempt(converted, [&] { writer->Convert(files, jobs, skipped_, err_); });
      } else {
        Attempt(before, [&] { before.module = pending_->writer->Complete(beforeErr); });
      }
    });
    err_ << beforeErr.str();
    if (!ConcludePending(before)) return false;
    if (converted.tooLarge || !converted.failure.empty()) {
      // There is nothing to complete after a failed conversion. Conclude does not use the writer,
      // so null will do; the one started here goes when the function returns.
      return Conclude({&e, fingerprint, nullptr}, converted);
    }
    pending_ = Converted{&e, fingerprint, std::move(writer)};
    return true;
  }

  // Runs a step of a module; what it throws becomes the failure.
  template <typename Step>
  static void Attempt(Completed& c, const Step& step) {
    // std::length_error is itself a std::exception, so its handler has to stand first; the flag it
    // sets lets the run go on with the next platform.
    try {
      step();
    } catch (const std::length_error& x) {  // a module past 2 GiB
      c.tooLarge = true;
      c.failure = x.what();
    } catch (const std::exception& x) {  // the fresh file of the cheat lists failed
      c.failure = x.what();
    }
  }

  // Completes the pending module, if any, and concludes it.
  bool ConcludePending() {
    if (!pending_) return true;
    Completed c;
    Attempt(c, [&] { c.module = pending_->writer->Complete(err_); });
    return ConcludePending(c);
  }

  bool ConcludePending(const Completed& c) {
    if (!pending_) return true;
    Converted done = std::move(*pending_);
    // A moved-from optional still holds a value; without the reset the same module would be
    // concluded again.
    pending_.reset();
    return Conclude(done, c);
  }

  // False stops the run with exit code 2. A module that is too large costs just its own platform,
  // whose list entry keeps the fingerprint and counts it had; other failures stop the import.
  bool Conclude(const Converted& done, const Completed& c) {
    ChtManifestEntry& e = *done.entry;
    const ChtPlatform& p = e.platform;
    if (!c.failure.empty()) {
      err_ << p.folder << ": " << c.failure << "; platform not imported\n";
      if (c.tooLarge) skipped_.Add("systems too large for one module", p.folder);
      return c.tooLarge;
    }
    if (!c.module) return false;
    const ChtStats& stats = c.module->stats;
    // Set once the module is in place, so the record does not vouch for one that failed.
    e.fingerprint = done.fingerprint;
    e.stats = stats;
    ++imported_;
    total_.files += stats.files;
    total_.games += stats.games;
    total_.entries += stats.entries;
    total_.cheats += stats.cheats;
    total_.warnings += stats.warnings;
    total_.filesWarned += stats.filesWarned;
    if (!r_.quiet) {
      out_ << p.key << ": " << p.module << ", " << Count(stats.games, "game") << ", "
           << Count(stats.cheats, "cheat") << " (" << p.folder << ")"
           << (c.module->written ? "" : ", unchanged") << "\n";
    }
    return true;
  }

  bool WriteDatabaseFiles() {
    std::vector<SourcePlatform> platforms;
    for (const ChtManifestEntry& e : list_) {
      platforms.push_back(
          {0, e.platform.key, e.platform.german, e.platform.english, e.platform.module});
    }
    bool written = false;
    const ChtCollectionInfo info = ReadChtCollectionInfo(r_.source);
    if (!WriteIfChanged(outDir_ / "systems.zbm",
                        PackPlatformList(platforms, ChtCreditsLines(info)).bytes, written, err_)) {
      return false;
    }
    for (const BuiltFile& f : ChtGeneralTextModules(list_, info, ChtDayText(newestOfAll_))) {
      if (!WriteIfChanged(outDir_ / f.name, f.bytes, written, err_)) return false;
    }
    std::error_code ec;
    if (!r_.resources.empty()) {
      std::string why;
      const auto bytes = platform::ReadWholeHostFile(r_.resources, &why);
      if (!bytes) {
        err_ << r_.resources << ": cannot be read: " << why << "\n";
        return false;
      }
      if (!WriteIfChanged(outDir_ / kResourceName, *bytes, written, err_)) return false;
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
    return WriteIfChanged(outDir_ / kChtManifestName, ChtManifestText(list_), written, err_);
  }

  void Summary() {
    // Covers the platforms converted in this run; unchanged ones are counted apart, so files and
    // games can be fewer than the database holds.
    out_ << "Imported " << Count(imported_, "system") << ": " << Count(total_.files, "file") << ", "
         << Count(total_.games, "game") << " in " << Count(total_.entries, "entry", "entries")
         << ", " << Count(total_.cheats, "cheat");
    if (unchanged_ > 0) out_ << "; " << unchanged_ << " unchanged";
    out_ << "\n  platform list: " << list_.size() << " platforms in " << outDir_.string() << "\n";
    if (total_.warnings > 0) {
      out_ << "  " << Count(total_.warnings, "warning") << " about "
           << Count(total_.filesWarned, "file") << " (on the error output)\n";
    }
    skipped_.Print(out_);
  }

  // A reference, so the request has to outlive the run.
  const ChtImportRequest& r_;
  std::ostream& out_;
  std::ostream& err_;
  fs::path outDir_;
  // old_ is the record as read and stays as it is; list_ becomes the new record.
  std::vector<ChtManifestEntry> old_, list_;
  ChtSkipped skipped_;
  ChtStats total_;
  int imported_ = 0, unchanged_ = 0;
  int64_t newestOfAll_ = 0;  // the newest cheat file of the listed platforms
  std::optional<Converted> pending_;
};

}  // namespace

int RunChtImport(const ChtImportRequest& request, std::ostream& out, std::ostream& err) {
  return ImportRun(request, out, err).Run();
}

}  // namespace zub::writer

/*
 * Carries out a whole extraction command and turns the results into one exit code. RunExtractor
 * parses the words, expands the archive name, and gives each archive its own ArchiveExtraction;
 * they all add to one Tally. For each archive, Run gets the entries from the entry index or by
 * reading the headers, and Extract takes them one at a time through name checks, the host target,
 * the overwrite rules and a writer. A failed entry is reported and counted, and the work goes on
 * with the next one.
 */
#include "rar/extractor.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/cp437.h"
#include "rar/archive_reader.h"
#include "rar/decrypted_copy.h"
#include "rar/entry_cipher.h"
#include "rar/entry_index.h"
#include "rar/entry_names.h"
#include "rar/entry_writer.h"
#include "rar/extractor_options.h"
#include "rar/host_tool.h"
#include "rar/target_folder.h"

namespace zub::rar {
namespace {

namespace fs = std::filesystem;

struct Tally {
  int extracted = 0;
  int errors = 0;
  int worst = 0;  // the highest failure code
  // Keeps the highest code by number, not the latest: a CRC error (3) followed by a refused name
  // (2) leaves worst at 3 with errors at 2.
  void Fail(int code) {
    ++errors;
    worst = std::max(worst, code);
  }
};

// No separator is added after a drive colon, so "C:" and "A.TXT" give "C:A.TXT", which is relative
// to that drive's current folder; "C:\OUT" gives "C:\OUT\A.TXT".
std::string JoinDos(const std::string& dir, const std::string& relative) {
  if (dir.empty()) return relative;
  char last = dir.back();
  return last == '\\' || last == '/' || last == ':' ? dir + relative : dir + "\\" + relative;
}

std::string ParentOf(const std::string& dosPath) {
  size_t cut = dosPath.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : dosPath.substr(0, cut);
}

// Longer components the host file systems do not take.
constexpr size_t kHostNameMax = 255;

// Where an entry goes on the host: the destination and the components below it.
// A name DOS can hold goes through the DOS mapping of the destination (which
// finds existing folders without regard to case); another is the destination's
// host path with the UTF-8 components.
std::optional<TargetPath> HostTarget(const platform::DriveMap& drives,
                                     const std::string& destination, const std::string& dosRelative,
                                     const std::string& utf8Relative) {
  auto base = platform::ToHostPath(drives, destination.empty() ? std::string(".") : destination);
  if (!base) return std::nullopt;
  // The two names agree only when the DOS name lost nothing in CP437. If they differ, the DOS
  // mapping would write a different name, so the UTF-8 components are used as they are.
  if (platform::Cp437ToUtf8(dosRelative) == utf8Relative) {
    auto full = platform::ToHostPath(drives, JoinDos(destination, dosRelative));
    if (!full) return std::nullopt;
    return SplitBelow(*base, *full);
  }
  TargetPath target{*base, {}};
  size_t start = 0;
  // The "<=" lets the last component through and then ends the loop: for "a\b" start goes 0, 2, 4
  // and the parts are "a" and "b". At least one part always results, which ReadyToWrite needs for
  // its size() - 1 and back().
  while (start <= utf8Relative.size()) {
    size_t end = utf8Relative.find('\\', start);
    if (end == std::string::npos) end = utf8Relative.size();
    std::string part = utf8Relative.substr(start, end - start);
    // The size counts UTF-8 bytes, not letters, so a name of 100 letters that take three bytes
    // each is refused.
    if (part.size() > kHostNameMax) return std::nullopt;
    target.parts.push_back(part);
    start = end + 1;
  }
  return target;
}

// The archives the name stands for: itself, or the files its wildcards match in
// its folder, in name order.
std::vector<std::string> ArchiveNames(const platform::DriveMap& drives,
                                      const std::string& pattern) {
  // The colon counts as a cut too, so "C:*.RAR" splits into "C:" and "*.RAR". The separator stays
  // with the folder, and folder + e.name is then a complete name again.
  size_t cut = pattern.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  // A plain name is returned without looking whether it exists; Run reports it when it cannot be
  // opened. Only a mask can give an empty list here.
  if (!HasWildcards(mask)) return {pattern};
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& e :
       ListDirectory(drives, folder.empty() ? std::string(".") : folder)) {
    if (!e.isDirectory && MatchesMask(mask, e.name)) names.push_back(folder + e.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A null result means the archive can be handled; Run puts any other text into its message.
const char* UnsupportedKind(Unsupported kind) {
  switch (kind) {
    case Unsupported::None: return nullptr;
    case Unsupported::Rar5: return "a RAR 5 archive";
    case Unsupported::Rar14: return "an archive of RAR 1.4 or older";
    case Unsupported::EncryptedHeaders: return "a RAR archive with encrypted headers";
    case Unsupported::MultiVolume: return "a volume of a multi-volume RAR archive";
  }
  return "an unknown RAR archive";
}

// Works through one archive. It keeps references to the caller's options, printer, tally and index
// folder, so these must outlive it. Run must set archiveHost_ and contents_ before any Extract,
// because WriteCompressed reads both.
class ArchiveExtraction {
 public:
  ArchiveExtraction(const platform::DriveMap& drives, const ExtractorOptions& o,
                    const ExtractorPrint& print, Tally& tally,
                    const std::string& entryIndexDirectory)
      : drives_(drives),
        o_(o),
        print_(print),
        tally_(tally),
        entryIndexDirectory_(entryIndexDirectory) {}

  void Run(const std::string& archiveName) {
    print_("");
    print_("Extracting from " + archiveName);
    auto file = platform::File::Open(drives_, archiveName, platform::OpenMode::ReadBinary);
    if (!file) return Fatal("Cannot open " + archiveName);
    archiveHost_ = platform::ToHostPath(drives_, archiveName).value_or(fs::path());
    // Any list that comes back counts as the answer, even an empty one; the headers are walked
    // only when there is no list at all.
    if (auto found = IndexedEntries(*file, archiveName)) {
      // Only archives that are not solid are indexed: an entry needs no other.
      contents_ = {.isRar = true, .reachedEnd = true, .entries = std::move(*found)};
      // No Selected test here: the lookup was already made with the only mask there is.
      for (const ArchiveEntry& entry : contents_.entries) Extract(*file, entry);
      return;
    }
    contents_ = ReadArchive(*file);
    const ArchiveContents& contents = contents_;
    if (!contents.isRar) return Fatal(archiveName + " is not a RAR archive");
    if (const char* what = UnsupportedKind(contents.unsupported)) {
      return Fatal(archiveName + " is " + what + ": not supported");
    }
    if (DamagedBeforeFirstEntry(contents, contents.entries.size())) {
      return Fatal("Bad archive header in " + archiveName + ": " + contents.stoppedAt);
    }
    for (const ArchiveEntry& entry : contents.entries) {
      if (Selected(entry)) Extract(*file, entry);
    }
  }

 private:
  // Ends the work on this archive only. RunExtractor still goes on to the next one, and the code
  // counts in the final result.
  void Fatal(const std::string& message) {
    print_(message);
    tally_.Fail(kExitFatal);
  }

  void Report(const char* what, const std::string& name, const std::string& note) {
    print_(std::string(what) + "  " + name + (note.empty() ? "" : "  " + note));
  }

  // The entries a single name without wildcards selects, through the entry
  // index; nothing when there is no index to use.
  std::optional<std::vector<ArchiveEntry>> IndexedEntries(platform::File& file,
                                                          const std::string& archiveName) {
    // One lookup answers for one exact name, so two names, a wildcard or no mask at all lead to
    // the full header read.
    if (entryIndexDirectory_.empty() || o_.masks.size() != 1 || HasWildcards(o_.masks[0]))
      return std::nullopt;
    return FindEntriesByName(drives_, file, archiveName, entryIndexDirectory_, o_.masks[0]);
  }

  bool Selected(const ArchiveEntry& entry) const { return SelectedByMasks(o_.masks, entry.name); }

  // Takes one entry from its archive name to a file or folder on disk. Each way out either reports
  // and counts a failure, reports a skip without counting it, or finishes the entry, so the loops
  // in Run need no result.
  void Extract(platform::File& archive, const ArchiveEntry& entry) {
    std::string why;
    auto relative = SafeRelativePath(entry.name, &why);
    // Both forms of the name must pass, since HostTarget may build the path from either one.
    auto hostRelative = SafeRelativePath(entry.hostName, &why);
    // An empty host name would otherwise be refused as an empty name, which would puzzle a user
    // who sees a name in the report.
    if (entry.hostName.empty()) why = "a name that cannot be written on this host";
    if (!relative || !hostRelative) {
      Report("Refused   ", entry.name, "(" + why + ")");
      return tally_.Fail(kExitFatal);
    }
    if (entry.IsLink()) return Report("Skipping  ", entry.name, "(a symbolic link: not extracted)");
    // A skip is not an error. With -sl1000 an entry declaring 999 bytes is taken and one declaring
    // 1000 is skipped; folders pass whatever they declare.
    if (o_.sizeBelow && !entry.IsFolder() && entry.unpackedSize >= *o_.sizeBelow) {
      return Report("Skipping  ", entry.name,
                    "(declares " + std::to_string(entry.unpackedSize) + " bytes: -sl)");
    }
    // With 'e' only the last component is used, so "DOCS\A.TXT" lands directly in the destination
    // as "A.TXT".
    const bool flat = o_.command != 'x';
    const std::string shown = JoinDos(o_.destination, flat ? BaseName(*relative) : *relative);
    auto target = HostTarget(drives_, o_.destination, flat ? BaseName(*relative) : *relative,
                             flat ? BaseName(*hostRelative) : *hostRelative);
    if (!target) {
      Report("Refused   ", shown, "(a name that cannot be written on this host)");
      return tally_.Fail(kExitFatal);
    }
    if (entry.IsFolder()) {
      // The full count of parts includes the entry's own folder, where ReadyToWrite stops one
      // short of the file name. Folders are not added to the extracted count, so an archive of
      // folders alone ends as "No files to extract".
      if (!flat && !TargetFolder::Open(*target, target->parts.size(), &why)) {
        Report("Cannot create", shown, "(" + why + ")");
        tally_.Fail(kExitWrite);
      }
      return;
    }
    auto folder = ReadyToWrite(*target, shown, entry.dosTime);
    // ReadyToWrite has already printed the reason and counted it if it was a failure.
    if (!folder) return;
    const std::string& name = target->parts.back();
    // This runs before either writer, so an entry that cannot be decoded never gets as far as a
    // scratch file or a host tool.
    WriteResult result = Unsupported(entry);
    if (result.code == 0) {
      result = entry.IsStored()
                   ? WriteStoredEntry(archive, entry, o_.password, *folder, name, o_.keepBroken)
                   : WriteCompressed(archive, entry, *folder, name);
    }
    if (result.code != 0) {
      Report("Failed    ", shown, result.note);
      return tally_.Fail(result.code);
    }
    Report("Extracting", shown, "OK");
    ++tally_.extracted;
  }

  // The entry's folder, or nothing when the file is to be left alone (it
  // exists, or is not older with -u) or its folder cannot be reached.
  std::optional<TargetFolder> ReadyToWrite(const TargetPath& target, const std::string& shown,
                                           uint32_t entryTime) {
    std::string why;
    // The last part is the file itself: for "X\Y\A.TXT" two of the three parts are opened.
    auto folder = TargetFolder::Open(target, target.parts.size() - 1, &why);
    if (!folder) {
      Report("Cannot create", ParentOf(shown), "(" + why + ")");
      tally_.Fail(kExitWrite);
      return std::nullopt;
    }
    const std::string& name = target.parts.back();
    switch (KindOfTarget(*folder, name)) {
      case TargetKind::None: return folder;
      // A folder in the way is a failure even with -o+, as a file cannot take its place.
      case TargetKind::Folder:
        Report("Failed    ", shown, "(a folder of that name exists)");
        tally_.Fail(kExitWrite);
        return std::nullopt;
      case TargetKind::File:
        // Tested before the overwrite switch, so with both -u and -o+ a file that is as new as the
        // entry is still left alone.
        if (o_.onlyNewer && TargetIsNotOlder(*folder, name, entryTime)) {
          Report("Skipping  ", shown, "(not newer)");
          return std::nullopt;
        }
        break;
      case TargetKind::Other: break;  // a link or a device: replaced, never written through
    }
    // -u replaces older files by itself; otherwise only -o+ overwrites.
    if (!o_.overwrite && !o_.onlyNewer) {
      Report("Skipping  ", shown, "(exists)");
      return std::nullopt;
    }
    return folder;
  }

  // Gives code 0 when the entry can be tried. Inside this class the name hides the enum
  // Unsupported, which UnsupportedKind uses outside it.
  WriteResult Unsupported(const ArchiveEntry& entry) const {
    if (entry.IsSplit()) return {kExitFatal, "(continued in another volume: not supported)"};
    const CipherKind cipher = CipherOf(entry);
    if (cipher == CipherKind::Rar13) {
      return {kExitFatal, "(encrypted with the RAR 1.3 cipher: not supported)"};
    }
    if (cipher == CipherKind::Aes && !entry.HasSalt()) {
      return {kExitFatal, "(encrypted with AES without a salt: not supported)"};
    }
    // Comes last, so nobody is asked for a password for an entry that would be refused even with
    // one.
    if (entry.IsEncrypted() && o_.password.empty())
      return {kExitFatal, "(encrypted: password needed)"};
    return {};
  }

  // Unpacks through the host tool into a private folder, then hands the result to
  // WriteUnpackedEntry, which checks size and CRC-32 before the file takes its name.
  WriteResult WriteCompressed(platform::File& archive, const ArchiveEntry& entry,
                              const TargetFolder& folder, const std::string& name) {
    // The search may start a process, so its result is kept for the later entries of this archive,
    // also when nothing was found.
    if (!tool_) tool_ = FindHostTool();
    if (!*tool_) {
      return {kExitFatal, std::string("(compressed: install the package \"") + kToolPackage +
                              "\" to extract it)"};
    }
    // Lives until the return, after WriteUnpackedEntry has copied the bytes; leaving the function
    // earlier removes the folder as well.
    PrivateTempDir temp;
    if (!temp.ok()) return {kExitFatal, "(no temporary folder)"};
    // The tool never sees the password: it gets a copy we decrypted ourselves.
    fs::path source = archiveHost_;
    int index = entry.index;
    if (entry.IsEncrypted()) {
      source = temp.Name("decrypted.rar");
      if (!WriteDecryptedCopy(archive, contents_, entry, o_.password, source, index)) {
        return {kExitFatal, "(cannot decrypt the entry)"};
      }
    }
    fs::path unpackDir = temp.Name("out", true);
    // Called only to register the path for removal at exit; the returned path is not needed.
    temp.Name("out/" + BaseName(entry.hostName));  // the name the tool gives it
    std::error_code ec;
    fs::create_directory(unpackDir, ec);
    std::string why;
    auto unpacked =
        UnpackWithTool(**tool_, source, index, entry.hostName, entry.unpackedSize, unpackDir, &why);
    if (!unpacked) {
      // A wrong password decrypts to garbage that the tool rejects, so a failure on an encrypted
      // entry gets the CRC code 3 and on a plain one the fatal code 2.
      return {entry.IsEncrypted() ? kExitCrc : kExitFatal,
              "(" + why + (entry.IsEncrypted() ? ": wrong password?" : "") + ")"};
    }
    return WriteUnpackedEntry(*unpacked, entry, folder, name, o_.keepBroken);
  }

  const platform::DriveMap& drives_;
  const ExtractorOptions& o_;
  const ExtractorPrint& print_;
  Tally& tally_;
  const std::string& entryIndexDirectory_;
  fs::path archiveHost_;
  // Run loops over the entries held here while Extract works, so this must not be replaced during
  // the loop.
  ArchiveContents contents_;
  // The outer optional says whether the search was made, the inner one whether it found a tool.
  std::optional<std::optional<HostTool>> tool_;
};

}  // namespace

int RunExtractor(const platform::DriveMap& drives, const std::vector<std::string>& args,
                 const ExtractorPrint& print, const std::string& entryIndexDirectory) {
  std::string error;
  auto options = ParseExtractorArguments(drives, args, error);
  if (!options) {
    print(error);
    return kExitUsage;
  }
  Tally tally;
  std::vector<std::string> archives = ArchiveNames(drives, options->archive);
  if (archives.empty()) {
    print("No archives match " + options->archive);
    return kExitNothing;
  }
  for (const std::string& archive : archives)
    ArchiveExtraction(drives, *options, print, tally, entryIndexDirectory).Run(archive);
  print("");
  // A single failure outweighs all successes: five files extracted and one CRC error return 3.
  if (tally.errors > 0) {
    print("Total errors: " + std::to_string(tally.errors));
    return tally.worst;
  }
  // Skipped files count as neither success nor error, so a run in which every file already exists
  // ends here with code 1.
  if (tally.extracted == 0) {
    print("No files to extract");
    return kExitNothing;
  }
  print(tally.extracted == 1 ? "All OK (1 file)"
                             : "All OK (" + std::to_string(tally.extracted) + " files)");
  return kExitExtracted;
}

}  // namespace zub::rar

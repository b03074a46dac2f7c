#include "platform/rar/extractor.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/rar/archive_reader.h"
#include "platform/rar/decrypted_copy.h"
#include "platform/rar/entry_cipher.h"
#include "platform/rar/entry_names.h"
#include "platform/rar/entry_writer.h"
#include "platform/rar/extractor_options.h"
#include "platform/rar/host_tool.h"

namespace zub::platform::rar {
namespace {

namespace fs = std::filesystem;

struct Tally {
  int extracted = 0;
  int errors = 0;
  int worst = 0;  // the highest failure code
  void Fail(int code) {
    ++errors;
    worst = std::max(worst, code);
  }
};

std::string JoinDos(const std::string& dir, const std::string& relative) {
  if (dir.empty()) return relative;
  char last = dir.back();
  return last == '\\' || last == '/' || last == ':' ? dir + relative : dir + "\\" + relative;
}

bool MakeDirectories(const std::string& dosPath) {
  auto host = ToHostPath(dosPath);
  std::error_code ec;
  if (!host) return false;
  fs::create_directories(*host, ec);
  return fs::is_directory(*host, ec);
}

std::string ParentOf(const std::string& dosPath) {
  size_t cut = dosPath.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : dosPath.substr(0, cut);
}

// The archives the name stands for: itself, or the files its wildcards match in
// its folder, in name order.
std::vector<std::string> ArchiveNames(const std::string& pattern) {
  size_t cut = pattern.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  if (!HasWildcards(mask)) return {pattern};
  std::vector<std::string> names;
  for (const DirectoryEntry& e : ListDirectory(folder.empty() ? std::string(".") : folder)) {
    if (!e.isDirectory && MatchesMask(mask, e.name)) names.push_back(folder + e.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ArchiveExtraction {
 public:
  ArchiveExtraction(const ExtractorOptions& o, const ExtractorPrint& print, Tally& tally)
      : o_(o), print_(print), tally_(tally) {}

  void Run(const std::string& archiveName) {
    print_("");
    print_("Extracting from " + archiveName);
    auto file = File::Open(archiveName, OpenMode::ReadBinary);
    if (!file) return Fatal("Cannot open " + archiveName);
    contents_ = ReadArchive(*file);
    const ArchiveContents& contents = contents_;
    if (!contents.isRar) return Fatal(archiveName + " is not a RAR archive");
    if (contents.entries.empty() && !contents.reachedEnd && contents.stoppedAt != "end of file") {
      return Fatal("Bad archive header in " + archiveName + ": " + contents.stoppedAt);
    }
    archiveHost_ = ToHostPath(archiveName).value_or(fs::path());
    for (const ArchiveEntry& entry : contents.entries) {
      if (Selected(entry)) Extract(*file, entry);
    }
  }

 private:
  void Fatal(const std::string& message) {
    print_(message);
    tally_.Fail(kExitFatal);
  }

  void Report(const char* what, const std::string& name, const std::string& note) {
    print_(std::string(what) + "  " + name + (note.empty() ? "" : "  " + note));
  }

  bool Selected(const ArchiveEntry& entry) const {
    if (o_.masks.empty()) return true;
    return std::any_of(o_.masks.begin(), o_.masks.end(),
                       [&](const std::string& m) { return MatchesMask(m, entry.name); });
  }

  void Extract(File& archive, const ArchiveEntry& entry) {
    std::string why;
    auto relative = SafeRelativePath(entry.name, &why);
    if (!relative) {
      Report("Refused   ", entry.name, "(" + why + ")");
      return tally_.Fail(kExitFatal);
    }
    if (entry.IsFolder()) {
      if (o_.command == 'x' && !MakeDirectories(JoinDos(o_.destination, *relative))) {
        Report("Cannot create", JoinDos(o_.destination, *relative), "");
        tally_.Fail(kExitWrite);
      }
      return;
    }
    std::string target = JoinDos(o_.destination, o_.command == 'x' ? *relative : BaseName(*relative));
    if (!ReadyToWrite(target, entry.dosTime)) return;
    WriteResult result = Unsupported(entry);
    if (result.code == 0) {
      result = entry.IsStored() ? WriteStored(archive, entry, target)
                                : WriteCompressed(archive, entry, target);
    }
    if (result.code != 0) {
      Report("Failed    ", target, result.note);
      return tally_.Fail(result.code);
    }
    Report("Extracting", target, "OK");
    ++tally_.extracted;
  }

  // False when the file is to be left alone (it exists, or is not older with -u)
  // or its folder cannot be made.
  bool ReadyToWrite(const std::string& target, uint32_t entryTime) {
    if (IsDirectory(target)) {
      Report("Failed    ", target, "(a folder of that name exists)");
      tally_.Fail(kExitWrite);
      return false;
    }
    if (FileLength(target)) {
      if (o_.onlyNewer && TargetIsNotOlder(target, entryTime)) {
        Report("Skipping  ", target, "(not newer)");
        return false;
      }
      // -u replaces older files by itself; otherwise only -o+ overwrites.
      if (!o_.overwrite && !o_.onlyNewer) {
        Report("Skipping  ", target, "(exists)");
        return false;
      }
    }
    std::string parent = ParentOf(target);
    if (!parent.empty() && !MakeDirectories(parent)) {
      Report("Cannot create", parent, "");
      tally_.Fail(kExitWrite);
      return false;
    }
    return true;
  }

  WriteResult Unsupported(const ArchiveEntry& entry) const {
    if (entry.IsSplit()) return {kExitFatal, "(continued in another volume: not supported)"};
    const CipherKind cipher = CipherOf(entry);
    if (cipher == CipherKind::Rar13) {
      return {kExitFatal, "(encrypted with the RAR 1.3 cipher: not supported)"};
    }
    if (cipher == CipherKind::Aes && !entry.HasSalt()) {
      return {kExitFatal, "(encrypted with AES without a salt: not supported)"};
    }
    if (entry.IsEncrypted() && o_.password.empty()) return {kExitFatal, "(encrypted: password needed)"};
    return {};
  }

  WriteResult WriteStored(File& archive, const ArchiveEntry& entry, const std::string& target) {
    return WriteEntry(archive, false, entry, o_.password, target, o_.keepBroken);
  }

  WriteResult WriteCompressed(File& archive, const ArchiveEntry& entry, const std::string& target) {
    if (!tool_) tool_ = FindHostTool();
    if (!*tool_) {
      return {kExitFatal, std::string("(compressed: install the package \"") + kToolPackage +
                              "\" to extract it)"};
    }
    PrivateTempDir temp;
    if (!temp.ok()) return {kExitFatal, "(no temporary folder)"};
    // The tool never sees the password: it gets a copy we decrypted ourselves.
    fs::path source = archiveHost_;
    int index = entry.index;
    if (entry.IsEncrypted()) {
      source = temp.path() / "decrypted.rar";
      if (!WriteDecryptedCopy(archive, contents_, entry, o_.password, source, index)) {
        return {kExitFatal, "(cannot decrypt the entry)"};
      }
    }
    fs::path unpackDir = temp.path() / "out";
    std::error_code ec;
    fs::create_directory(unpackDir, ec);
    std::string why;
    auto unpacked = UnpackWithTool(**tool_, source, index, entry.name, unpackDir, &why);
    if (!unpacked) {
      return {entry.IsEncrypted() ? kExitCrc : kExitFatal,
              "(" + why + (entry.IsEncrypted() ? ": wrong password?" : "") + ")"};
    }
    auto file = File::Open(unpacked->string(), OpenMode::ReadBinary);
    if (!file) return {kExitFatal, "(cannot read what the host tool unpacked)"};
    return WriteEntry(*file, true, entry, {}, target, o_.keepBroken);
  }

  const ExtractorOptions& o_;
  const ExtractorPrint& print_;
  Tally& tally_;
  fs::path archiveHost_;
  ArchiveContents contents_;
  std::optional<std::optional<HostTool>> tool_;
};

}  // namespace

int RunExtractor(const std::vector<std::string>& args, const ExtractorPrint& print) {
  std::string error;
  auto options = ParseExtractorArguments(args, error);
  if (!options) {
    print(error);
    return kExitUsage;
  }
  Tally tally;
  std::vector<std::string> archives = ArchiveNames(options->archive);
  if (archives.empty()) {
    print("No archives match " + options->archive);
    return kExitNothing;
  }
  for (const std::string& archive : archives) ArchiveExtraction(*options, print, tally).Run(archive);
  print("");
  if (tally.errors > 0) {
    print("Total errors: " + std::to_string(tally.errors));
    return tally.worst;
  }
  if (tally.extracted == 0) {
    print("No files to extract");
    return kExitNothing;
  }
  print(tally.extracted == 1 ? "All OK (1 file)" : "All OK (" + std::to_string(tally.extracted) + " files)");
  return kExitExtracted;
}

}  // namespace zub::platform::rar

// Text cheats: the member (stored as it is, or packed in the archive part and
// unpacked into WorkDir), cut to the sections of the wanted language,
// translated and put under a heading in the scratch file, then shown.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

#include "console/resource_texts.h"
#include "console/write_error_box.h"
#include "location/file_location.h"
#include "modules/cheat_words.h"
#include "modules/external_commands.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "modules/packed_member.h"
#include "modules/scroll_text.h"
#include "modules/text_viewer.h"
#include "platform/ascii_text.h"
#include "platform/cleanup_registry.h"
#include "platform/files.h"

namespace zub::modules::open_cheat {
namespace {

constexpr const char* kScratchName = "~zub_vw.tmp";
constexpr char kRule = '\xC4';

// Files made for one text, deleted however the showing ends, a signal that ends
// the program included.
class ScratchFiles {
 public:
  explicit ScratchFiles(const platform::DriveMap& drives) : drives_(drives) {}
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
  ~ScratchFiles() {
    for (const std::string& f : files_) location::DeleteIfExists(drives_, f);
    for (int slot : slots_) platform::cleanup::Forget(slot);
  }
  void Add(std::string file) {
    if (auto host = platform::ToHostPath(drives_, file)) {
      slots_.push_back(platform::cleanup::RemoveOnExit(*host));
    }
    files_.push_back(std::move(file));
  }

 private:
  const platform::DriveMap& drives_;
  std::vector<std::string> files_;
  std::vector<int> slots_;
};

// A text read from `offset` up to `end` (for a member stored as it is, where
// StoredTextEnd puts it).
struct TextSource {
  std::string file;
  int64_t offset = 0;
  int64_t end = INT64_MAX;
};

// Where the text of member dataName starts, or nothing after an error box.
std::optional<TextSource> FindText(platform::Machine& m, state::Cycle& c,
                                   const std::string& modulePath, const std::string& moduleFile,
                                   std::string& dataName, const std::optional<std::string>& game,
                                   ScratchFiles& made) {
  int32_t size = 0;
  const int32_t p = LookupMember(m, c, modulePath, dataName, size);
  // A packed member's archive name is its number without a sign.
  if ((p < 1 && p != kPackedMember) || (p == kPackedMember && size < 0)) {
    ShowCheatNotFound(m, c, dataName, game, moduleFile);
    return std::nullopt;
  }
  TextSource source{modulePath, p};
  if (auto module = platform::File::Open(m.drives, modulePath, platform::OpenMode::ReadBinary)) {
    if (p >= 1) source.end = StoredTextEnd(*module, p);
  }
  if (p == kPackedMember) {
    // Named for removal before it exists: a signal during the extraction takes
    // the decrypted text away too.
    made.Add(c.WorkDir + std::to_string(size));
    source = {UnpackMember(m, c, modulePath, size), 0, INT64_MAX};
  }
  const auto length = platform::FileLength(m.drives, source.file);
  if (!length || static_cast<int64_t>(*length) <= source.offset || source.end <= source.offset) {
    if (p == kPackedMember) location::DeleteIfExists(m.drives, source.file);
    ShowNoText(m, c);
    return std::nullopt;
  }
  return source;
}

// The heading centred on 80 columns and underlined; a half column goes to the
// even neighbour, so 15 and 17 characters both start in column 32. A refused
// line is remembered by the file, whose Close reports it.
void WriteHeading(platform::File& out, const std::string& heading) {
  const int length = static_cast<int>(heading.size());
  int half = length / 2;
  if (length % 2 == 1 && half % 2 == 1) ++half;
  const std::string indent(static_cast<size_t>(std::max(40 - half, 1) - 1), ' ');
  out.WriteLine(indent + heading);
  out.WriteLine(indent + std::string(heading.size(), kRule));
  out.WriteLine("");
}

// Copies the lines of `in` that belong to `language`: the lines before the first
// marker, those after "~M" or "~B", and after "~E" or "~G" only for that letter.
void CopySections(const state::Cycle& c, platform::File& in, int64_t end, platform::File& out,
                  const std::string& language) {
  const std::string wanted = platform::UpperAZ(language);
  bool visible = true;
  for (std::string line;;) {
    const int64_t start = in.Tell();
    if (start >= end || !in.ReadLine(line)) break;
    if (in.Tell() > end) {
      // The last line runs into the directory: its part before it, without the
      // zero bytes that pad the directory's start.
      line.resize(std::min(line.size(), static_cast<size_t>(end - start)));
      line.erase(line.find_last_not_of('\0') + 1);
      if (line.empty()) break;
    }
    const TextSection section = SectionOf(line);
    if (section == TextSection::English || section == TextSection::German) {
      visible = wanted == (section == TextSection::English ? "E" : "G");
    } else if (section == TextSection::Both) {
      visible = true;
    } else if (visible) {
      TranslateText(c, line);
      out.WriteLine(line);
      // The rest would be refused too; the file's Close reports it.
      if (out.WriteError() != 0) break;
    }
  }
}

enum class Written { Done, NoText, Refused };

Written WriteViewerText(platform::Machine& m, state::Cycle& c, const TextSource& source,
                        const std::string& scratch, int type, const std::string& title,
                        std::string& language, const std::optional<std::string>& game,
                        std::string& reason) {
  auto in = platform::File::Open(m.drives, source.file, platform::OpenMode::ReadText);
  if (!in || !in->Seek(source.offset)) return Written::NoText;
  auto out = platform::File::Open(m.drives, scratch, platform::OpenMode::NewScratch, &reason);
  if (!out) return Written::Refused;
  if (type == kScrollingCheat) {
    // A refused line is remembered by the file; the Close below reports it.
    out->WriteLine(console::ResourceText(c, 410, "Use + and - to adjust speed"));
    out->WriteLine("");
  } else if (game) {
    WriteHeading(*out, CheatHeading(game, title));
  }
  if (language.empty()) language = c.Language;
  CopySections(c, *in, source.end, *out, language);
  if (out->Close()) return Written::Done;
  reason = console::WriteErrorReason();
  return Written::Refused;
}

// The whole module file as the text, unfiltered.
bool CopyWholeFile(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                   const std::string& scratch) {
  location::DeleteIfExists(m.drives, scratch);
  RunCommand(m, c,
             CommandCall{.name = "copy",
                         .args = {PathArgument(modulePath), PathArgument(scratch)},
                         .redirect = "nul"});
  return platform::FileLength(m.drives, scratch).has_value();
}

}  // namespace

void OpenTextCheat(platform::Machine& m, state::Cycle& c, const std::string& modulePath,
                   const std::string& moduleFile, std::string& dataName, int type,
                   const std::string& title, std::string& language,
                   const std::optional<std::string>& game) {
  const std::string scratch = c.WorkDir + kScratchName;
  ScratchFiles made(m.drives);
  made.Add(scratch);
  if (dataName.empty()) {
    if (!CopyWholeFile(m, c, modulePath, scratch)) return ShowNoText(m, c);
  } else {
    auto source = FindText(m, c, modulePath, moduleFile, dataName, game, made);
    if (!source) return;
    std::string reason;
    switch (WriteViewerText(m, c, *source, scratch, type, title, language, game, reason)) {
      case Written::Done: break;
      case Written::NoText: return ShowNoText(m, c);
      case Written::Refused:
        // A part of the text must not pass for all of it.
        return console::ShowWriteError(m, c, "The text", scratch, reason, "It is not shown.");
    }
  }
  if (type == kScrollingCheat) {
    ScrollText(m, c, scratch);
  } else {
    // A cheat found by the search through the cheats opens on the first place
    // that holds one of the words, spelt as the text spells it.
    const std::string search =
        c.ViewerSearchWords.empty()
            ? ""
            : FirstSpellingInFile(m.drives, scratch, ParseSearchTerms(c.ViewerSearchWords));
    ViewText(m, c, scratch, 1, dataName, search);
  }
}

}  // namespace zub::modules::open_cheat

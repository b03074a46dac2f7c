/*
 * Builds module files and update archives in memory from the parsed sources. PackModule picks the
 * route by module kind: game and menu modules first collect their packed texts in an
 * ArchiveBuilder, because the finished archive must reach ModuleWriter before any member, and then
 * add the members that refer to those texts by number. Patch lists and resources use ModuleWriter
 * alone. In a game module the member names are settled first and the cheat lists are stored before
 * the index, since a cheat row holds its data name and an entry record holds its list's position.
 */
#include "writer/module_packer.h"

#include <map>
#include <set>

#include "platform/ascii_text.h"
#include "writer/game_source.h"
#include "writer/module_writer.h"
#include "writer/rar_writer.h"
#include "writer/resource_source.h"
#include "writer/source_checks.h"
#include "writer/source_text.h"

namespace zub::writer {
namespace {

constexpr char kMarked = '\xE1';  // the mark of news, support and patch-list members
constexpr size_t kFontSize = 3072;

uint32_t DosTime(const DateTime& d) {
  return DosDateTime(d.year, d.month, d.day, d.hour, d.minute, 0);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Collects the archive part: numbered text files and cheat folders.
class ArchiveBuilder {
 public:
  explicit ArchiveBuilder(uint32_t dosTime) : dosTime_(dosTime) {}

  // Folders must be added before the first text: AddText avoids only the names that are in taken_
  // when it runs. The folder's own member goes in front of its files, and the last false keeps all
  // of them unencrypted.
  void AddFolder(const SourceFolder& folder) {
    taken_.insert(platform::LowerAZ(folder.name));
    members_.push_back({folder.name, {}, true, dosTime_, false});
    for (const FolderFile& f : folder.files) {
      members_.push_back({folder.name + "\\" + f.name, f.data, false, dosTime_, false});
    }
  }
  // Returns the number under which the text is stored (its file name).
  int32_t AddText(const std::string& text) {
    while (taken_.count(std::to_string(next_))) ++next_;
    // With folders named "1" and "3" the texts get 2, 4, 5 and so on; next_ never goes back, so no
    // number is given twice.
    int32_t number = next_++;
    members_.push_back({std::to_string(number), text, false, dosTime_, true});
    return number;
  }
  bool Empty() const { return members_.empty(); }
  // No members gives an empty string, not an archive without files; ModuleWriter then puts its
  // zero lead bytes in the archive's place.
  std::string Build(const std::string& password, rar::CipherKind cipher) const {
    return members_.empty() ? std::string() : WriteRarArchive(members_, password, cipher);
  }

 private:
  uint32_t dosTime_;
  std::vector<RarMember> members_;
  std::set<std::string> taken_;
  int32_t next_ = 1;
};

// A member name for every text cheat: the given ones, then "t1", "t2", ... for the
// rest, never twice in one module (names compare without letter case).
std::map<const SourceCheat*, std::string> MemberNames(const SourceModule& m) {
  std::map<const SourceCheat*, std::string> names;
  std::map<std::string, std::pair<std::string, int>> taken;  // lower name -> file, line
  for (const char* reserved :
       {"index", "[compdate]", "[issuee]", "[issueg]", "[shorte]", "[shortg]", "[system]"}) {
    taken[reserved] = {m.folder, 0};
  }
  for (const SourceGame& g : m.games) {
    for (const SourceCheat& c : g.cheats) {
      if (c.member.empty() || !c.externalModule.empty()) continue;
      std::string key = platform::LowerAZ(c.member);
      auto [it, fresh] = taken.try_emplace(key, g.path, c.line);
      if (!fresh && it->second.second == 0) {
        throw SourceError(g.path, c.line, "member name '" + c.member + "' is kept for the module");
      }
      if (!fresh) {
        throw SourceError(g.path, c.line,
                          "member name '" + c.member + "' is already used at " + it->second.first +
                              ":" + std::to_string(it->second.second));
      }
      names[&c] = c.member;
    }
  }
  // Automatic names come in a second pass, once all given names are known: a cheat named "T1" in
  // the last game still makes the first automatic name "t2". The count runs on through all games.
  int next = 1;
  for (const SourceGame& g : m.games) {
    for (const SourceCheat& c : g.cheats) {
      if (!IsTextKind(c.kind) || !c.externalModule.empty() || !c.member.empty()) continue;
      while (taken.count("t" + std::to_string(next))) ++next;
      names[&c] = "t" + std::to_string(next++);
    }
  }
  return names;
}

// The external case must come first: MemberNames leaves such cheats out, and names.at would throw
// for them. Every other text cheat has a name there, given or automatic.
std::string DataName(const SourceCheat& c, const std::map<const SourceCheat*, std::string>& names) {
  if (!c.externalModule.empty()) return c.externalData;
  if (IsTextKind(c.kind)) return names.at(&c);
  if (c.kind == CheatKind::Link) return c.url;
  return c.folder;
}

// The fields stand in the order of the lines of a stored group. The kind is written as its enum
// number, so renumbering CheatKind changes the file format.
CheatRow MakeCheatRow(const SourceModule& m, const SourceCheat& c, const std::string& dataName) {
  return {c.externalModule.empty() ? m.file : c.externalModule,
          dataName,
          c.titleGerman,
          c.titleEnglish,
          std::to_string(static_cast<int>(c.kind)),
          std::to_string(c.updated),
          c.language,
          c.descriptionGerman,
          c.descriptionEnglish};
}

// Index and user modules: cheat texts and folders in the archive part, one
// cheat list per game, the entries in "index".
std::string PackGames(const SourceModule& m, const std::string& password, rar::CipherKind cipher) {
  auto names = MemberNames(m);
  ArchiveBuilder archive(DosTime(m.date));
  for (const SourceFolder& f : m.folders) archive.AddFolder(f);
  std::vector<std::pair<std::string, int32_t>> packed;
  std::vector<std::pair<std::string, std::string>> stored;
  for (const SourceGame& g : m.games) {
    for (const SourceCheat& c : g.cheats) {
      if (!IsTextKind(c.kind) || !c.externalModule.empty()) continue;
      if (c.packed) {
        packed.emplace_back(names.at(&c), archive.AddText(JoinLines(c.body)));
      } else {
        stored.emplace_back(names.at(&c), JoinLines(c.body));
      }
    }
  }
  ModuleWriter w(archive.Build(password, cipher));
  // An index module writes its five texts even when they are empty and leaves m.system aside; a
  // user module gets [System] only when there is one.
  if (m.kind == ModuleKind::Index) {
    w.AddLines("[CompDate]", {m.compDate});
    w.AddLines("[IssueE]", {m.issueEnglish});
    w.AddLines("[IssueG]", {m.issueGerman});
    w.AddLines("[ShortE]", {m.shortEnglish});
    w.AddLines("[ShortG]", {m.shortGerman});
  } else if (!m.system.empty()) {
    w.AddLines("[System]", {m.system});
  }
  std::vector<IndexRecordBytes> records;
  for (const SourceGame& g : m.games) {
    std::vector<CheatRow> rows;
    for (const SourceCheat& c : g.cheats) rows.push_back(MakeCheatRow(m, c, DataName(c, names)));
    // The list is stored before its record is made, since the record needs this position; the
    // records wait until AddIndex writes them as one run.
    int32_t position = w.AddCheatList(rows);
    records.push_back(MakeEntryRecord(
        {g.name, position, g.status, g.language, static_cast<int>(g.cheats.size())}));
  }
  for (const auto& [name, number] : packed) w.AddPacked(name, number);
  for (const auto& [name, text] : stored) w.AddText(name, text);
  w.AddIndex("index", records);
  return w.Build();
}

std::string PackMenu(const SourceModule& m, const std::string& password, rar::CipherKind cipher) {
  ArchiveBuilder archive(DosTime(m.date));
  std::vector<std::pair<std::string, int32_t>> packed;
  for (const MenuText& t : m.menuTexts) {
    packed.emplace_back(kMarked + t.member, archive.AddText(JoinLines(t.lines)));
  }
  ModuleWriter w(archive.Build(password, cipher));
  // The mark is made a std::string first because a char plus a literal would be pointer
  // arithmetic, not joined text.
  w.AddLines(std::string(1, kMarked) + "menuindex", m.menuLines);
  for (const auto& [name, number] : packed) w.AddPacked(name, number);
  return w.Build();
}

std::string PackResources(const SourceModule& m, const std::string& font) {
  if (!font.empty() && font.size() != kFontSize) {
    throw SourceError(m.fontPath, 0,
                      "the font has " + std::to_string(font.size()) +
                          " bytes; it must have 3072 (256 glyphs of 12 rows)");
  }
  ModuleWriter w;
  w.AddText("zub98dos.res", EncodeResourceTexts(m.resources));
  if (!font.empty()) w.AddText("zub98dos.fnt", font);
  // The resource module is also read like a user module of PC: it adds no entry.
  w.AddIndex("index", {});
  return w.Build();
}

}  // namespace

BuiltFile PackModule(const SourceModule& m, const std::string& password, const std::string& font,
                     rar::CipherKind cipher) {
  switch (m.kind) {
    case ModuleKind::Index:
    case ModuleKind::User: return {m.file, PackGames(m, password, cipher)};
    case ModuleKind::News:
    case ModuleKind::Support: return {m.file, PackMenu(m, password, cipher)};
    case ModuleKind::PatchList: {
      ModuleWriter w;
      w.AddLines(std::string(1, kMarked) + "index", m.patchLines);
      return {m.file, w.Build()};
    }
    case ModuleKind::Resources: return {m.file, PackResources(m, font)};
  }
  return {m.file, {}};
}

BuiltFile PackPlatformList(const std::vector<SourcePlatform>& platforms,
                           const std::vector<std::string>& credits) {
  std::vector<std::string> lines;
  for (const SourcePlatform& p : platforms) {
    // The key is written twice, in brackets and then plain: "PSX" starts its five lines with
    // "[PSX]" and "PSX".
    lines.insert(lines.end(), {"[" + p.key + "]", p.key, p.german, p.english, p.indexModule});
  }
  ModuleWriter w;
  w.AddLines("Systems", lines);
  if (!credits.empty()) w.AddLines("Credits", credits);
  return {"systems.zbm", w.Build()};
}

// The members carry the update's date, not that of their own module, and no password is passed on.
BuiltFile PackUpdate(const SourceUpdate& update, const std::vector<BuiltFile>& modules) {
  std::vector<RarMember> members;
  for (const BuiltFile& f : modules)
    members.push_back({f.name, f.bytes, false, DosTime(update.date)});
  return {update.file, WriteRarArchive(members)};
}

}  // namespace zub::writer

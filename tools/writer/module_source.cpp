/*
 * Reads a module's source folder into a SourceModule. ReadModuleFolder takes the kind from
 * module.txt, and the kind decides which header keys apply and which further files are read: games
 * with their cheat folders, a menu with its texts, a patch list or resource texts. Names of files
 * and menu members are compared without letter case where they must match. Directories are read in
 * sorted order, because the packer's numbering follows the order of the games.
 */
#include "writer/module_source.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/ascii_text.h"
#include "writer/block_file.h"
#include "writer/game_source.h"
#include "writer/resource_source.h"
#include "writer/source_checks.h"

namespace zub::writer {
namespace {

namespace fs = std::filesystem;

// One module kind: its name in module.txt, in lower case, and the header keys handed to
// HeaderFields for it.
struct KindInfo {
  const char* name;
  ModuleKind kind;
  std::vector<std::string> keys;
};

// Returns a reference to one table built on first use, so begin() and end() from separate calls
// belong to the same vector and may be compared.
const std::vector<KindInfo>& Kinds() {
  static const std::vector<KindInfo> kinds = {
      {"index",
       ModuleKind::Index,
       {"kind", "file", "date", "compdate", "issue-en", "issue-de", "short-en", "short-de"}},
      {"user", ModuleKind::User, {"kind", "file", "date", "system", "new-platform"}},
      {"news", ModuleKind::News, {"kind", "file", "date"}},
      {"support", ModuleKind::Support, {"kind", "file", "date"}},
      {"patchlist", ModuleKind::PatchList, {"kind", "file", "date"}},
      {"resources", ModuleKind::Resources, {"kind", "file", "date", "font"}},
  };
  return kinds;
}

std::string Path(const fs::path& p) { return p.string(); }

// Sorted by byte order of the names, so that every run reads the same order.
std::vector<fs::path> SortedEntries(const fs::path& dir) {
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path());
  // The directory iterator promises no order. Games are read in this order, and generated member
  // names and archive numbers depend on it.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Goes down through all subfolders, so games can be grouped freely. Only the "files" folder
// directly in the module folder is left out, as it holds the cheats' data; one further down is
// searched like any other. Names starting with a dot are skipped, files and folders alike.
void CollectGameFiles(const fs::path& dir, bool top, std::vector<fs::path>& out) {
  for (const fs::path& p : SortedEntries(dir)) {
    std::string name = p.filename().string();
    if (name.starts_with(".")) continue;
    if (fs::is_directory(p)) {
      if (!(top && name == "files")) CollectGameFiles(p, false, out);
    } else if (p.extension() == ".game") {
      out.push_back(p);
    }
  }
}

// usedAt and line belong to the cheat that names the folder, so a missing folder is reported
// there. Mistakes inside the folder are reported with the path of the file concerned.
SourceFolder ReadFolder(const fs::path& moduleDir, const std::string& name,
                        const std::string& usedAt, int line) {
  fs::path dir = moduleDir / "files" / name;
  if (!fs::is_directory(dir)) {
    throw SourceError(usedAt, line, "the folder " + Path(dir) + " of this cheat is missing");
  }
  SourceFolder folder{name, {}};
  for (const fs::path& p : SortedEntries(dir)) {
    // The archive stores the name in CP437, so it is converted before the 8.3 check and kept in
    // that form.
    std::string file = Utf8ToCp437Strict(p.filename().string(), Path(p), 0);
    if (fs::is_directory(p)) throw SourceError(Path(p), 0, "a cheat folder holds no subfolders");
    if (!IsDosFileName(file)) {
      throw SourceError(Path(p), 0, "file names in a cheat folder are DOS 8.3 names");
    }
    folder.files.push_back({file, ReadBinaryFile(Path(p))});
  }
  if (folder.files.empty()) throw SourceError(Path(dir), 0, "the cheat folder is empty");
  return folder;
}

void ReadGames(const fs::path& dir, SourceModule& m) {
  std::vector<fs::path> files;
  CollectGameFiles(dir, true, files);
  std::map<std::string, bool> seenFolders;
  for (const fs::path& p : files) {
    SourceGame g = ReadGameFile(Path(p));
    for (const SourceCheat& c : g.cheats) {
      // Several cheats may share a folder, which must be packed only once. Names are compared in
      // lower case, so "MAPS" and "maps" are one folder, loaded under the spelling met first.
      if (c.folder.empty() || seenFolders.count(platform::LowerAZ(c.folder))) continue;
      seenFolders[platform::LowerAZ(c.folder)] = true;
      m.folders.push_back(ReadFolder(dir, c.folder, g.path, c.line));
    }
    // Moved only after the loop, which still uses the game's path and cheats.
    m.games.push_back(std::move(g));
  }
}

// Drops blank lines at the end but keeps those in between. A file with nothing but blanks gives an
// empty list, which is how an empty patch list is noticed.
std::vector<std::string> Texts(const std::vector<SourceLine>& lines) {
  std::vector<std::string> out;
  for (const SourceLine& l : lines) out.push_back(l.text);
  while (!out.empty() && out.back().find_first_not_of(' ') == std::string::npos) out.pop_back();
  return out;
}

// menu.txt as it is, and one texts/NAME.txt for every item's member NAME.
void ReadMenu(const fs::path& dir, SourceModule& m) {
  std::string menuPath = Path(dir / "menu.txt");
  std::vector<SourceLine> lines = ReadSourceLines(menuPath);
  m.menuLines = Texts(lines);
  fs::path textsDir = dir / "texts";
  std::map<std::string, fs::path> texts;  // lower-case member name -> file
  if (fs::is_directory(textsDir)) {
    for (const fs::path& p : SortedEntries(textsDir)) {
      if (p.extension() != ".txt") continue;
      texts[platform::LowerAZ(Utf8ToCp437Strict(p.stem().string(), Path(p), 0))] = p;
    }
  }
  std::map<std::string, bool> used;
  for (const SourceLine& l : lines) {
    // An item is a line with a bar, and the part behind it names the member: "Latest news | INFO"
    // gives INFO, looked up as "info". Lines without a bar need no text file and are only shown as
    // part of the menu.
    std::string_view t = platform::TrimBlanks(l.text);
    size_t bar = t.find('|');
    if (bar == std::string::npos) continue;
    std::string member(platform::TrimBlanks(t.substr(bar + 1)));
    // The packer puts a mark byte in front, so 22 characters become the 23 that a member name may
    // have.
    if (member.empty() || member.size() > 22) {
      throw SourceError(menuPath, l.number, "a menu item's member name has 1 to 22 characters");
    }
    std::string key = platform::LowerAZ(member);
    // PackMenu stores the menu itself under this name, so a text called the same would clash with
    // it.
    if (key == "menuindex") throw SourceError(menuPath, l.number, "'menuindex' is the menu itself");
    auto found = texts.find(key);
    if (found == texts.end()) {
      throw SourceError(menuPath, l.number, "no file texts/" + member + ".txt for this item");
    }
    // Two items may point to the same text, which is then read and stored once.
    if (used[key]) continue;
    used[key] = true;
    m.menuTexts.push_back({member, Texts(ReadSourceLines(Path(found->second)))});
  }
  // The check in the other direction: a text file that no item names could never be opened from
  // the menu, so it is reported.
  for (const auto& [key, p] : texts) {
    if (!used.count(key)) throw SourceError(Path(p), 0, "no item of menu.txt names this text");
  }
}

// Relies on m.kind being set already. For index and user modules it also loads all games and the
// folders they use.
void ReadKindContent(const fs::path& dir, const HeaderFields& f, SourceModule& m) {
  switch (m.kind) {
    case ModuleKind::Index:
      m.compDate = f.Require("compdate");
      m.issueEnglish = f.Require("issue-en");
      m.issueGerman = f.Require("issue-de");
      m.shortEnglish = f.Require("short-en");
      m.shortGerman = f.Require("short-de");
      ReadGames(dir, m);
      break;
    case ModuleKind::User:
      m.system = f.GetOr("system", "");
      if (m.system.find_first_of(" \t") != std::string::npos) {
        f.Fail("system", "a platform key is one word, such as PC or PSX, not '" + m.system + "'");
      }
      m.systemLine = f.LineOf("system");
      m.newPlatform = platform::LowerAZ(f.GetOr("new-platform", "no")) == "yes";
      ReadGames(dir, m);
      break;
    case ModuleKind::News:
    case ModuleKind::Support: ReadMenu(dir, m); break;
    case ModuleKind::PatchList:
      m.patchLines = Texts(ReadSourceLines(Path(dir / "patchlst.txt")));
      if (m.patchLines.empty()) {
        throw SourceError(Path(dir / "patchlst.txt"), 0, "the patch list needs its heading line");
      }
      break;
    case ModuleKind::Resources:
      m.resources = ReadResourceTexts(Path(dir / "texts.txt"));
      // Only the path is noted here; the font's bytes are not read, and PackModule expects them as
      // an argument of their own.
      if (f.Has("font")) m.fontPath = Path(dir / f.Require("font"));
      break;
  }
}

}  // namespace

SourceModule ReadModuleFolder(const std::string& folder) {
  fs::path dir(folder);
  std::string path = Path(dir / kModuleFileName);
  BlockFile file = ReadBlockFile(path, false);
  if (!file.blocks.empty())
    throw SourceError(path, file.blocks[0].line, "module.txt has no blocks");
  std::string kindName;
  // The kind is looked up in the raw header lines, because HeaderFields can't be set up before the
  // kind tells which keys to pass to it.
  for (const HeaderLine& h : file.headers) {
    if (h.key == "kind") kindName = platform::LowerAZ(h.value);
  }
  auto kind = std::find_if(Kinds().begin(), Kinds().end(),
                           [&](const KindInfo& k) { return kindName == k.name; });
  if (kind == Kinds().end()) {
    int line = 0;
    // Finds the line of the 'kind' key for the message, and leaves 0 when there is none.
    for (const HeaderLine& h : file.headers) line = h.key == "kind" ? h.line : line;
    throw SourceError(path, line,
                      kindName.empty() ? "missing key 'kind'"
                                       : "unknown module kind '" + kindName +
                                             "' (index, user, news, support, "
                                             "patchlist or resources)");
  }
  HeaderFields f(path, file.headers, kind->keys, 0);
  SourceModule m;
  m.folder = folder;
  m.kind = kind->kind;
  m.file = f.Require("file");
  if (!IsDosFileName(m.file)) f.Fail("file", "'file' must be a DOS 8.3 name such as index.zbm");
  if (m.kind == ModuleKind::User) {
    // Compared in lower case, so USER1.ZBM passes as well as user1.zbm.
    std::string lower = platform::LowerAZ(m.file);
    if (!lower.starts_with("user") || !lower.ends_with(".zbm")) {
      f.Fail("file", "a user module's file name is user*.zbm");
    }
  }
  m.date = ParseDate(f, "date");
  ReadKindContent(dir, f, m);
  return m;
}

}  // namespace zub::writer

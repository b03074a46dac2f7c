#include "writer/cht_database_texts.h"

#include <algorithm>

#include "platform/ascii_text.h"
#include "platform/files.h"
#include "writer/cht_codes.h"
#include "writer/cht_module.h"
#include "writer/cht_text.h"
#include "writer/line_reader.h"

namespace zub::writer {
namespace {

namespace fs = std::filesystem;

constexpr size_t kCreditsWidth = 66;
constexpr size_t kMostAuthorLines = 8;
constexpr const char* kDefaultLicence = "Creative Commons Attribution-ShareAlike (CC BY-SA)";

// The files at the top of the collection whose names begin with one of `stems`.
std::vector<fs::path> TopFiles(const fs::path& source, std::initializer_list<const char*> stems) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    const std::string name = platform::UpperAZ(it->path().filename().string());
    for (const char* stem : stems) {
      if (name.rfind(stem, 0) == 0) found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The lines of a small text file in CP437, trimmed, empty ones left out.
std::vector<std::string> TextLines(const fs::path& p) {
  std::error_code ec;
  if (fs::file_size(p, ec) > (1u << 20) || ec) return {};
  const std::string bytes = platform::ReadWholeHostFile(p).value_or("");
  std::vector<std::string> lines;
  LineReader in(bytes);
  for (std::string_view raw; in.Next(raw);) {
    std::string line(platform::TrimBlanks(ChtTextToCp437(raw).cp437));
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// A web address without the user name and password it may carry
// ("https://user:token@host/..."): those are never shown or stored.
std::string WithoutCredentials(const std::string& address) {
  const size_t scheme = address.find("://");
  if (scheme == std::string::npos) return address;
  const size_t host = scheme + 3;
  const size_t at = address.find('@', host);
  const size_t path = address.find('/', host);
  if (at == std::string::npos || (path != std::string::npos && at > path)) return address;
  return address.substr(0, host) + address.substr(at + 1);
}

std::string FirstAddress(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    size_t at = line.find("https://");
    if (at == std::string::npos) at = line.find("http://");
    if (at == std::string::npos) continue;
    const size_t end = line.find_first_of(" )>]\"'", at);
    return WithoutCredentials(
        line.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return {};
}

// The folder whose files describe the collection: the source folder itself, or,
// when it has none of them, the repository it lies in (a folder with ".git").
fs::path DescribingFolder(const fs::path& folder) {
  const auto described = [](const fs::path& f) {
    return !TopFiles(f, {"README", "LICENSE", "LICENCE", "COPYING", "AUTHORS", "CREDITS",
                         "CONTRIBUTORS"})
                .empty();
  };
  std::error_code ec;
  const fs::path parent = folder.parent_path();
  return !described(folder) && fs::exists(parent / ".git", ec) ? parent : folder;
}

// The address of the repository's "origin" in its .git/config, "" for none.
std::string OriginAddress(const fs::path& root) {
  bool origin = false;
  for (const std::string& line : TextLines(root / ".git" / "config")) {
    if (line[0] == '[') {
      origin = line == "[remote \"origin\"]";
    } else if (origin && line.rfind("url", 0) == 0 && line.find('=') != std::string::npos) {
      const std::string url(platform::TrimBlanks(line.substr(line.find('=') + 1)));
      return url.find("://") == std::string::npos ? std::string() : WithoutCredentials(url);
    }
  }
  return {};
}

// `words` joined by ", " in lines of at most kCreditsWidth, each begun by `lead`.
std::vector<std::string> Wrapped(const std::vector<std::string>& words, const std::string& lead) {
  std::vector<std::string> lines{lead};
  for (size_t k = 0; k < words.size(); ++k) {
    std::string word = words[k] + (k + 1 < words.size() ? "," : "");
    if (lines.back().size() + 1 + word.size() > kCreditsWidth &&
        lines.back().size() > lead.size()) {
      lines.push_back(std::string(lead.size(), ' '));
    }
    lines.back() += " " + word;
  }
  for (std::string& line : lines) line = CutText(line, kCreditsWidth);
  return lines;
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A menu module: its items (shown text and member name) and their texts.
BuiltFile MenuModule(ModuleKind kind, const std::string& file, const std::string& day,
                     const std::vector<std::pair<std::string, std::vector<std::string>>>& texts) {
  SourceModule m;
  m.kind = kind;
  m.file = file;
  m.date = {std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2)),
            0, 0};
  m.menuLines.push_back("~M");
  for (const auto& [title, lines] : texts) {
    const std::string member = "t" + std::to_string(m.menuTexts.size() + 1);
    m.menuLines.push_back(title + "|" + member);
    m.menuTexts.push_back({member, lines});
  }
  return PackModule(m, "");
}

std::vector<std::string> SummaryText(const std::vector<ChtManifestEntry>& platforms,
                                     const std::string& day) {
  int games = 0, cheats = 0;
  for (const ChtManifestEntry& e : platforms) {
    games += e.stats.games;
    cheats += e.stats.cheats;
  }
  std::vector<std::string> lines = {
      "THE IMPORT OF " + day,
      "",
      "This database was made from a cheat collection by zbmpack --import-cht:",
      Count(static_cast<int>(platforms.size()), "platform", "platforms") + ", " +
          Count(games, "game", "games") + ", " + Count(cheats, "cheat", "cheats") + ".",
      "",
      "Key       Games   Cheats  Platform"};
  for (const ChtManifestEntry& e : platforms) {
    std::string line = e.platform.key;
    line.resize(8, ' ');
    std::string g = std::to_string(e.stats.games), c = std::to_string(e.stats.cheats);
    line += std::string(7 - std::min<size_t>(7, g.size()), ' ') + g;
    line += std::string(9 - std::min<size_t>(9, c.size()), ' ') + c;
    lines.push_back(line + "  " + e.platform.english);
  }
  lines.insert(lines.end(), {"", "A game with more cheats than a cheat list holds is split into",
                             "parts: \"Name (01/12)\", \"Name (02/12)\", ... in order."});
  return lines;
}

std::vector<std::string> UsageText() {
  return {"HOW TO USE THIS DATABASE",
          "",
          "Game list: type a name's first letters to jump to it; Enter opens the",
          "game's cheats, Enter again shows a cheat, Esc goes back.",
          "",
          "F5   choose the platform (type its key's or name's first letters)",
          "F7   show all games, or search the names or the cheat texts",
          "F10  count the games and cheats of the platform",
          "F9   where the cheats come from, their licence and authors",
          "F3   this help; F4 the summary of the import; F8 its modules",
          "",
          "Every cheat is a text: its description, then its codes, one code a",
          "line as the platform's cheat device takes them (see \"How the codes",
          "are written\"). Memory cheats show their address and value in words."};
}

std::vector<std::string> CodesText(const std::vector<ChtManifestEntry>& platforms) {
  std::vector<std::string> lines = {"HOW THE CODES ARE WRITTEN", "",
                                    "The collection joins the parts of a code with \"+\"; here",
                                    "they are written as the platform's devices show them:", ""};
  for (const ChtManifestEntry& e : platforms) {
    std::string line = e.platform.key;
    line.resize(10, ' ');
    lines.push_back(line + std::string(ChtLayoutRule(ChtLayoutFor(e.platform.folder))));
  }
  lines.insert(lines.end(), {"", "A code whose parts do not fit its platform's shape is shown",
                             "as the collection writes it."});
  return lines;
}

}  // namespace

ChtCollectionInfo ReadChtCollectionInfo(const fs::path& source) {
  ChtCollectionInfo info;
  fs::path folder = fs::absolute(source).lexically_normal();
  if (folder.filename().empty()) folder = folder.parent_path();  // "cht/"
  info.name = ChtTextToCp437(folder.filename().string()).cp437;
  const fs::path root = DescribingFolder(folder);
  for (const fs::path& p : TopFiles(root, {"README"})) {
    if (info.address.empty()) info.address = FirstAddress(TextLines(p));
  }
  if (info.address.empty()) info.address = OriginAddress(root);
  for (const fs::path& p : TopFiles(root, {"LICENSE", "LICENCE", "COPYING"})) {
    const std::vector<std::string> lines = TextLines(p);
    if (info.licence.empty() && !lines.empty()) info.licence = lines.front();
  }
  if (info.licence.empty()) info.licence = kDefaultLicence;
  for (const fs::path& p : TopFiles(root, {"AUTHORS", "CREDITS", "CONTRIBUTORS"})) {
    for (std::string line : TextLines(p)) {
      if (line[0] == '#') continue;                       // a heading
      const size_t name = line.find_first_not_of("*- ");  // after a list's mark
      if (name != std::string::npos) info.authors.push_back(line.substr(name));
    }
  }
  return info;
}

std::vector<std::string> ChtCreditsLines(const ChtCollectionInfo& info) {
  std::vector<std::string> lines = {
      CutText("Cheats of this database: the collection \"" + info.name + "\"", kCreditsWidth)};
  if (!info.address.empty()) lines.push_back(CutText("Source:  " + info.address, kCreditsWidth));
  lines.push_back(CutText("Licence: " + info.licence, kCreditsWidth));
  std::vector<std::string> authors =
      Wrapped(info.authors.empty() ? std::vector<std::string>{"the collection's contributors"}
                                   : info.authors,
              "Authors:");
  if (authors.size() > kMostAuthorLines) {
    authors.resize(kMostAuthorLines);
    authors.back() = CutText(authors.back(), kCreditsWidth - 14) + " and others";
  }
  lines.insert(lines.end(), authors.begin(), authors.end());
  lines.insert(lines.end(), {"", "Every description and code is the collection's, converted to",
                             "this program's format by zbmpack --import-cht.",
                             "They may be shared and adapted under the same licence,",
                             "naming the collection as their source."});
  return lines;
}

std::vector<BuiltFile> ChtGeneralTextModules(const std::vector<ChtManifestEntry>& platforms,
                                             const ChtCollectionInfo& info,
                                             const std::string& day) {
  std::vector<std::string> credits = ChtCreditsLines(info);
  credits.insert(credits.begin(), {"CREDITS AND LICENCE", ""});
  std::vector<BuiltFile> files;
  files.push_back(MenuModule(ModuleKind::News, "news.zbm", day,
                             {{"The import of " + day, SummaryText(platforms, day)}}));
  files.push_back(MenuModule(ModuleKind::Support, "support.zbm", day,
                             {{"How to use this database", UsageText()},
                              {"How the codes are written", CodesText(platforms)},
                              {"Credits and licence", credits}}));
  SourceModule patches;
  patches.kind = ModuleKind::PatchList;
  patches.file = "patchlst.zbm";
  patches.patchLines.push_back("The modules of this database, as imported on " + day);
  for (const ChtManifestEntry& e : platforms) {
    // The columns of version and date stay empty: a module has neither.
    patches.patchLines.push_back(e.platform.english + ": " + Count(e.stats.games, "game", "games") +
                                 ", " + Count(e.stats.cheats, "cheat", "cheats") + "|" +
                                 e.platform.module + "||");
  }
  files.push_back(PackModule(patches, ""));
  return files;
}

}  // namespace zub::writer

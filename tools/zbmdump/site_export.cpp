/*
 * Writes a whole database as a static web site. Run reads the platforms and writes a page for each
 * game and platform, gathering search words and list rows on the way; the start page and the
 * search files come afterwards because they need those collected results. Pages, scripts and
 * extracted files all pass through Put into one queue, which Flush empties when a limit is reached
 * and once more at the end. Cheats with missing data are reported and counted, but only files that
 * could not be written change the exit code.
 */
#include "zbmdump/site_export.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "database/general_texts.h"
#include "modules/archive_listing.h"
#include "modules/cht_cheat.h"
#include "modules/module_file.h"
#include "modules/open_cheat.h"
#include "modules/open_cheat_parts.h"
#include "platform/ascii_text.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "rar/extractor.h"
#include "rar/host_tool.h"
#include "zbmdump/database_folder.h"
#include "zbmdump/site_assets.h"
#include "zbmdump/site_cheat.h"
#include "zbmdump/site_files.h"
#include "zbmdump/site_games.h"
#include "zbmdump/site_html.h"
#include "zbmdump/site_search_index.h"
#include "zbmdump/site_texts.h"

namespace zub::zbmdump {
namespace {

namespace fs = std::filesystem;
using namespace site;

// Whichever limit is reached first starts a write. The byte limit is 16 * 1,048,576 = 16,777,216,
// tested after a file is added, so a batch can exceed it by part of its last file.
constexpr size_t kBatchFiles = 256;
constexpr size_t kBatchBytes = 16 << 20;
constexpr unsigned kWriteThreads = 4;

// A platform with the folder of its pages.
struct PlatformPages : Platform {
  std::string folder;
};

// For UTF-8 text such as this program's own wording; names in the database's code page go through
// Html and BothLanguages instead.
std::string Both(std::string_view english, std::string_view german) {
  return BothLanguages(HtmlUtf8(english), HtmlUtf8(german));
}

// Meant for one Run per object: the counters, caches and search index only grow and are not reset.
// The machine and cycle state is shared by the reading calls, so the table of cheats holds one
// game's list at a time.
class SiteExport {
 public:
  SiteExport(fs::path db, fs::path site, std::ostream& err)
      : db_(std::move(db)), files_(std::move(site)), err_(err) {}

  // Returns 0 when no write failed and 1 otherwise; the count of problems is only printed.
  int Run(std::ostream& out) {
    // Starts with the names the site's root uses itself, so that a platform called "search", for
    // example, is not given the folder of the search scripts.
    std::set<std::string> folders = {"assets", "search", "texts", "index.html", "search.html"};
    for (Platform& read : ReadPlatforms(m_, c_, db_, texts_)) {
      PlatformPages platform{std::move(read), {}};
      platform.folder = UniqueStem(platform::LowerAZ(platform.key), folders);
      // The number is the index the platform gets in platforms_ by the push below. Search rows
      // refer to a platform by it, so the two calls must stay in step.
      WritePlatform(platform, static_cast<int>(platforms_.size()));
      platforms_.push_back(std::move(platform));
    }
    // Needs platforms_ complete. WriteSearch likewise has to wait until the last game has added
    // its words to the index.
    WriteStartPage();
    WriteSearch();
    // A missing sheet, or one that IsOwnStyleSheet recognises, is written; another one is kept,
    // and the output says so.
    const auto sheet = platform::ReadWholeHostFile(files_.root() / "assets" / "style.css");
    if (!sheet || IsOwnStyleSheet(*sheet)) {
      Put("assets/style.css", std::string(StyleSheet()));
    } else {
      out << "assets/style.css is left as it is: it is not the one zbmdump writes\n";
    }
    Put("assets/site.js", std::string(SiteScript()));
    Put("assets/search.js", std::string(SearchScript()));
    Put("assets/fold.js", FoldScript());
    // Writes the rest that never reached a batch limit. It must come before the totals and the
    // return value, since write failures are counted only in Flush.
    Flush();
    out << games_ << " games with " << cheats_ << " cheats of " << platforms_.size()
        << " platforms, " << filesExtracted_ << " extracted files: " << files_.written()
        << " files written, " << files_.unchanged() << " unchanged (" << files_.bytes()
        << " bytes) in " << files_.root().string() << "\n";
    if (problems_ > 0) out << "cheats with missing data: " << problems_ << ", each named above\n";
    return failed_ == 0 ? 0 : 1;
  }

 private:
  // Files go out in batches, written on several threads: each write is
  // synced, and the disk, not the page making, is what a big site waits for.
  void Put(std::string path, std::string contents) {
    // The size is taken before the contents are moved into the queue; afterwards the string no
    // longer reliably holds its length.
    pendingBytes_ += contents.size();
    pending_.push_back({std::move(path), std::move(contents)});
    if (pending_.size() >= kBatchFiles || pendingBytes_ >= kBatchBytes) Flush();
  }

  // Writes the queued files and empties the queue whatever the outcome: a failed file is reported
  // and counted in failed_, but not tried again.
  void Flush() {
    std::vector<std::pair<std::string, std::string>> failures;
    files_.WriteAll(pending_, kWriteThreads, failures);
    for (const auto& [path, why] : failures) {
      err_ << "zbmdump: " << path << " could not be written: " << why << "\n";
      ++failed_;
    }
    pending_.clear();
    pendingBytes_ = 0;
  }

  static const char* MarkClass(int status) {
    // User statuses are tested first because the next test accepts any status from 1 upwards.
    if (status >= kFirstUserStatus) return "user";
    return status >= 1 ? "new" : "";
  }

  // One pass over the games writes their pages and collects the list items and search rows, so all
  // three use the same page path. The platform's own page is queued after them.
  void WritePlatform(const PlatformPages& p, int number) {
    const std::string page = p.folder + "/index.html";
    // "index" is the platform page itself and "files" the folder of extracted files, so a game of
    // either name needs another stem.
    std::set<std::string> stems = {"index", "files"};
    std::string list;
    for (const Game& e : p.games) {
      const std::string gamePage = p.folder + "/" + UniqueStem(e.name, stems) + ".html";
      const char* mark = MarkClass(e.status);
      list += std::string("<li") + (*mark ? std::string(" class=\"") + mark + "\"" : "") +
              "><a href=\"" + RelativeLink(page, gamePage) + "\">" + Html(e.name) + "</a></li>\n";
      WriteGame(p, e, gamePage);
      // WriteGame has just taken the next id from games_, and one row is added per game, so a
      // row's position here equals that id. WriteSearch relies on this. The row is ready script
      // text: platform number, page path, name.
      searchGames_.push_back({e.sortKey, platform::LowerAZ(p.key),
                              "[" + std::to_string(number) + "," + ScriptString(gamePage) + "," +
                                  ScriptString(platform::Cp437ToUtf8(e.name)) + "],\n"});
    }
    std::string body =
        "<p><label for=\"filter\">" + Both("Quick search:", "Schnellsuche:") +
        "</label> <input type=\"search\" id=\"filter\" autocomplete=\"off\" autofocus> <span "
        "class=\"count\"><span id=\"shown\">" +
        std::to_string(p.games.size()) + "</span> / " + std::to_string(p.games.size()) +
        "</span></p>\n<p class=\"note\"><span class=\"mark new\">" +
        Both("New entry", "Neuer Eintrag") + "</span> \xC2\xB7 <span class=\"mark user\">" +
        Both("From a user module", "Aus einem Benutzermodul") + "</span> \xC2\xB7 <a href=\"" +
        RelativeLink(page, "search.html") + "\">" +
        Both("Search all platforms", "Alle Plattformen durchsuchen") +
        "</a></p>\n<ul class=\"games\" id=\"games\">\n" + list + "</ul>\n";
    Put(page, Page({page,
                    Html(p.english),
                    Html(p.german),
                    "index.html",
                    "Platforms",
                    "Plattformen",
                    {"assets/fold.js"}},
                   body));
  }

  void WriteGame(const PlatformPages& p, const Game& e, const std::string& page) {
    // Ids count from 0 over all platforms, not per platform; the index stores the words under
    // them.
    const uint32_t id = games_++;
    index_.AddText(id, e.name);
    std::string body;
    if (e.status >= kFirstUserStatus) {
      body +=
          "<p class=\"mark user\">" +
          Both("From the user module " + e.userModule, "Aus dem Benutzermodul " + e.userModule) +
          "</p>\n";
    } else if (e.status >= 1) {
      body += "<p class=\"mark new\">" + Both("New entry", "Neuer Eintrag") + "</p>\n";
    }
    // A negative count becomes 0 and one larger than the table is cut to its size, which keeps the
    // loop below within CheatTable.
    int count = std::clamp(e.cheats, 0, static_cast<int>(c_.CheatTable.size()));
    modules::ReadCheatList(m_, c_, e.module, e.position, count);
    if (count == 0) body += "<p class=\"note\">" + Both("No cheats.", "Keine Cheats.") + "</p>\n";
    for (int k = 0; k < count; ++k) {
      // The row passed is a reference into CheatTable, which the next game's ReadCheatList fills
      // again; the result keeps its own copy.
      const CheatContent cheat = Content(c_.CheatTable[static_cast<size_t>(k)], e, p, page);
      // Numbers start at 1: the first cheat, k = 0, gets the anchor "c1", and the error message
      // below names the same number.
      body += CheatSection(cheat, k + 1);
      if (!cheat.problem.empty()) {
        err_ << "zbmdump: " << e.module << ": \"" << platform::Cp437ToUtf8(e.name) << "\", cheat "
             << k + 1 << ": " << cheat.problem << "\n";
        ++problems_;
      }
      // Also done for a cheat with a problem, so its title and description can still be found.
      AddWords(id, cheat);
      ++cheats_;
    }
    const std::string name = Html(e.name);
    Put(page,
        Page({page, name, name, p.folder + "/index.html", Html(p.english), Html(p.german), {}},
             body));
  }

  // Binary and HTML cheats have no text lines, so only their titles and descriptions are indexed,
  // not their listing or file names.
  void AddWords(uint32_t id, const CheatContent& cheat) {
    const state::CheatRow& r = cheat.row;
    for (const std::string* field :
         {&r.titleEnglish, &r.titleGerman, &r.descriptionEnglish, &r.descriptionGerman})
      index_.AddText(id, *field);
    // A text as a whole, so that a phrase may run on from one line to the next.
    auto whole = [](const std::vector<std::string>& lines) {
      std::string text;
      for (const std::string& line : lines) (text += line) += '\n';
      return text;
    };
    index_.AddText(id, whole(cheat.english));
    // Equal texts are added once, so a cheat without separate language versions does not enter its
    // words twice.
    if (cheat.german != cheat.english) index_.AddText(id, whole(cheat.german));
  }

  // Gathers what CheatSection shows. Each failure sets problem and returns at once, leaving the
  // row's title and description usable. Hyperlinks return first because their address is in the
  // row and no module has to be found.
  CheatContent Content(const state::CheatRow& row, const Game& e, const PlatformPages& p,
                       const std::string& page) {
    CheatContent cheat{row, {}, {}, {}, {}, {}};
    const int type = modules::CheatTypeNumber(row.type);
    if (type == modules::kHyperlinkCheat) return cheat;
    // An empty module field means the game's own module; a name is looked up in the database
    // folder, and an empty result means it was not found.
    const std::string module = row.module.empty() ? e.module : NamedModule(row.module);
    if (module.empty()) {
      cheat.problem =
          "The module " + platform::Cp437ToUtf8(row.module) + " is not in the database.";
      return cheat;
    }
    if (type == modules::kBinaryCheat || type == modules::kHtmlCheat) {
      const std::string folder(platform::TrimBlanks(row.dataName));
      // The name becomes part of the extractor's file mask, so anything but a plain folder name
      // stops here.
      if (!modules::open_cheat::IsPlainFolderName(folder)) {
        cheat.problem =
            "The cheat's folder \"" + platform::Cp437ToUtf8(folder) + "\" is not shown.";
        return cheat;
      }
      cheat.listing = modules::ListArchiveFolder(m_, c_, module, platform::LowerAZ(folder));
      // The shown name is what follows the module's folder. For "pc/files/games/tips/read.me",
      // "/files/" is found at 2, the search for the next slash starts at 9 and finds 14, and the
      // rest from 15 is "tips/read.me".
      for (const std::string& file : Extracted(module, folder, p.folder))
        cheat.files.emplace_back(file.substr(file.find('/', file.find("/files/") + 7) + 1),
                                 RelativeLink(page, file));
      return cheat;
    }
    // Other types stop here with a note, so an unknown type is not read as text.
    if (type != modules::kTextCheat && type != modules::kNoteCheat &&
        type != modules::kScrollingCheat) {
      cheat.problem = "A cheat of the unknown type " + platform::Cp437ToUtf8(row.type) + ".";
      return cheat;
    }
    std::string why;
    // A cheat that names another file and no member: that whole file is the
    // text, shown as the viewer shows it, unfiltered.
    if (!row.module.empty() && platform::TrimBlanks(row.dataName).empty()) {
      const auto whole = platform::ReadWholeHostFile(module);
      if (!whole) {
        cheat.problem = "The file " + platform::Cp437ToUtf8(row.module) + " cannot be read.";
        return cheat;
      }
      // NextLine moves `at` forward through the file. Both languages then get the same lines,
      // which TextBlocks shows as a single block.
      size_t at = 0;
      for (std::string_view line; modules::NextLine(*whole, at, line);)
        cheat.english.emplace_back(line);
      cheat.german = cheat.english;
      return cheat;
    }
    // On failure, why receives the reason in the database's code page, hence its conversion for
    // the UTF-8 note.
    auto text = texts_.Text(module, row.dataName, why);
    if (!text) {
      cheat.problem = "The text is missing: " + platform::Cp437ToUtf8(why) + ".";
      return cheat;
    }
    cheat.english = SectionLines(c_, *text, 'E');
    cheat.german = SectionLines(c_, *text, 'G');
    return cheat;
  }

  // The module a cheat names, looked up in the folder once per name.
  const std::string& NamedModule(const std::string& name) {
    // A failed lookup is kept too, as an empty path, so a missing module is not searched for
    // again. The returned reference stays valid because map entries do not move.
    auto [it, added] = namedModules_.try_emplace(name);
    if (added) it->second = ModuleInFolder(db_, name);
    return it->second;
  }

  // The site paths of the files of archive folder `folder` of `module`,
  // extracted once by the program's own extractor into a private scratch
  // folder (with its checks on every name) and copied into the platform's
  // "files" folder from there.
  const std::vector<std::string>& Extracted(const std::string& module, const std::string& folder,
                                            const std::string& platformFolder) {
    // The line break keeps module and folder apart in the key. The platform is not part of it: a
    // second platform using the same archive folder gets the paths of the first, and RelativeLink
    // leads there from its pages.
    auto [it, added] = extracted_.try_emplace(module + "\n" + platform::LowerAZ(folder));
    if (!added) return it->second;
    rar::PrivateTempDir scratch;
    // The entry already exists with an empty list, so later cheats with the same folder get no
    // files and the message is not repeated.
    if (!scratch.ok()) {
      err_ << "zbmdump: no private scratch folder for extracting " << folder << "\n";
      return it->second;
    }
    std::string report;
    // The extractor's output is collected and printed only when its exit code reports a failure.
    const int code = rar::RunExtractor(
        platform::DriveMap(), {"x", module, folder + "\\*.*", scratch.path().string() + "/", "-o+"},
        [&report](std::string_view line) { (report += line) += '\n'; });
    // A failure does not end the method: whatever files did arrive in the scratch folder are still
    // copied and linked.
    if (code != rar::kExitExtracted) {
      err_ << "zbmdump: " << module << ": folder " << folder << " (extractor exit " << code
           << "):\n"
           << report;
      ++problems_;
    }
    // The module's file name gives a folder of its own under "files", which keeps equal member
    // names from different modules of one platform apart.
    const std::string base = platformFolder + "/files/" +
                             platform::Cp437ToUtf8(modules::ChtSafeFileStem(
                                 platform::LowerAZ(fs::path(module).filename().string()))) +
                             "/";
    // The error code form ends the walk on a failed step instead of throwing.
    std::error_code ec;
    for (auto walk = fs::recursive_directory_iterator(scratch.path(), ec);
         !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
      // is_regular_file follows links and would accept a link to a file, so links are excluded by
      // a test of their own; only files really lying in the scratch folder are copied.
      if (!walk->is_regular_file(ec) || walk->is_symlink(ec)) continue;
      const std::string relative = walk->path().lexically_relative(scratch.path()).generic_string();
      auto bytes = platform::ReadWholeHostFile(walk->path());
      if (!bytes) continue;
      // The queue takes the bytes, not the scratch path, so the later write does not depend on the
      // scratch folder, which belongs to this call.
      Put(base + relative, *bytes);
      it->second.push_back(base + relative);
      ++filesExtracted_;
    }
    // Directory order is unspecified; sorting keeps the list of links the same from one run to the
    // next.
    std::sort(it->second.begin(), it->second.end());
    return it->second;
  }

  // The items of a news or support menu in one language, with the pages of
  // their texts.
  std::string Menu(const std::string& moduleName, const std::string& kind,
                   const std::string& language) {
    // Returns "" when the module, its index member or the file is missing, and WriteStartPage
    // leaves the heading out if both languages come back empty.
    const std::string path = ModuleInFolder(db_, moduleName);
    if (path.empty()) return {};
    std::string member = "menuindex";
    int32_t size = 0;
    const int32_t position = modules::LookupMember(m_, c_, path, member, size);
    auto file = platform::File::Open(m_.drives, path, platform::OpenMode::ReadText);
    if (!file || position <= 0) return {};
    const int64_t end = database::TextMemberEnd(*file, position, size);  // moves the file
    // Finding the end has moved the file, so reading must go back to the member's start.
    if (!file->Seek(position)) return {};
    std::string list;
    for (const database::MenuItem& item : database::ReadMenuItems(*file, end, language)) {
      const std::string memberName(platform::TrimBlanks(item.member));
      // The key has no language, so an item in both menus shares one page. The first call that
      // meets the member writes that page, with its own item text as the title.
      auto [it, added] = textPages_.try_emplace(path + "\n" + platform::LowerAZ(memberName));
      if (added) {
        it->second =
            "texts/" + kind + "-" + UniqueStem(platform::LowerAZ(memberName), textStems_) + ".html";
        WriteTextPage(path, memberName, item.text, it->second);
      }
      // The page path serves as the link unchanged because the menus stand on index.html in the
      // site's root.
      list += "<li><a href=\"" + it->second + "\">" + Html(item.text) + "</a></li>\n";
    }
    return list;
  }

  void WriteTextPage(const std::string& path, const std::string& member, const std::string& title,
                     const std::string& page) {
    std::string why;
    // The marked name is tried first and the plain one only if that gives no text, so a marked
    // member wins where both exist.
    auto text = texts_.Text(path, modules::kMarkedNamePrefix + member, why);
    if (!text) text = texts_.Text(path, member, why);
    std::string body;
    if (!text) {
      body = "<p class=\"note\">" + HtmlUtf8(platform::Cp437ToUtf8(why)) + "</p>\n";
    } else {
      CheatContent content;
      // Borrows the cheat renderer: the empty title and description print nothing, and type "1"
      // selects the text block.
      content.english = SectionLines(c_, *text, 'E');
      content.german = SectionLines(c_, *text, 'G');
      content.row.type = "1";
      body = CheatSection(content, 1);
    }
    Put(page, Page({page, Html(title), Html(title), "index.html", "Start", "Start", {}}, body));
  }

  // Queues the patch list page and returns its path, or "" when the module or its index cannot be
  // read; the start page then has no such section.
  std::string PatchList() {
    const std::string path = ModuleInFolder(db_, "patchlst.zbm");
    std::string why;
    auto text = path.empty() ? std::nullopt : texts_.Text(path, "\xE1index", why);
    if (!text) return {};
    std::string lines;
    size_t at = 0;
    // True only for the first line, as the loop's step clears it. That line skips PatchListLine,
    // while all lines go through TranslateText.
    bool heading = true;
    for (std::string_view line; modules::NextLine(*text, at, line); heading = false) {
      std::string translated(heading ? std::string(line) : database::PatchListLine(line));
      modules::TranslateText(c_, translated);
      (lines += Html(translated)) += '\n';
    }
    const std::string page = "texts/patches.html";
    Put(page, Page({page, "Patch list", "Patchliste", "index.html", "Start", "Start", {}},
                   "<pre>" + lines + "</pre>\n"));
    return page;
  }

  // Without an index module there is no issue line; a single missing member only leaves its place
  // in the line empty.
  std::string IssueLine() {
    const std::string index = ModuleInFolder(db_, c_.IndexModuleName);
    if (index.empty()) return {};
    auto line = [&](const char* member) {
      return platform::Cp437ToUtf8(texts_.FirstLine(index, member).value_or(""));
    };
    const std::string date = line("[CompDate]");
    return "<p class=\"issue\">" +
           Both("Issue: " + line("[IssueE]") + " (" + date + ")",
                "Ausgabe: " + line("[IssueG]") + " (" + date + ")") +
           "</p>\n";
  }

  // Menu and PatchList queue their own pages while this page is being built, so calling them has
  // effects beyond the returned text.
  void WriteStartPage() {
    std::string body = IssueLine();
    body += "<p><a href=\"search.html\">" +
            Both("Search all platforms", "Alle Plattformen durchsuchen") + "</a></p>\n<h2>" +
            Both("Platforms", "Plattformen") + "</h2>\n<ul class=\"platforms\">\n";
    for (const PlatformPages& p : platforms_) {
      body += "<li><a href=\"" + RelativeLink("index.html", p.folder + "/index.html") + "\">" +
              BothLanguages(Html(p.english), Html(p.german)) + "</a> <span class=\"count\">" +
              std::to_string(p.games.size()) + "</span></li>\n";
    }
    body += "</ul>\n";
    const std::pair<const char*, std::pair<const char*, const char*>> menus[] = {
        {"news", {"News", "Neuigkeiten"}}, {"support", {"Support", "Support"}}};
    for (const auto& [kind, titles] : menus) {
      // The kind names both the module, "news" giving "news.zbm", and the start of the text pages'
      // names. English runs first, so its item texts title the shared pages.
      const std::string en = Menu(std::string(kind) + ".zbm", kind, "E");
      const std::string de = Menu(std::string(kind) + ".zbm", kind, "G");
      // One language with items is enough for the section; the other list may then be empty.
      if (en.empty() && de.empty()) continue;
      body += "<h2>" + Both(titles.first, titles.second) + "</h2>\n";
      body += "<ul class=\"en\" lang=\"en\">\n" + en + "</ul>\n<ul class=\"de\" lang=\"de\">\n" +
              de + "</ul>\n";
    }
    const std::string patches = PatchList();
    if (!patches.empty()) {
      body += "<h2>" + Both("Patch list", "Patchliste") + "</h2>\n<p><a href=\"" + patches + "\">" +
              Both("The patch list", "Die Patchliste") + "</a></p>\n";
    }
    Put("index.html", Page({"index.html", "ZUB98-DOS", "ZUB98-DOS", "", "", "", {}}, body));
  }

  void WriteSearch() {
    std::string script = "ZUB.platforms=[\n";
    // Must keep the order of platforms_, since the platform numbers in the game rows are positions
    // in this array.
    for (const PlatformPages& p : platforms_) {
      script += "[" + ScriptString(platform::Cp437ToUtf8(p.key)) + "," +
                ScriptString(platform::Cp437ToUtf8(p.english)) + "," +
                ScriptString(platform::Cp437ToUtf8(p.german)) + "],\n";
    }
    // The search lists its hits as the name search over every platform does:
    // by name as the game list sorts (A to Z folded), then by platform key.
    std::vector<uint32_t> order(searchGames_.size());
    // Only ids are sorted; searchGames_ stays put because the index still uses its positions.
    // Games equal in both keys keep the order in which they were read.
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
      const SearchGame &x = searchGames_[a], &y = searchGames_[b];
      return x.sortKey != y.sortKey ? x.sortKey < y.sortKey : x.platformKey < y.platformKey;
    });
    // Inverts order, which maps new places to old ids. With order {2, 0, 1}, renumber becomes {1,
    // 2, 0}: old game 2 is now row 0.
    std::vector<uint32_t> renumber(order.size());
    std::string games;
    for (uint32_t k = 0; k < order.size(); ++k) {
      renumber[order[k]] = k;
      games += searchGames_[order[k]].script;
    }
    script += "];\nZUB.games=[\n" + games +
              "];\nZUB.shardCount=" + std::to_string(index_.ShardCount()) + ";\n";
    Put("search/games.js", script);
    // The index holds the old ids; renumber turns them into rows of the sorted ZUB.games, without
    // which hits would point to the wrong games.
    index_.ShardScripts(
        [this](std::string name, std::string text) { Put("search/" + name, std::move(text)); },
        kShardTargetBytes, &renumber);
    const std::string body =
        "<form id=\"search\" role=\"search\"><p><label for=\"q\">" +
        Both("Words in names and cheat texts (a phrase in quotes):",
             "W\xC3\xB6rter in Namen und Cheattexten (ein Satzteil in Anf\xC3\xBChrungszeichen):") +
        "</label><br><input type=\"search\" id=\"q\" name=\"q\" autocomplete=\"off\" autofocus> "
        "<button type=\"submit\">" +
        Both("Search", "Suchen") +
        "</button></p></form>\n<p id=\"status\" aria-live=\"polite\"></p>\n<ul class=\"hits\" "
        "id=\"hits\"></ul>\n";
    Put("search.html", Page({"search.html",
                             "Search all platforms",
                             "Alle Plattformen durchsuchen",
                             "index.html",
                             "Start",
                             "Start",
                             {"assets/fold.js", "search/games.js", "assets/search.js"}},
                            body));
  }

  const fs::path db_;
  SiteFiles files_;
  // Held by reference, so the stream must outlive the export.
  std::ostream& err_;
  platform::Machine m_;
  state::Cycle c_;
  ModuleTexts texts_;
  SearchIndex index_;
  std::vector<SiteFiles::File> pending_;  // written by Flush
  size_t pendingBytes_ = 0;
  std::vector<PlatformPages> platforms_;
  // The two keys serve only the sorting in WriteSearch; script alone reaches the site.
  struct SearchGame {
    std::string sortKey, platformKey, script;  // script: its row of ZUB.games
  };
  std::vector<SearchGame> searchGames_;                        // by game number
  std::map<std::string, std::vector<std::string>> extracted_;  // by module and folder
  std::map<std::string, std::string> textPages_;               // by module and member
  std::map<std::string, std::string> namedModules_;            // by the name a cheat gives
  // Shared by both menus and both languages, so stems stay distinct over all of their text pages.
  std::set<std::string> textStems_;
  // Both the number of games so far and the id of the next one.
  uint32_t games_ = 0;
  long cheats_ = 0;
  int filesExtracted_ = 0;
  // Files that could not be written; anything above 0 makes Run return 1.
  int failed_ = 0;
  int problems_ = 0;  // cheats whose text or files could not be read
};

}  // namespace

// The site path is made absolute first, so that a later change of the current folder cannot
// redirect a relative one. The exporter is created only once InDatabaseFolder supplies the folder
// to read.
int ExportHtmlSite(const std::string& database, const std::string& siteDir, std::ostream& out,
                   std::ostream& err) {
  std::error_code ec;
  const fs::path site = fs::absolute(siteDir, ec);
  return InDatabaseFolder(database, err,
                          [&](const fs::path& db) { return SiteExport(db, site, err).Run(out); });
}

}  // namespace zub::zbmdump

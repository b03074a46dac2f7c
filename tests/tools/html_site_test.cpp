// The web site zbmdump --html writes: the text of its pages, the format of its
// search index, the files it writes, and the whole site of a small database
// whose game names try to leave the site or break its pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "platform/files.h"
#include "support/test_support.h"
#include "tools/pack_helpers.h"
#include "zbmdump/site_cheat.h"
#include "zbmdump/site_files.h"
#include "zbmdump/site_html.h"
#include "zbmdump/site_search_index.h"

namespace zub::zbmdump::site {
namespace {

namespace fs = std::filesystem;

// Html turns a code page 437 string into UTF-8 that can stand in a page's markup. The single quote
// is escaped too, so the result also fits in an attribute quoted either way. A tab fills up to the
// next multiple of eight: "ab" takes two columns, so six blanks follow. The case with a NUL gives
// its length, as the literal would otherwise end at "a"; the NUL comes out as a blank.
TEST(SiteHtml, TextsAreEscapedAndConvertedFromCodePage437) {
  const std::pair<std::string, std::string> cases[] = {
      {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
      {"\xC4\xB3 \x81\xE1", "\xE2\x94\x80\xE2\x94\x82 \xC3\xBC\xC3\x9F"},  // ─│ üß
      {"ab\tc", "ab      c"},                                              // to column 8
      {std::string("a\0b", 3), "a b"},
  };
  for (const auto& [cp437, html] : cases) EXPECT_EQ(Html(cp437), html) << cp437;
}

// The first argument is the page that holds the link, the second its target, both counted from the
// site's root. The shared folder drops out, and one "../" is added for each folder to climb.
// Blanks, "#" and "?" are percent-encoded, since a browser would otherwise read the last two as
// the start of a fragment or a query.
TEST(SiteHtml, LinksNeverLeaveTheirComponent) {
  EXPECT_EQ(RelativeLink("pc/index.html", "pc/Doom II.html"), "Doom%20II.html");
  EXPECT_EQ(RelativeLink("index.html", "pc/index.html"), "pc/index.html");
  EXPECT_EQ(RelativeLink("pc/a.html", "search.html"), "../search.html");
  EXPECT_EQ(RelativeLink("pc/a.html", "pc/files/m/a#b?.sav"), "files/m/a%23b%3F.sav");
  // UrlPart encodes a single component, so its slash becomes %2F and cannot start another folder,
  // whereas RelativeLink keeps the slashes between components. Other characters are encoded byte
  // by byte from their UTF-8 form.
  EXPECT_EQ(UrlPart("../x"), "..%2Fx");
  EXPECT_EQ(UrlPart("\xC3\xA4"), "%C3%A4");
}

TEST(SiteHtml, OnlyWebAddressesBecomeLinks) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://cheats.example/a?b=1&c", "http://cheats.example/a?b=1&amp;c"},
      {" HTTPS://X.EXAMPLE ", "HTTPS://X.EXAMPLE"},
      {"www.example.org", "http://www.example.org"},
      {"ftp://files.example/x.zip", "ftp://files.example/x.zip"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"http://x.example/\" onclick=\"alert(1)", ""},  // a blank: not one address
      {"http://", ""},
  };
  for (const auto& [link, href] : cases) EXPECT_EQ(WebLink(link), href) << link;
}

TEST(SiteHtml, APageLinksItsAssetsFromItsOwnFolder) {
  // The page's own path, the first field, decides how the assets are addressed: "pc/Doom.html"
  // lies one folder down, so they start with "../", while the link up to "pc/index.html" is just
  // "index.html". The script named in the last field comes at the end of the body, after the
  // content it works on; site.js is loaded in the head.
  const std::string page =
      Page({"pc/Doom.html", "Doom", "Doom", "pc/index.html", "PC", "PC", {"assets/fold.js"}},
           "<p>x</p>\n");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html lang=\"en\""));
  EXPECT_NE(page.find("href=\"../assets/style.css\""), std::string::npos);
  EXPECT_NE(page.find("<script src=\"../assets/site.js\"></script>\n</head>"), std::string::npos);
  EXPECT_NE(page.find("<a class=\"up\" href=\"index.html\">PC</a>"), std::string::npos);
  EXPECT_NE(page.find("<script src=\"../assets/fold.js\"></script>\n</body>"), std::string::npos);
}

// Builds the smallest cheat CheatSection can show. The German title is left empty on purpose, so
// the tests also run through the fallback to the English one.
CheatContent Cheat(const std::string& type, const std::string& language) {
  CheatContent cheat;
  cheat.row.type = type;
  cheat.row.language = language;
  cheat.row.titleEnglish = "Codes";
  cheat.row.titleGerman = "";
  return cheat;
}

// Differing texts give one block per language, each marked with its lang and class. Equal texts
// give a single block without a lang, and the language "E" then goes on the section itself. The
// number passed in becomes the section's id, here "c3".
TEST(SiteCheat, TextsShowPerLanguageAndOnceWhenTheSame) {
  CheatContent both = Cheat("1", "M");
  both.english = {"LAIMLAME  invulnerable"};
  both.german = {"LAIMLAME  unverwundbar"};
  const std::string html = CheatSection(both, 3);
  EXPECT_NE(html.find("<section class=\"cheat\" id=\"c3\">"), std::string::npos);
  EXPECT_NE(html.find("<pre lang=\"en\" class=\"en\">LAIMLAME  invulnerable\n</pre>"),
            std::string::npos);
  EXPECT_NE(html.find("<pre lang=\"de\" class=\"de\">LAIMLAME  unverwundbar\n</pre>"),
            std::string::npos);
  EXPECT_NE(html.find("<h2>Codes</h2>"), std::string::npos);  // the German title falls back

  CheatContent english = Cheat("6", "E");
  english.english = english.german = {"The end"};
  const std::string scrolled = CheatSection(english, 1);
  EXPECT_NE(scrolled.find("class=\"cheat en\""), std::string::npos);
  EXPECT_NE(scrolled.find("<pre class=\"scrolling\">The end\n</pre>"), std::string::npos);
}

TEST(SiteCheat, HyperlinksAndFiles) {
  CheatContent link = Cheat("4", "B");
  link.row.dataName = "www.example.org";
  EXPECT_NE(CheatSection(link, 1).find("<a href=\"http://www.example.org\" rel=\"noopener "
                                       "noreferrer\">www.example.org</a>"),
            std::string::npos);
  // An address WebLink turns down leaves no anchor at all, not one with an empty href, which would
  // lead back to the page itself.
  link.row.dataName = "javascript:alert(1)";
  EXPECT_EQ(CheatSection(link, 1).find("<a href"), std::string::npos);

  CheatContent files = Cheat("2", "B");
  // The listing is code page 437 like the other texts, so its column bar \xB3 must arrive as the
  // UTF-8 box character. Each entry of files pairs the name shown with the address it links to.
  files.listing = {" RAVEN1.SAV           \xB3       256"};
  files.files = {{"ravensav/RAVEN1.SAV", "files/m/ravensav/RAVEN1.SAV"}};
  const std::string html = CheatSection(files, 1);
  EXPECT_NE(html.find("<h2>BIN: Codes</h2>"), std::string::npos);
  EXPECT_NE(html.find(" RAVEN1.SAV           \xE2\x94\x82       256\n"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"files/m/ravensav/RAVEN1.SAV\">ravensav/RAVEN1.SAV</a>"),
            std::string::npos);
}

// Game numbers are stored as the steps between them, so a list must be ascending and free of
// duplicates. For {0, 36, 37} the steps are 0-(-1)=1, 36-0=36 and 37-36=1; 36 is "10" in base 36.
// Starting from -1 keeps the first step above zero even for game 0.
TEST(SearchIndexFormat, PostingsRoundTrip) {
  const std::vector<std::vector<uint32_t>> cases = {{}, {0}, {5}, {0, 1, 2}, {3, 40, 1000000}};
  for (const auto& games : cases) EXPECT_EQ(DecodePostings(EncodePostings(games)), games);
  EXPECT_EQ(EncodePostings({0, 36, 37}), "1,10,1");  // steps from -1, in base 36
  // One bad step discards the whole list, including the valid "1" before it.
  EXPECT_TRUE(DecodePostings("1,?").empty());
}

// The shard is the 32-bit hash modulo the number of shards. The first count is a power of two and
// keeps the low 28 bits, 0x040c292c; the second is not, and leaves 3214735720 % 1000 = 720.
TEST(SearchIndexFormat, TheShardIsFnv1aOfTheKeysBytes) {
  // The search page hashes the same way; these are FNV-1a's published values.
  EXPECT_EQ(ShardOf("a", 0x10000000u), 0xe40c292cu % 0x10000000u);
  EXPECT_EQ(ShardOf("foobar", 1000), 0xbf9cf968u % 1000);
}

// The postings of `key` in the index's shard files, as the search page reads them.
std::vector<uint32_t> Lookup(const SearchIndex& index, const std::string& key,
                             const std::vector<uint32_t>* renumber = nullptr) {
  std::map<std::string, std::string> scripts;
  // The number 64 must be the same here and in the ShardCount call below, or the key would be
  // looked for in the wrong shard.
  index.ShardScripts([&](std::string name, std::string text) { scripts[name] = text; }, 64,
                     renumber);
  char name[16];
  std::snprintf(name, sizeof name, "s%03x.js", ShardOf(key, index.ShardCount(64)));
  // Throws when the shard chosen for the key was not written, so a wrong file name fails the test
  // instead of passing as "not found".
  const std::string& text = scripts.at(name);
  // The opening quote belongs to the search text: without it, "tower" would also match the end of
  // the key "raven tower".
  const std::string quoted = ScriptString(key) + ":\"";
  const size_t at = text.find(quoted);
  if (at == std::string::npos) return {};
  const size_t start = at + quoted.size();
  return DecodePostings(text.substr(start, text.find('"', start) - start));
}

// The index holds single words and pairs of neighbouring words, folded and in UTF-8, though the
// texts go in as code page 437. A lookup does no folding itself, so "Raven" finds nothing. Game 1
// gets no text, which shows that numbers may have gaps.
TEST(SearchIndexFormat, WordsAndPairsFoldedAsTheCheatSearchFolds) {
  SearchIndex index;
  index.AddText(0, "Castle of the Raven Tower");
  index.AddText(0, "RAVEN again");  // once per game
  index.AddText(2, "Die Spielst\x84nde im Rabenturm, Fu\xE1 und \x8Apfel");
  index.AddText(3, "tower\r\nraven");  // a pair runs on to the next line
  // With a single shard, Lookup would succeed even if ShardOf chose wrongly.
  EXPECT_GT(index.ShardCount(64), 1u);
  EXPECT_EQ(Lookup(index, "raven"), (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(Lookup(index, "raven tower"), (std::vector<uint32_t>{0}));
  // Game 0 must be absent here: its first text ends in "Tower" and its second starts with "RAVEN",
  // so a pair must not reach across two AddText calls.
  EXPECT_EQ(Lookup(index, "tower raven"), (std::vector<uint32_t>{3}));
  EXPECT_EQ(Lookup(index, "spielstaende"), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Lookup(index, "fuss"), (std::vector<uint32_t>{2}));
  EXPECT_EQ(Lookup(index, "\xC3\xA8pfel"), (std::vector<uint32_t>{2}));  // è kept, folded case
  EXPECT_TRUE(Lookup(index, "Raven").empty());
  std::string once, again;  // the same files every run
  index.ShardScripts([&](std::string name, std::string text) { once += name + text; }, 64);
  index.ShardScripts([&](std::string name, std::string text) { again += name + text; }, 64);
  EXPECT_EQ(once, again);
  // Entry i is the new number of game i. Games 0 and 3 become 1 and 0, and the list must be sorted
  // again to {0, 1} before encoding, as the steps cannot go backwards.
  const std::vector<uint32_t> renumber = {1, 2, 3, 0};  // games listed in another order
  EXPECT_EQ(Lookup(index, "raven", &renumber), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(Lookup(index, "raven tower", &renumber), (std::vector<uint32_t>{1}));
}

TEST(SearchIndexFormat, ScriptsHoldNoMarkup) {
  EXPECT_EQ(ScriptString("</script>\"\\\n"), "\"\\u003c/script\\u003e\\\"\\\\\\n\"");
  const std::string fold = FoldScript();
  for (const char* pair :
       {"\"A\":\"a\"", "\"\xC3\x84\":\"ae\"", "\"\xC3\x9F\":\"ss\"", "\"7\":\"7\""})
    EXPECT_NE(fold.find(pair), std::string::npos) << pair;
  // The script holds more than one table, so the accent is searched for from the start of
  // nameFold; a hit in an earlier table would prove nothing.
  const size_t names = fold.find("ZUB.nameFold={");
  ASSERT_NE(names, std::string::npos);
  EXPECT_NE(fold.find("\"\xC3\xA9\":\"e\"", names), std::string::npos);  // é as the name search
}

// The counters add up over both calls: two files are written first, then Doom.html is left alone
// and Heretic.html replaced, giving three written and one unchanged.
TEST(SiteFiles, WritesOnlyWhatChangedAndOnlyBelowTheSite) {
  test::TempDir d;
  SiteFiles files(d.path() / "site");
  std::vector<std::pair<std::string, std::string>> failures;
  files.WriteAll({{"pc/Doom.html", "one"}, {"pc/Heretic.html", "one"}}, 2, failures);
  files.WriteAll({{"pc/Doom.html", "one"}, {"pc/Heretic.html", "two"}}, 2, failures);
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(files.written(), 3);
  EXPECT_EQ(files.unchanged(), 1);
  EXPECT_EQ(d.read("site/pc/Heretic.html"), "two");
  // Each of these paths must be refused with one failure of its own; failures was empty until
  // here, so the sizes can be compared. Joined to the site's folder, "../x.html" and "pc/../../x"
  // would land in the temporary folder, where the last two checks look.
  std::vector<SiteFiles::File> bad;
  for (const char* path : {"../x.html", "pc/../../x", "/etc/x", "pc//x", "pc\\..\\x", "a\n/b", ""})
    bad.push_back({path, "x"});
  files.WriteAll(bad, 2, failures);
  EXPECT_EQ(failures.size(), bad.size());
  EXPECT_FALSE(fs::exists(d.path() / "x.html"));
  EXPECT_FALSE(fs::exists(d.path() / "x"));
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The source file's name and the game's name are separate, so a game can carry a name that could
// not be a file name. The game name goes into a single "name:" line and must not contain a line
// break.
void WriteGame(const test::TempDir& d, const std::string& file, const std::string& name,
               const std::string& text) {
  d.write("src/pc/games/a/" + file + ".game",
          "name: " + name +
              "\nlanguage: both\n\n=== Codes\ntype: text\nlanguage: B\ntitle-en: Codes\n"
              "title-de: Codes\ndesc-en: d\ndesc-de: d\n---\n" +
              text + "\n");
}

TEST(HtmlSite, GameNamesStayInsideTheSiteAndOutOfTheMarkup) {
  if (!fs::exists(test::ToolPath("zbmpack")) || !fs::exists(test::ToolPath("zbmdump")))
    GTEST_SKIP() << "not built";
  test::TempDir d;
  d.write("src/systems.txt", "=== PC\nen: PC\nde: PC\nindex: index.zbm\n");
  d.write("src/pc/module.txt",
          "kind: index\nfile: index.zbm\ndate: 1998-12-01 12:00\ncompdate: 01.12.1998\n"
          "issue-en: December '98\nissue-de: Dezember '98\nshort-en: 12/98\nshort-de: 12/98\n");
  // These names each threaten a page's file name. The first has to lose its slashes and leading
  // dots; "Doom" and "DOOM" would share one file where case is ignored, so one gets "-2"; "index"
  // would overwrite the platform's own page.
  WriteGame(d, "e", "../../escape", "out");
  WriteGame(d, "d1", "Doom", "idkfa");
  WriteGame(d, "d2", "DOOM", "iddqd");
  WriteGame(d, "i", "index", "the platform page's name");
  WriteGame(d, "s", "<script>alert(1)</script>", "x");
  d.write("src/pc/games/a/m.game",
          "name: Elsewhere\nlanguage: both\n\n=== Codes\ntype: text\nlanguage: B\n"
          "title-en: Codes\ntitle-de: Codes\nmodule: nothere\ndata: t1\n\n"
          "=== Read me\ntype: text\nlanguage: B\ntitle-en: Read me\ntitle-de: Lies mich\n"
          "module: readme.txt\ndata:\n");
  test::CommandResult pack =
      test::RunHost(test::ToolPath("zbmpack") + " " + Quoted(d.path() / "src") + " -o " +
                    Quoted(d.path() / "db"));
  ASSERT_EQ(pack.status, 0) << pack.output;
  d.write("db/README.TXT", "~E\r\nRead me first\r\n~G\r\nZuerst lesen\r\n");
  // The site lies two folders deep so that an escaping page is still caught:
  // "pc/../../escape.html" would end up in "out", which the scan below covers as well.
  const fs::path site = d.path() / "out" / "site";
  test::CommandResult html = test::RunHost(test::ToolPath("zbmdump") + " --html " +
                                           Quoted(d.path() / "db") + " -o " + Quoted(site));
  ASSERT_EQ(html.status, 0) << html.output;

  std::set<std::string> pages;
  // Paths are taken relative to the site, so a file outside it shows up with a leading "..".
  for (const auto& e : fs::recursive_directory_iterator(d.path() / "out"))
    if (e.is_regular_file()) pages.insert(e.path().lexically_relative(site).generic_string());
  for (const char* page : {"index.html", "search.html", "pc/index.html", "pc/Doom.html",
                           "pc/DOOM-2.html", "pc/index-2.html", "pc/_.._escape.html"})
    EXPECT_TRUE(pages.count(page)) << page;
  for (const std::string& page : pages) EXPECT_FALSE(page.starts_with("..")) << page;

  // A cheat whose module is missing: the page says so, and so does zbmdump.
  EXPECT_NE(d.read("out/site/pc/Elsewhere.html").find("The module nothere is not in the database"),
            std::string::npos);
  // The count is 1 although two cheats name a module: readme.txt is found as README.TXT. Missing
  // data does not make the run fail, as the status checked above was 0.
  EXPECT_NE(html.output.find("cheats with missing data: 1,"), std::string::npos) << html.output;
  // One that names a text file and no member shows that whole file, as the viewer does.
  EXPECT_NE(d.read("out/site/pc/Elsewhere.html").find("<pre>~E\nRead me first\n~G\nZuerst lesen\n"),
            std::string::npos);
  const std::string list = d.read("out/site/pc/index.html");
  EXPECT_EQ(list.find("<script>alert"), std::string::npos);
  EXPECT_NE(list.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  // Every link of the platform page leads to a page that was written.
  const std::string href = "href=\"";
  for (size_t at = list.find(href); at != std::string::npos; at = list.find(href, at + 1)) {
    const size_t start = at + href.size();
    std::string target = list.substr(start, list.find('"', start) - start);
    if (target.starts_with("data:")) continue;  // the empty icon
    // Turns each escape back into its byte, so "%20" becomes character 0x20, a blank, and the
    // target can be compared with names on disk. Game names in this test must hold no percent
    // sign, as a decoded one would be taken for a new escape.
    for (size_t escape; (escape = target.find('%')) != std::string::npos;)
      target.replace(escape, 3, 1,
                     static_cast<char>(std::stoi(target.substr(escape + 1, 2), nullptr, 16)));
    // Links are relative to the page's folder, hence "pc"; this also covers the assets reached
    // through "../".
    EXPECT_TRUE(fs::exists(site / "pc" / target)) << target;
  }
  test::CommandResult again = test::RunHost(test::ToolPath("zbmdump") + " --html " +
                                            Quoted(d.path() / "db") + " -o " + Quoted(site));
  // The blank before the 0 keeps "10 files written," from matching.
  EXPECT_NE(again.output.find(" 0 files written,"), std::string::npos) << again.output;

  // A style sheet of the user's own stays; the one zbmdump wrote is written again.
  d.write("out/site/assets/style.css", "body { background: navy; }\n");
  test::RunHost(test::ToolPath("zbmdump") + " --html " + Quoted(d.path() / "db") + " -o " +
                Quoted(site));
  EXPECT_EQ(d.read("out/site/assets/style.css"), "body { background: navy; }\n");
}

// A folder that is no database ends with status 1 and a message, a command line without -o with
// 64, the usual code for wrong usage. The refusal must come before the output folder is created.
TEST(HtmlSite, AFolderWithoutAPlatformListIsRefused) {
  if (!fs::exists(test::ToolPath("zbmdump"))) GTEST_SKIP() << "not built";
  test::TempDir d;
  test::CommandResult run = test::RunHost(test::ToolPath("zbmdump") + " --html " +
                                          Quoted(d.path()) + " -o " + Quoted(d.path() / "s"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("has no platform list"), std::string::npos) << run.output;
  EXPECT_EQ(test::RunHost(test::ToolPath("zbmdump") + " --html " + Quoted(d.path())).status, 64);
  EXPECT_FALSE(fs::exists(d.path() / "s"));
}

}  // namespace
}  // namespace zub::zbmdump::site

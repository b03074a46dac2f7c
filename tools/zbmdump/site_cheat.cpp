/*
 * Turns one cheat into the HTML section that a page shows. CheatSection writes the title and
 * description first, then exactly one body: the problem note if there is one, otherwise a link, a
 * file listing or text blocks, chosen by the row's type number. Row fields and text lines go
 * through Html, while text that is already UTF-8 goes through HtmlUtf8. The functions keep no
 * state between calls.
 */
#include "zbmdump/site_cheat.h"

#include "modules/open_cheat.h"
#include "platform/ascii_text.h"
#include "zbmdump/site_html.h"

namespace zub::zbmdump::site {
namespace {

// The cheat list's prefix of a type.
std::string TypePrefix(int type) {
  switch (type) {
    case modules::kBinaryCheat: return "BIN: ";
    case modules::kHtmlCheat: return "HTM: ";
    case modules::kHyperlinkCheat: return "URL: ";
    default: return "";
  }
}

// A field in one language, the other's when it is empty, as the cheat list
// falls back.
const std::string& Either(const std::string& wanted, const std::string& other) {
  return wanted.empty() ? other : wanted;
}

// extraClass is dereferenced, so it must not be null; "" leaves the class attribute out.
std::string Block(const std::vector<std::string>& lines, const char* extraClass = "") {
  std::string text;
  for (const std::string& line : lines) (text += Html(line)) += '\n';
  return std::string("<pre") + (*extraClass ? std::string(" class=\"") + extraClass + "\"" : "") +
         ">" + text + "</pre>";
}

// Equal texts give one block without a language class, so neither language's view is singled out.
std::string TextBlocks(const CheatContent& cheat, bool scrolling) {
  const char* kind = scrolling ? "scrolling" : "";
  if (cheat.english == cheat.german) return Block(cheat.english, kind) + "\n";
  const std::string en = scrolling ? "en scrolling" : "en";
  const std::string de = scrolling ? "de scrolling" : "de";
  std::string html = Block(cheat.english, en.c_str());
  // Position 4 is just behind the opening "<pre" that Block starts with, so a change to Block's
  // first characters must be matched here.
  html.insert(4, " lang=\"en\"");
  std::string german = Block(cheat.german, de.c_str());
  german.insert(4, " lang=\"de\"");
  return html + "\n" + german + "\n";
}

// The links go into the attribute as they are, so the caller must pass them ready for use there.
std::string Files(const CheatContent& cheat) {
  std::string html =
      "<pre class=\"listing\"> Filename             \xE2\x94\x82      Size \xE2\x94\x82    Packed "
      "\xE2\x94\x82 Date       \xE2\x94\x82 Time\n";
  for (const std::string& line : cheat.listing) (html += Html(line)) += '\n';
  html += "</pre>\n<ul class=\"files\">\n";
  for (const auto& [shown, link] : cheat.files)
    html += "<li><a href=\"" + link + "\">" + HtmlUtf8(shown) + "</a></li>\n";
  return html + "</ul>\n";
}

// Which language's view shows the cheat: its letter E or G alone, B, M and
// any other in both.
const char* LanguageClass(const std::string& letter) {
  // substr(0, 1) of an empty letter is empty as well, which ends in the "both languages" case.
  const std::string first = platform::UpperAZ(letter.substr(0, 1));
  if (first == "E") return " en";
  if (first == "G") return " de";
  return "";
}

}  // namespace

std::string CheatSection(const CheatContent& cheat, int number) {
  const state::CheatRow& r = cheat.row;
  const int type = modules::CheatTypeNumber(r.type);
  const std::string prefix = TypePrefix(type);
  std::string html = "<section class=\"cheat" + std::string(LanguageClass(r.language)) +
                     "\" id=\"c" + std::to_string(number) + "\">\n";
  // The prefix counts as part of the title, so a binary cheat without a title still gets the
  // heading "BIN: ".
  const std::string title = Html(prefix + Either(r.titleEnglish, r.titleGerman));
  if (!title.empty())
    html += "<h2>" + BothLanguages(title, Html(prefix + Either(r.titleGerman, r.titleEnglish))) +
            "</h2>\n";
  // Each language falls back on the other, so en is empty only when both descriptions are; testing
  // en alone is enough.
  const std::string en = Html(Either(r.descriptionEnglish, r.descriptionGerman));
  const std::string de = Html(Either(r.descriptionGerman, r.descriptionEnglish));
  if (!en.empty()) html += "<p class=\"desc\">" + BothLanguages(en, de) + "</p>\n";
  if (!cheat.problem.empty()) {
    html += "<p class=\"note\">" + HtmlUtf8(cheat.problem) + "</p>\n";
  } else if (type == modules::kHyperlinkCheat) {
    // An empty result means no link can be made; the address is then shown as plain text.
    const std::string link = WebLink(r.dataName);
    html += "<p>" +
            (link.empty() ? Html(r.dataName)
                          : "<a href=\"" + link + "\" rel=\"noopener noreferrer\">" +
                                Html(platform::TrimBlanks(r.dataName)) + "</a>") +
            "</p>\n";
  } else if (type == modules::kBinaryCheat || type == modules::kHtmlCheat) {
    html += Files(cheat);
  } else {
    html += TextBlocks(cheat, type == modules::kScrollingCheat);
  }
  return html + "</section>\n";
}

}  // namespace zub::zbmdump::site

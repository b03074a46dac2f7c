/*
 * Builds the pages' HTML as plain strings. Html and WebLink take code page 437 text, the other
 * functions UTF-8, and each result is ready to be put into markup. Page joins the frame's titles,
 * its link texts and the body without escaping them, so callers must pass them through Html or
 * HtmlUtf8 first. Site paths go in raw, since RelativeLink encodes each component itself through
 * UrlPart.
 */
#include "zbmdump/site_html.h"

#include <cstdio>

#include "platform/ascii_text.h"
#include "platform/cp437.h"

namespace zub::zbmdump::site {
namespace {

void AppendEscaped(std::string& out, char ch) {
  switch (ch) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    case '\'': out += "&#39;"; break;
    default: out += ch;
  }
}

// The result has at least one part, an empty one for an empty path, which RelativeLink relies on.
// The parts are views into `path` and must not outlive it.
std::vector<std::string_view> Parts(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string_view::npos; start = slash + 1)
    parts.push_back(path.substr(start, slash - start));
  parts.push_back(path.substr(start));
  return parts;
}

}  // namespace

std::string Html(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 4);
  size_t column = 0;
  for (char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    if (ch == '\t') {
      // Writes at least one blank: a tab at column 3 gives five, one at column 8 gives eight.
      do out += ' ';
      while (++column % 8 != 0);
      continue;
    }
    // Counts code page bytes, not output bytes, so a character that becomes "&amp;" or several
    // UTF-8 bytes still takes one column.
    ++column;
    if (code == 0) {
      out += ' ';
    } else if (code < 0x80 && (code >= 0x20 || code == '\n')) {
      AppendEscaped(out, ch);
    } else {
      platform::AppendUtf8(out, platform::Cp437ToUnicode(code));
    }
    if (ch == '\n') column = 0;
  }
  return out;
}

std::string HtmlUtf8(std::string_view utf8) {
  std::string out;
  // Going byte by byte is enough, as the bytes of a multi-byte UTF-8 character are all 0x80 or
  // above and match none of the escaped ones.
  for (char ch : utf8) AppendEscaped(out, ch);
  return out;
}

std::string UrlPart(std::string_view utf8) {
  std::string out;
  for (char ch : utf8) {
    // Without the cast a byte above 0x7F could be negative and print as more than two digits. The
    // two bytes C3 A4 become "%C3%A4".
    const auto code = static_cast<uint8_t>(ch);
    if ((code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') ||
        (code >= '0' && code <= '9') || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
      out += ch;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", code);
      out += escaped;
    }
  }
  return out;
}

std::string RelativeLink(std::string_view from, std::string_view to) {
  const auto a = Parts(from);
  const auto b = Parts(to);
  // Counts the leading folders both paths share, leaving out the last component of each, so a file
  // name remains to link to. From "pc/games/a.html" to "pc/index.html" one folder is shared, one
  // "../" leaves "games", and the link is "../index.html".
  size_t same = 0;
  while (same + 1 < a.size() && same + 1 < b.size() && a[same] == b[same]) ++same;
  std::string link;
  for (size_t k = same; k + 1 < a.size(); ++k) link += "../";
  for (size_t k = same; k < b.size(); ++k) {
    if (k > same) link += '/';
    link += UrlPart(b[k]);
  }
  return link;
}

std::string WebLink(std::string_view cp437) {
  const std::string_view link = platform::TrimBlanks(cp437);
  // Blanks inside the address, control codes and everything beyond ASCII rule out a link. What
  // passes is the same in code page 437 and UTF-8, so HtmlUtf8 can escape it below.
  for (char ch : link) {
    if (static_cast<uint8_t>(ch) <= 0x20 || static_cast<uint8_t>(ch) >= 0x7F) return {};
  }
  const std::string lower = platform::LowerAZ(link);
  for (std::string_view scheme : {"http://", "https://", "ftp://"}) {
    if (lower.starts_with(scheme) && lower.size() > scheme.size()) return HtmlUtf8(link);
  }
  if (lower.starts_with("www.") && lower.size() > 4) return "http://" + HtmlUtf8(link);
  return {};
}

std::string BothLanguages(std::string_view englishHtml, std::string_view germanHtml) {
  if (englishHtml == germanHtml) return std::string(englishHtml);
  return "<span class=\"en\" lang=\"en\">" + std::string(englishHtml) +
         "</span><span class=\"de\" lang=\"de\">" + std::string(germanHtml) + "</span>";
}

std::string Page(const PageFrame& frame, std::string_view body) {
  // The "x" stands in for a file name and is cut off again to leave the folder: a page at
  // "pc/a.html" gets "../assets/".
  const std::string assets = RelativeLink(frame.path, "assets/x");
  const std::string base = assets.substr(0, assets.size() - 1);  // "…/assets/"
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\" data-lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      frame.titleEn +
      "</title>\n<link rel=\"icon\" href=\"data:,\">\n<link rel=\"stylesheet\" href=\"" + base +
      "style.css\">\n<script src=\"" + base + "site.js\"></script>\n</head>\n<body>\n<header>\n";
  if (!frame.up.empty()) {
    page += "<a class=\"up\" href=\"" + RelativeLink(frame.path, frame.up) + "\">" +
            BothLanguages(frame.upTextEn, frame.upTextDe) + "</a>\n";
  }
  page +=
      "<span class=\"language\" role=\"group\" aria-label=\"Language / Sprache\">"
      "<button type=\"button\" data-set-lang=\"en\" lang=\"en\">English</button>"
      "<button type=\"button\" data-set-lang=\"de\" lang=\"de\">Deutsch</button></span>\n"
      "</header>\n<main>\n<h1>" +
      BothLanguages(frame.titleEn, frame.titleDe) + "</h1>\n";
  page += body;
  page += "</main>\n";
  // Placed after the body, so that site.js has run and the page's elements exist when these
  // scripts start.
  for (const std::string& script : frame.scripts)
    page += "<script src=\"" + RelativeLink(frame.path, script) + "\"></script>\n";
  return page + "</body>\n</html>\n";
}

}  // namespace zub::zbmdump::site

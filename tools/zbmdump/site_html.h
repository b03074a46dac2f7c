// Text for the web site's pages: code page 437 texts as escaped UTF-8, link
// targets, and the frame every page shares.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub::zbmdump::site {

// `cp437` as UTF-8 with &, <, >, " and ' written as character references; a
// tab moves to the next multiple of eight columns, code 0 shows as a blank.
std::string Html(std::string_view cp437);

// UTF-8 text escaped the same way.
std::string HtmlUtf8(std::string_view utf8);

// One path component of a link target: every byte but A-Z, a-z, 0-9, "-", ".",
// "_" and "~" percent-encoded, so a name never adds a folder, a query or a
// fragment to the link.
std::string UrlPart(std::string_view utf8);

// Relative link target of site path `to` (components joined by "/") seen from
// a page at site path `from`.
std::string RelativeLink(std::string_view from, std::string_view to);

// The href of a hyperlink cheat, or "" when it is not a web or FTP address (a
// "javascript:" or "file:" link is shown, never made a link). An address
// starting "www." gets "http://".
std::string WebLink(std::string_view cp437);

struct PageFrame {
  std::string path;      // the page's site path, for its links to the assets
  std::string titleEn;   // UTF-8, escaped
  std::string titleDe;   // UTF-8, escaped
  std::string up;        // site path of the page above, "" on the start page
  std::string upTextEn;  // escaped
  std::string upTextDe;
  std::vector<std::string> scripts;  // site paths of the page's own scripts
};

// The page: the document head with the style sheet and the language switch (and
// an empty icon, so a browser asks a server for none),
// the heading in both languages, `body`, and the scripts at the end.
std::string Page(const PageFrame& frame, std::string_view body);

// A text in both languages: two spans the style sheet shows one of, or one
// when they are the same.
std::string BothLanguages(std::string_view englishHtml, std::string_view germanHtml);

}  // namespace zub::zbmdump::site

// The web site's own style sheet and scripts: nothing is loaded from
// elsewhere. The style sheet is one file a user can replace.
#pragma once

#include <string_view>

namespace zub::zbmdump::site {

// assets/style.css: the program's colours on a dark background. Its first
// line marks it as the one zbmdump writes; a style sheet without that line is
// the user's own and stays as it is.
std::string_view StyleSheet();
bool IsOwnStyleSheet(std::string_view text);

// assets/site.js: the language switch (kept in localStorage) and the filter of
// the platform pages. Loaded in every page's head, so the chosen language is
// set before the page is drawn.
std::string_view SiteScript();

// assets/search.js: the search page, over the index of site_search_index.h.
std::string_view SearchScript();

}  // namespace zub::zbmdump::site

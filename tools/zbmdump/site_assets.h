// The web site's own style sheet and scripts: nothing is loaded from
// elsewhere. The style sheet is one file a user can replace.
#pragma once

#include <string_view>

namespace zub::zbmdump::site {

// assets/style.css: the program's colours on a dark background.
std::string_view StyleSheet();

// assets/site.js: the language switch (kept in localStorage) and the filter of
// the platform pages. Loaded in every page's head, so the chosen language is
// set before the page is drawn.
std::string_view SiteScript();

// assets/search.js: the search page, over the index of site_search_index.h.
std::string_view SearchScript();

}  // namespace zub::zbmdump::site

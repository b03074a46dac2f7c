// zbmdump --html: a database as a static web site that works from a folder
// (file://) and from any plain web server: a start page with the platforms,
// the database's issue, news, support texts and patch list; a page per
// platform with its games and a filter; a page per game with its cheats; and
// a search over every platform's names and cheat texts, run in the browser
// from index files written beside the pages.
#pragma once

#include <ostream>
#include <string>

namespace zub::zbmdump {

// Writes the site of the database in host folder `database` into host folder
// `siteDir` (made when missing). Files whose contents are unchanged are left
// as they are. The summary goes to `out`, problems to `err`. Returns 0 when
// every page was written, 1 when the database has no platform list or a file
// could not be written.
int ExportHtmlSite(const std::string& database, const std::string& siteDir, std::ostream& out,
                   std::ostream& err);

}  // namespace zub::zbmdump

/*
 * Checks a database folder, runs a job inside it and finds module files by name. Results of the
 * checks come back as exit statuses, with the reason on the error stream.
 */
#include "zbmdump/database_folder.h"

#include "platform/ascii_text.h"

namespace zub::zbmdump {

namespace fs = std::filesystem;

int InDatabaseFolder(const std::string& database, std::ostream& err,
                     const std::function<int(const fs::path& db)>& work) {
  std::error_code ec;
  const fs::path db = fs::absolute(database, ec);
  if (!fs::is_directory(db, ec)) {
    err << "zbmdump: " << database << " is not a folder\n";
    return 1;
  }
  if (!fs::is_regular_file(db / "systems.zbm", ec)) {
    err << "zbmdump: " << database << " has no platform list (systems.zbm)\n";
    return 1;
  }
  const fs::path before = fs::current_path(ec);
  fs::current_path(db, ec);
  const int status = work(db);
  fs::current_path(before, ec);
  return status;
}

std::string ModuleInFolder(const fs::path& folder, std::string name) {
  name = platform::LowerAZ(platform::TrimBlanks(name));
  if (name.empty()) return {};
  // "USER1" looks for "user1.zbm", while "user1.old" keeps its own extension.
  if (name.find('.') == std::string::npos) name += ".zbm";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    // The name is compared with the folder's entries and not joined to the path, so one with
    // separators matches nothing.
    if (e.is_regular_file(ec) && platform::LowerAZ(e.path().filename().string()) == name)
      return e.path().string();
  }
  return {};
}

}  // namespace zub::zbmdump

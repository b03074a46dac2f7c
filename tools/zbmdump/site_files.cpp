#include "zbmdump/site_files.h"

#include "platform/ascii_text.h"
#include "platform/atomic_replace.h"
#include "platform/files.h"

namespace zub::zbmdump::site {

namespace fs = std::filesystem;

bool SafeComponent(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return false;
  for (char ch : component) {
    if (ch == '/' || ch == '\\' || static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F) return false;
  }
  return true;
}

bool SiteFiles::Taken(std::string_view path) const {
  return paths_.count(platform::LowerAZ(path)) != 0;
}

bool SiteFiles::Write(std::string_view path, std::string_view contents, std::string& why) {
  fs::path target = root_;
  size_t start = 0;
  for (size_t end;; start = end + 1) {
    end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!SafeComponent(part)) {
      why = "the site path \"" + std::string(path) + "\" is not a plain path below the site";
      return false;
    }
    target /= fs::path(std::string(part));
    if (end == path.size()) break;
  }
  paths_.insert(platform::LowerAZ(path));
  bytes_ += static_cast<long long>(contents.size());
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(target, ec))) {
    if (auto now = platform::ReadWholeHostFile(target); now && *now == contents) {
      ++unchanged_;
      return true;
    }
  }
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    why = "the folder " + target.parent_path().string() + " could not be made: " + ec.message();
    return false;
  }
  if (!platform::ReplaceHostFile(target, contents, &why)) return false;
  ++written_;
  return true;
}

}  // namespace zub::zbmdump::site

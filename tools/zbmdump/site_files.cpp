/*
 * Brings a batch of site files to disk in three steps. WriteAll first resolves every site path
 * through Target on the calling thread, then lets the workers compare and replace files, and adds
 * up the outcomes after they finish. Workers touch no shared counter: each fills the outcome and
 * reason slots of its own batch entries, so no lock is needed.
 */
#include "zbmdump/site_files.h"

#include <algorithm>

#include "platform/atomic_replace.h"
#include "platform/files.h"
#include "platform/parallel_work.h"

namespace zub::zbmdump::site {

namespace fs = std::filesystem;

bool SafeComponent(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return false;
  for (char ch : component) {
    if (ch == '/' || ch == '\\' || static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F) return false;
  }
  return true;
}

namespace {

enum class Outcome { Written, Unchanged, Failed };

Outcome WriteFile(const fs::path& target, std::string_view contents, std::string& why) {
  std::error_code ec;
  // symlink_status does not follow links, so a symbolic link is not compared with the file it
  // points to but goes on to the replacement.
  if (fs::is_regular_file(fs::symlink_status(target, ec))) {
    if (auto now = platform::ReadWholeHostFile(target); now && *now == contents)
      return Outcome::Unchanged;
  }
  // Success clears `ec`, so an error left by symlink_status for a missing target is not mistaken
  // for a failure here.
  fs::create_directories(target.parent_path(), ec);
  if (ec) {
    why = "the folder " + target.parent_path().string() + " could not be made: " + ec.message();
    return Outcome::Failed;
  }
  return platform::ReplaceHostFile(target, contents, &why) ? Outcome::Written : Outcome::Failed;
}

}  // namespace

std::optional<fs::path> SiteFiles::Target(std::string_view path, std::string& why) const {
  fs::path target = root_;
  size_t start = 0;
  for (size_t end;; start = end + 1) {
    // The last part has no slash after it; min turns npos into the path's end. "/a", "a//b" and
    // "a/" each give an empty part and are refused.
    end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!SafeComponent(part)) {
      why = "the site path \"" + std::string(path) + "\" is not a plain path below the site";
      return std::nullopt;
    }
    target /= fs::path(std::string(part));
    if (end == path.size()) break;
  }
  return target;
}

void SiteFiles::WriteAll(const std::vector<File>& batch, unsigned threads,
                         std::vector<std::pair<std::string, std::string>>& failures) {
  std::vector<std::optional<fs::path>> targets;
  std::vector<std::string> why(batch.size());
  // An entry without a target is skipped by the workers and so stays Failed, with the reason
  // Target gave.
  std::vector<Outcome> outcomes(batch.size(), Outcome::Failed);
  for (size_t k = 0; k < batch.size(); ++k) {
    targets.push_back(Target(batch[k].path, why[k]));
    bytes_ += static_cast<long long>(batch[k].contents.size());
  }
  // At least 1 even for an empty batch, because the count is also the loop step below. With 3
  // threads and 7 files, task 0 takes files 0, 3 and 6.
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(batch.size())));
  platform::RunInParallel(threads, [&](unsigned task) {
    for (size_t k = task; k < batch.size(); k += threads) {
      if (targets[k]) outcomes[k] = WriteFile(*targets[k], batch[k].contents, why[k]);
    }
  });
  for (size_t k = 0; k < batch.size(); ++k) {
    if (outcomes[k] == Outcome::Written) ++written_;
    if (outcomes[k] == Outcome::Unchanged) ++unchanged_;
    if (outcomes[k] == Outcome::Failed) failures.emplace_back(batch[k].path, why[k]);
  }
}

}  // namespace zub::zbmdump::site

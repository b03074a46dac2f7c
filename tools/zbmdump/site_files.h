// The files of the web site below its folder: each written only when its
// contents differ from what the file holds, through the safe whole-file
// replacement, so a second run over an unchanged database writes nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zub::zbmdump::site {

// Whether `component` may be one folder or file name of a site path: not
// empty, not "." or "..", no "/" or "\", no control character.
bool SafeComponent(std::string_view component);

class SiteFiles {
 public:
  explicit SiteFiles(std::filesystem::path root) : root_(std::move(root)) {}

  // Gives each file of `batch` at its site path ("/"-separated, every
  // component SafeComponent) its contents, on up to `threads` threads. The
  // reason for each file that was not written (its path no such path, or the
  // write refused) goes to `failures`, by path.
  struct File {
    std::string path, contents;
  };
  void WriteAll(const std::vector<File>& batch, unsigned threads,
                std::vector<std::pair<std::string, std::string>>& failures);

  const std::filesystem::path& root() const { return root_; }
  int written() const { return written_; }
  int unchanged() const { return unchanged_; }
  long long bytes() const { return bytes_; }

 private:
  // The host path of a site path; nothing when the path
  // is not a plain path below the site.
  std::optional<std::filesystem::path> Target(std::string_view path, std::string& why) const;

  std::filesystem::path root_;
  int written_ = 0, unchanged_ = 0;
  long long bytes_ = 0;
};

}  // namespace zub::zbmdump::site

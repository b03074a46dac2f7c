// Lines as drive maps ("X=host directory", any text) and DOS paths: mapping a
// path must end, and a path on a drive whose root is an absolute host directory
// must stay inside that root, whatever "..", "." and separators it holds; the
// DOS form of the result must name the same drive. Only looks, never writes.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_drives.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;

struct Tree {
  fuzz::ScratchDrives drives{"fuzz_paths"};
  Tree() {
    fs::create_directories(drives.C() / "cur" / "Sub");
    fuzz::WriteFileOrAbort(drives.C() / "cur" / "Sub" / "File.txt", "x");
    fuzz::WriteFileOrAbort(drives.C() / "UP.TXT", "x");
    fs::create_directories(drives.D() / "games");
  }
};

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsMap(std::string_view line) {
  return line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == '=';
}

// Whether `inside` is `root` or lies below it, component by component.
bool Within(const fs::path& inside, const fs::path& root) {
  auto normal = [](const fs::path& p) {
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  std::string i = normal(inside), r = normal(root);
  return r == "/" || i == r || (i.rfind(r, 0) == 0 && i.size() > r.size() && i[r.size()] == '/');
}

// The host root of the drive a DOS path is on, when it is an absolute host path
// and the path cannot start from a current directory outside it.
std::optional<fs::path> ExpectedRoot(const platform::DriveMap& drives, std::string_view dos) {
  bool hasDrive =
      dos.size() >= 2 && dos[1] == ':' && std::isalpha(static_cast<unsigned char>(dos[0]));
  std::string current = platform::CurrentDosDirectory(drives);
  // The current drive holds the current directory; C: when no drive does.
  char currentDrive = current.size() >= 2 && current[1] == ':' ? current[0] : 'C';
  char drive =
      hasDrive ? static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0]))) : currentDrive;
  const auto& driveRoot = drives.Root(drive);
  if (!driveRoot || driveRoot->string()[0] != '/') return std::nullopt;
  const fs::path& root = *driveRoot;
  bool fromCurrent = drive == currentDrive;
  std::error_code ec;
  if (fromCurrent && !Within(fs::current_path(ec), root)) return std::nullopt;
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  std::vector<std::string> maps;
  std::vector<std::string_view> paths;
  for (std::string_view line : Lines(fuzz::Bytes(data, size))) {
    if (IsMap(line) && paths.empty()) {
      if (line.find('\0') == std::string_view::npos) maps.emplace_back(line);
    } else if (paths.size() < 16) {
      paths.push_back(line);
    }
  }
  platform::DriveMap drives = tree.drives.Drives();
  for (const std::string& map : maps) {
    // An empty value is no map: C: is then the host root, other drives not ready.
    if (map.size() > 2) {
      drives.Map(map[0], map.substr(2));
    } else if (std::toupper(static_cast<unsigned char>(map[0])) == 'C') {
      drives.Map('C', "/");
    } else {
      drives.Unmap(map[0]);
    }
  }
  for (std::string_view dos : paths) {
    std::string error;
    auto host = platform::ToHostPath(drives, dos, &error);
    if (!host) {
      if (error.empty()) std::abort();
      continue;
    }
    auto root = ExpectedRoot(drives, dos);
    if (root && !Within(*host, *root)) {
      std::fprintf(stderr, "%.*s maps to %s, outside %s\n", static_cast<int>(dos.size()),
                   dos.data(), host->c_str(), root->c_str());
      std::abort();
    }
    // The DOS form names the drive, or one whose root lies inside the drive's.
    std::string back = platform::ToDosPath(drives, *host);
    if (root && !(back.size() >= 2 && back[1] == ':' && drives.Root(back[0]) &&
                  Within(*drives.Root(back[0]), *root))) {
      std::fprintf(stderr, "%s comes back as %s\n", host->c_str(), back.c_str());
      std::abort();
    }
    platform::FileLength(drives, dos);
    platform::IsDirectory(drives, dos);
  }
  return 0;
}

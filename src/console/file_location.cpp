#include "console/file_location.h"

#include "platform/files.h"

// Not built yet: only the current directory is searched, without the search
// directories and without the not-found prompt.
namespace zub::console {

void FindFile(platform::Machine&, Cycle&, std::string& name, int& notFound, int skip) {
  if (skip == 1) return;
  notFound = FileExists(name) ? 0 : 1;
  if (notFound) name.clear();
}

std::string LocateFile(platform::Machine& m, Cycle& c, std::string name) {
  int notFound = 0;
  FindFile(m, c, name, notFound);
  return name;
}

bool FileExists(const std::string& name) {
  auto length = platform::FileLength(name);
  return !name.empty() && length && *length > 0;
}

void DeleteIfExists(const std::string& name) {
  if (FileExists(name)) platform::RemoveFile(name);
}

std::string WithBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\' ? path : path + "\\";
}

}  // namespace zub::console

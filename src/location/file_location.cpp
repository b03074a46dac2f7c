#include "location/file_location.h"

#include <exception>

#include "console/console.h"
#include "console/message_box.h"
#include "console/program_exit.h"
#include "platform/files.h"

namespace zub::location {
namespace {

// A name with a drive or a leading separator is found through entry 0 alone: put
// behind a search directory it would name some other file on this host, where DOS
// would reject the path.
bool IsAbsoluteName(const std::string& name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return true;
  return name.size() >= 2 && name[1] == ':';
}

// Asks whether to go on without the file; the answer no ends the program on a
// plain 80 x 25 screen.
void AskToContinue(platform::Machine& m, state::Cycle& c, const std::string& name) {
  console::MessageBoxArgs box{
      .text = "File '" + name +
              "' hasn't been found anywhere! This program may not be able to continue without "
              "this file. Do you want to try to continue?",
      .foreground = 14,
      .background = 4,
      .style = 1,
      .width = 40,
      .mode = console::MessageBoxMode::Confirm,
      .title = "*** ERROR - FILE NOT FOUND ***",
      .footer = "Press Y to attempt to continue or N to terminate",
  };
  console::MessageBox(m, c, box);
  if (box.result == 1) return;
  console::SetTextMode(m, 25);
  console::SetColor(m, 7, 0);
  console::ClearScreen(m);
  c.IndexCache.reset();
  c.ResourceFile.reset();
  throw console::ProgramExit{0};
}

// A candidate whose test fails in any way (a path the host cannot hold, a drive
// that is not ready) counts as absent, and the search goes on.
// With emptyCounts an empty file is present too, and stays.
bool CandidatePresent(const platform::DriveMap& drives, const std::string& candidate,
                      bool emptyCounts) {
  try {
    if (emptyCounts) return platform::FileLength(drives, candidate).has_value();
    return FileExists(drives, candidate);
  } catch (const std::exception&) {
    return false;
  }
}

// The search of FindFile: name becomes the path found and notFound 0, or
// notFound is 1 and name stays as it was.
void Search(const platform::DriveMap& drives, state::Cycle& c, std::string& name, int& notFound,
            bool emptyCounts) {
  bool absolute = IsAbsoluteName(name);
  for (size_t entry = 0; entry < c.SearchPaths.size(); ++entry) {
    const std::string& dir = SearchDirectory(c, entry);
    // An empty entry is the current directory, which entry 0 has searched.
    if (entry != 0 && dir.empty()) continue;
    if (absolute && entry != 0) continue;
    std::string candidate = dir + name;
    if (CandidatePresent(drives, candidate, emptyCounts)) {
      name = candidate;
      notFound = 0;
      return;
    }
  }
  notFound = 1;
}

}  // namespace

void FindFile(platform::Machine& m, state::Cycle& c, std::string& name, int& notFound, int skip) {
  if (skip == 1) return;
  bool ask = notFound == 1;
  Search(m.drives, c, name, notFound, false);
  if (notFound == 0) return;
  if (ask) AskToContinue(m, c, name);
  name.clear();
}

const std::string& SearchDirectory(state::Cycle& c, size_t entry) {
  std::string& dir = c.SearchPaths[entry];
  if (entry == 0) {
    dir.clear();
  } else if (!dir.empty()) {
    dir = WithBackslash(dir);
  }
  return dir;
}

std::string LocateText(platform::Machine& m, state::Cycle& c, std::string name) {
  int notFound = 0;
  Search(m.drives, c, name, notFound, true);
  return notFound == 0 ? name : std::string();
}

std::string LocateFile(platform::Machine& m, state::Cycle& c, std::string name) {
  int notFound = 0;
  FindFile(m, c, name, notFound);
  return name;
}

bool IsBareFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("\\/:") == std::string_view::npos;
}

// Asks the host for the length, so a missing file is never created by the test
// and a test that cannot be made (no such drive, an unreadable directory) simply
// says absent. A file of length zero counts as missing and is removed.
bool FileExists(const platform::DriveMap& drives, const std::string& name) {
  if (name.empty()) return false;
  auto length = platform::FileLength(drives, name);
  if (!length) return false;
  if (*length > 0) return true;
  // Best effort: an empty file that stays is taken as missing all the same.
  static_cast<void>(platform::RemoveFile(drives, name));
  return false;
}

void DeleteIfExists(const platform::DriveMap& drives, const std::string& name) {
  // Best effort: these are scratch and partial files, and one the directory
  // will not give up is left as it is.
  if (FileExists(drives, name)) static_cast<void>(platform::RemoveFile(drives, name));
}

std::string WithBackslash(const std::string& path) {
  return !path.empty() && path.back() == '\\' ? path : path + "\\";
}

}  // namespace zub::location

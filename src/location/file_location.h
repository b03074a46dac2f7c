// File location across the search directories, and the small file operations
// that go with it.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"
#include "state/cycle.h"

namespace zub::location {

// Looks `name` up in SearchPaths entries 0 (the current directory) to 5. Found:
// `name` becomes the path found and notFound 0. Not found: `name` becomes "" and
// notFound 1; when notFound was 1 on entry the user is asked whether to go on,
// and the answer no ends the program (throws ProgramExit). skip 1 returns at once.
void FindFile(platform::Machine& m, state::Cycle& c, std::string& name, int& notFound,
              int skip = 0);

// SearchPaths entry `entry` as a directory to put before a name: entry 0 is
// always "", the current directory; any other gets its final backslash (kept in
// the entry, so a save writes it so), and an empty one stays empty, the current
// directory too (never "\", the root).
const std::string& SearchDirectory(state::Cycle& c, size_t entry);

// A quiet FindFile: the path found, or "".
std::string LocateFile(platform::Machine& m, state::Cycle& c, std::string name);

// A quiet FindFile for a file shown whole as a text: an empty file is found too,
// and left where it is (an empty text is still a text to show).
std::string LocateText(platform::Machine& m, state::Cycle& c, std::string name);

// True for a non-empty name without drive, directory separators, "." or "..":
// behind a search directory it names a file in that directory and nowhere else.
// Names read from modules are looked up only when they are bare.
bool IsBareFileName(std::string_view name);

// True when `name` is not empty and names a file longer than zero bytes. An empty
// file of that name is removed; the test never creates a file.
bool FileExists(const platform::DriveMap& drives, const std::string& name);
void DeleteIfExists(const platform::DriveMap& drives, const std::string& name);

// `path` with a trailing backslash; "" gives "\".
std::string WithBackslash(const std::string& path);

}  // namespace zub::location

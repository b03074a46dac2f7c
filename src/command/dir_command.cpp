/*
 * Lists a directory by turning the arguments into options, a folder and a mask, then letting
 * WalkDirectories call back with the entries of a directory at a time. The folder is held in two
 * forms: the host path is what gets read, the absolute DOS path is what gets printed. The callback
 * filters, prints and counts as it goes, so output starts before the walk ends. That count decides
 * the exit code: 0 once something was shown, 1 when nothing was.
 */
#include "command/dir_command.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "command/command_line.h"
#include "command/directory_walk.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "rar/entry_names.h"

namespace zub::command {
namespace {

struct DirOptions {
  bool bare = false, recursive = false;
  bool onlyDirectories = false, onlyFiles = false, showHidden = false;
  std::string path;
};

// Takes the switch without its "/" and returns false for one it does not know. The assignments in
// the returns set the option and yield true in one step.
bool ParseSwitch(std::string sw, DirOptions& o) {
  sw = platform::LowerAZ(sw);
  if (sw == "b") return o.bare = true;
  if (sw == "s") return o.recursive = true;
  if (sw == "w" || sw == "-w" || sw == "p" || sw == "-p" || sw == "-b" || sw == "-s") return true;
  if (sw.rfind("a", 0) != 0) return false;
  // The colon is optional: "a:d" and "ad" both leave "d". Since showHidden is set anew here, the
  // last "/a" form on the line decides about hidden entries.
  std::string attributes = sw.substr(sw.size() > 1 && sw[1] == ':' ? 2 : 1);
  o.showHidden = attributes.empty();
  if (attributes == "d") o.onlyDirectories = true;
  else if (attributes == "-d") o.onlyFiles = true;
  else if (!attributes.empty()) return false;
  return true;
}

// The absolute DOS form of a path: drive, "\" and components, "." and ".." done.
std::string AbsoluteDos(const platform::DriveMap& drives, const std::string& path) {
  std::string drive, rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  std::string current = platform::CurrentDosDirectory(drives);
  // A path without a root is joined to the current directory only on the current drive; on another
  // drive it is taken from that drive's root. With C:\A\B current, "..\X" becomes "\A\B\..\X" and
  // ends as C:\A\X, while "D:X" becomes D:\X.
  if (drive.empty() || platform::LowerAZ(drive) == platform::LowerAZ(current.substr(0, 2))) {
    if (drive.empty()) drive = current.substr(0, 2);
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) rest = current.substr(2) + "\\" + rest;
  } else if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    rest = "\\" + rest;
  }
  std::vector<std::string> parts;
  std::string component;
  auto flush = [&] {
    if (component == "..") {
      // A ".." at the root has nothing to remove and is dropped.
      if (!parts.empty()) parts.pop_back();
    } else if (!component.empty() && component != ".") {
      parts.push_back(component);
    }
    component.clear();
  };
  for (char c : rest) {
    if (c == '\\' || c == '/') flush();
    else component += c;
  }
  flush();
  // The root keeps its trailing backslash ("C:\") and deeper paths have none ("C:\A"), which is
  // why the printing code tests for it before adding one.
  std::string result = drive + "\\";
  for (size_t i = 0; i < parts.size(); ++i) result += (i ? "\\" : "") + parts[i];
  return result;
}

std::string DateTime(std::filesystem::file_time_type t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d  %02d:%02d", tm.tm_mday, tm.tm_mon + 1,
                tm.tm_year + 1900, tm.tm_hour, tm.tm_min);
  return text;
}

std::string ListingLine(const WalkEntry& e) {
  char text[160];
  // The temporary string from to_string lives until the snprintf call ends, so its c_str() is
  // valid here.
  std::snprintf(text, sizeof text, "%-20s %14s  %s", e.name.c_str(),
                e.isDirectory ? "<DIR>" : std::to_string(e.size).c_str(),
                DateTime(e.modified).c_str());
  return text;
}

}  // namespace

CommandResult RunDir(const std::vector<std::string>& args, const Writer& out, ShellState& shell) {
  DirOptions o;
  for (const std::string& arg : args) {
    if (arg.size() > 1 && arg[0] == '/') {
      // "/b/s" arrives as one word, since SplitCommand does not split switches; here it becomes
      // "/b" and "/s".
      for (const std::string& sw : SplitWords(arg, true)) {
        if (!ParseSwitch(sw.substr(1), o)) {
          shell.screen("Invalid switch - " + sw + "\r\n");
          return {1};
        }
      }
    } else if (o.path.empty()) {
      o.path = arg;
    }
  }
  std::string folder = o.path.empty() ? std::string(".") : o.path;
  std::string mask = "*.*";
  // What is not a directory is cut after its last separator: "C:\DATA\*.TXT" gives the folder
  // "C:\DATA\" and the mask "*.TXT". "C:*.TXT" leaves only "C:", which becomes "C:.".
  if (!platform::IsDirectory(shell.drives, folder)) {
    size_t cut = folder.find_last_of("\\/:");
    mask = cut == std::string::npos ? folder : folder.substr(cut + 1);
    folder = cut == std::string::npos ? "." : folder.substr(0, cut + 1);
    if (folder.size() == 2 && folder[1] == ':') folder += '.';
  }
  auto host = platform::ToHostPath(shell.drives, folder);
  if (!host || !platform::IsDirectory(shell.drives, folder)) {
    shell.screen(std::string(host ? "File Not Found" : "The device is not ready.") + "\r\n");
    return {1};
  }
  std::string dosFolder = AbsoluteDos(shell.drives, folder);

  size_t shown = 0;
  auto visit = [&](const std::string& dos, const std::vector<WalkEntry>& entries) {
    std::vector<const WalkEntry*> matches;
    for (const WalkEntry& e : entries) {
      // This filter decides what is printed, not where the walk goes: with "/s" and "*.TXT",
      // directories that do not match the mask are still entered.
      if ((e.hidden && !o.showHidden) || (o.onlyDirectories && !e.isDirectory) ||
          (o.onlyFiles && e.isDirectory) || !rar::MatchesMask(mask, e.name)) {
        continue;
      }
      matches.push_back(&e);
    }
    // Directories without a match print no heading.
    if (matches.empty()) return;
    std::string prefix = dos.back() == '\\' ? dos : dos + "\\";
    if (!o.bare) WriteLine(out, " Directory of " + dos), WriteLine(out, "");
    for (const WalkEntry* e : matches) {
      WriteLine(out, o.bare ? (o.recursive ? prefix + e->name : e->name) : ListingLine(*e));
    }
    if (!o.bare) WriteLine(out, "");
    shown += matches.size();
  };
  std::string stopped =
      WalkDirectories(*host, dosFolder, o.recursive, WalkLimits{.details = !o.bare}, visit);
  // An early stop keeps what was already listed and does not change the exit code by itself.
  if (!stopped.empty()) shell.screen("Listing stopped early: " + stopped + "\r\n");
  if (shown == 0) {
    shell.screen("File Not Found\r\n");
    return {1};
  }
  if (!o.bare) WriteLine(out, std::to_string(shown) + " entries");
  return {0};
}

}  // namespace zub::command

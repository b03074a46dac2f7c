/*
 * Carries out sort, copy, md and echo inside the shell. Results go to the writer, error messages
 * to shell.screen, so redirected output does not take the messages along. All file names are
 * resolved through shell.drives, and a command returns 0 on success and 1 on failure.
 */
#include "command/builtin_commands.h"

#include <algorithm>
#include <filesystem>

#include "platform/ascii_text.h"
#include "platform/atomic_replace.h"
#include "platform/files.h"
#include "rar/entry_names.h"

namespace zub::command {
namespace {

// CRLF, a lone CR and a lone LF each end one line: "a\r\n\nb" gives "a", "" and "b". A last line
// without an end is kept, and text that ends with a line end adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c != '\x1A') {  // DOS end-of-file mark
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

bool SameFile(const platform::DriveMap& drives, const std::string& a, const std::string& b) {
  auto ha = platform::ToHostPath(drives, a), hb = platform::ToHostPath(drives, b);
  std::error_code ec;
  // Compares the files themselves, so another spelling of the same path is caught. A target that
  // does not exist yet gives an error in ec and the answer false, and the copy goes ahead.
  return ha && hb && std::filesystem::equivalent(*ha, *hb, ec);
}

}  // namespace

CommandResult RunSort(const std::vector<std::string>& args, const std::string& input,
                      const Writer& out, ShellState& shell) {
  std::string text = input;
  if (!args.empty()) {
    auto file = platform::ReadWholeFile(shell.drives, args[0]);
    if (!file) {
      shell.screen("The system cannot find the file specified.\r\n");
      return {1};
    }
    text = *file;
  }
  std::vector<std::string> lines = Lines(text);
  // Being stable, it keeps lines that differ only in the case of A to Z in input order: b, B, a
  // becomes a, b, B.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return platform::LowerAZ(a) < platform::LowerAZ(b);
  });
  for (const std::string& line : lines) WriteLine(out, line);
  return {0};
}

CommandResult RunCopy(const std::vector<std::string>& args, const Writer& out, ShellState& shell) {
  std::vector<std::string> names;
  for (const std::string& a : args) {
    // Switches are dropped wherever they stand; an empty word is kept as a name, so it reaches the
    // check below.
    if (a.empty() || a[0] != '/') names.push_back(a);
  }
  // An empty target ("") names nothing to copy to.
  if (names.size() != 2 || names[1].empty()) {
    shell.screen("The syntax of the command is incorrect.\r\n");
    return {1};
  }
  const std::string& source = names[0];
  std::string target = names[1];
  if (rar::HasWildcards(source) || !platform::FileLength(shell.drives, source)) {
    shell.screen("File not found - " + source + "\r\n");
    WriteLine(out, "        0 file(s) copied.");
    return {1};
  }
  if (platform::IsDirectory(shell.drives, target) || target.back() == '\\' ||
      target.back() == ':') {
    // "Sub" becomes "Sub\a.txt", while "D:" becomes "D:a.txt" without a backslash. This has to
    // come before SameFile, which must see the final name to notice a copy into the source's own
    // directory.
    target += (target.back() == '\\' || target.back() == ':' ? "" : "\\") + rar::BaseName(source);
  }
  if (SameFile(shell.drives, source, target)) {
    shell.screen("The file cannot be copied onto itself.\r\n");
    WriteLine(out, "        0 file(s) copied.");
    return {1};
  }
  // A copy that fails half-way leaves the old target, or none.
  if (!platform::CopyFileReplacing(shell.drives, source, target)) {
    shell.screen("Cannot copy to " + target + "\r\n");
    WriteLine(out, "        0 file(s) copied.");
    return {1};
  }
  WriteLine(out, "        1 file(s) copied.");
  return {0};
}

CommandResult RunMakeDirectory(const std::vector<std::string>& args, ShellState& shell) {
  if (args.empty()) {
    shell.screen("The syntax of the command is incorrect.\r\n");
    return {1};
  }
  std::string path = args[0];
  // "out\\" is cut to "out", but "C:\" keeps its backslash because it names the root.
  while (path.size() > 1 && (path.back() == '\\' || path.back() == '/') &&
         path[path.size() - 2] != ':') {
    path.pop_back();
  }
  if (platform::IsDirectory(shell.drives, path) || platform::FileLength(shell.drives, path)) {
    shell.screen("A subdirectory or file " + args[0] + " already exists.\r\n");
    return {1};
  }
  // Each missing directory from the top down.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    std::string prefix = path.substr(0, i);
    if (prefix.empty() || prefix.back() == ':' || platform::IsDirectory(shell.drives, prefix))
      continue;
    if (!platform::MakeDirectory(shell.drives, prefix)) {
      shell.screen("Unable to create directory " + args[0] + "\r\n");
      return {1};
    }
  }
  return {0};
}

CommandResult RunEcho(const CommandWords& words, const Writer& out, ShellState& shell) {
  std::string text = words.rest;
  // Tested before the on and off words, so "echo.off" prints "off" and leaves the switch alone.
  if (!text.empty() && text[0] == '.') {
    WriteLine(out, text.substr(1));
    return {0};
  }
  // Only this copy is folded and trimmed for the comparison; the text itself is printed with its
  // case and trailing blanks.
  std::string word = platform::LowerAZ(text);
  while (!word.empty() && platform::IsBlankOrTab(word.back())) word.pop_back();
  if (word == "off" || word == "on") {
    shell.echo = word == "on";
  } else if (word.empty()) {
    WriteLine(out, shell.echo ? "ECHO is on." : "ECHO is off.");
  } else {
    WriteLine(out, text);
  }
  return {0};
}

}  // namespace zub::command

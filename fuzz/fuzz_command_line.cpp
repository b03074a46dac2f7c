// Any text as a command line, as one of the program's own calls and as a batch
// file, on a small tree (text files, a folder, a RAR archive). The interpreter
// runs the first line; then the second as a call: its first byte picks the
// command and the output's handling, the rest are argument words separated by
// tabs, the last the output file when bit 3 is set; then the whole input as
// C:\CUR\RUN.BAT. Commands, quotes, pipes, redirections, "dir", "sort", "copy",
// "md", "goto" and nested batch files must end and write nothing outside the
// scratch drives; the parser must hand on words and targets without their
// quotes and segments without an unquoted "|" or ">"; a "dir", "sort" or
// "echo" call may write its output file and nothing else, whatever its words
// hold.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_line.h"
#include "command/interpreter.h"
#include "fuzz_drives.h"
#include "platform/files.h"
#include "writer/rar_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;
namespace cmd = zub::command;

struct Place {
  fuzz::ScratchDrives drives{"fuzz_command"};
  std::string archive = writer::WriteRarArchive(
      {{.name = "dir", .isFolder = true}, {.name = "dir\\in.txt", .data = "packed\r\n"}});
  Place() {
    fs::create_directories(drives.C() / "no-tools");
    setenv("ZUB98_RAR_TOOLS", (drives.C() / "no-tools").c_str(), 1);
  }
  void Reset() {
    drives.Reset();
    fs::path cur = drives.C() / "cur";
    fs::create_directories(cur / "Sub");
    fuzz::WriteFileOrAbort(cur / "a.txt", "zeta\r\nAlpha\r\nbeta\r\n");
    fuzz::WriteFileOrAbort(cur / "Sub" / "user1.zbm", "module");
    fuzz::WriteFileOrAbort(cur / "pack.rar", archive);
    fuzz::WriteFileOrAbort(drives.D() / "other.bat", "echo other\r\n");
  }
};

bool HasUnquoted(std::string_view text, std::string_view set) {
  bool quoted = false;
  for (char ch : text) {
    if (ch == '"') quoted = !quoted;
    else if (!quoted && set.find(ch) != std::string_view::npos) return true;
  }
  return false;
}

void CheckParser(const std::string& line) {
  std::string error;
  auto parsed = cmd::ParseLine(line, error);
  if (!parsed) {
    if (error.empty()) std::abort();
    return;
  }
  for (const std::string& segment : parsed->segments) {
    if (HasUnquoted(segment, "|>")) std::abort();
    cmd::CommandWords words = cmd::SplitCommand(segment);
    for (const std::string& word : words.args) {
      if (word.find('"') != std::string::npos) std::abort();
    }
  }
  if (parsed->output &&
      (parsed->output->target.empty() || parsed->output->target.find('"') != std::string::npos)) {
    std::abort();
  }
}

// Every entry below the current directory with its size (-1 for a folder).
std::map<fs::path, int64_t> Tree() {
  std::map<fs::path, int64_t> entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(fs::current_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code sizeError;
    entries[it->path().lexically_normal()] =
        it->is_directory(sizeError) ? -1 : static_cast<int64_t>(it->file_size(sizeError));
  }
  return entries;
}

const char* const kCallNames[] = {"dir", "sort", "echo", "copy", "md", "unrar"};

void CheckCall(const platform::DriveMap& drives, std::string_view line) {
  if (line.empty()) return;
  const auto choice = static_cast<uint8_t>(line[0]);
  cmd::CommandCall call;
  call.name = kCallNames[choice % std::size(kCallNames)];
  call.append = choice & 0x10;
  call.sortOutput = choice & 0x20;
  std::string_view rest = line.substr(1);
  while (!rest.empty() || call.args.empty()) {
    size_t tab = rest.find('\t');
    call.args.emplace_back(rest.substr(0, tab));
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  if ((choice & 8) && call.args.size() > 1) {
    call.redirect = call.args.back();
    call.args.pop_back();
  }
  const bool onlyOutput = call.name == "dir" || call.name == "sort" || call.name == "echo";
  const auto before = Tree();
  cmd::RunCommandCall(drives, call, [](std::string_view) {});
  if (!onlyOutput) return;
  std::optional<fs::path> target;
  if (!call.redirect.empty()) target = platform::ToHostPath(drives, call.redirect);
  for (const auto& [path, size] : Tree()) {
    auto old = before.find(path);
    if (old != before.end() && old->second == size) continue;
    if (target && path == target->lexically_normal()) continue;
    std::fprintf(stderr, "the %s call wrote %s\n", call.name.c_str(), path.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Place place;
  std::string_view text = fuzz::Bytes(data, size);
  if (text.find('\0') != std::string_view::npos) return -1;  // no DOS text holds NUL
  place.Reset();
  fuzz::WriteFileOrAbort(place.drives.C() / "cur" / "RUN.BAT", text);
  const size_t firstEnd = std::min(text.find('\n'), text.size());
  std::string first(text.substr(0, std::min(text.find_first_of("\r\n"), text.size())));
  CheckParser(first);
  std::string_view second = text.substr(std::min(firstEnd + 1, text.size()));
  second = second.substr(0, std::min(second.find_first_of("\r\n"), second.size()));

  size_t shown = 0;
  cmd::OutputSink screen = [&](std::string_view out) { shown += out.size(); };
  cmd::ShellState shell(place.drives.Drives(), screen);
  shell.batchLinesLeft = 2000;  // a looping batch file ends in a fraction of a second
  cmd::ExecuteLine(first, shell);
  CheckCall(place.drives.Drives(), second);
  cmd::ExecuteLine("run", shell);
  place.drives.CheckOutsideUntouched();
  return 0;
}

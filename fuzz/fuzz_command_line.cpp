// Any text as a command line and as a batch file: the interpreter runs the first
// line, then the whole input as C:\CUR\RUN.BAT, on a small tree (text files, a
// folder, a RAR archive). Commands, quotes, pipes, redirections, "dir", "sort",
// "copy", "md", "goto" and nested batch files must end, write nothing outside the
// scratch drives, and the parser must hand on words and targets without their
// quotes and segments without an unquoted "|" or ">".
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/command/command_line.h"
#include "platform/command/interpreter.h"
#include "writer/rar_writer.h"
#include "fuzz_drives.h"

namespace {

namespace fs = std::filesystem;
using namespace zub;
namespace cmd = platform::command;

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
  if (parsed->output && (parsed->output->target.empty() ||
                         parsed->output->target.find('"') != std::string::npos)) {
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
  std::string first(text.substr(0, text.find_first_of("\r\n")));
  CheckParser(first);

  size_t shown = 0;
  cmd::OutputSink screen = [&](std::string_view out) { shown += out.size(); };
  cmd::ShellState shell(screen);
  shell.batchLinesLeft = 2000;  // a looping batch file ends in a fraction of a second
  cmd::ExecuteLine(first, shell);
  cmd::ExecuteLine("run", shell);
  place.drives.CheckOutsideUntouched();
  return 0;
}

#include "modules/external_commands.h"

#include "console/console.h"
#include "console/long_names.h"
#include "platform/command/interpreter.h"

namespace zub::modules {

int RunCommand(platform::Machine& m, console::Cycle&, const std::string& commandLine) {
  // The interpreter ends lines with CR LF; the console takes either code as a line
  // end, so the pair becomes one.
  bool afterCr = false;
  auto toConsole = [&](std::string_view text) {
    std::string shown;
    for (char ch : text) {
      if (!(afterCr && ch == '\n')) shown += ch == '\r' ? '\n' : ch;
      afterCr = ch == '\r';
    }
    console::Write(m, shown);
  };
  int code = platform::command::RunCommandLine(commandLine, toConsole);
  console::Present(m);
  return code;
}

std::string ExtractorName(platform::Machine& m, const console::Cycle& c) {
  return console::LongNamesAvailable(m, c) == 1 ? "unrar32" : "unrar";
}

std::string NameQuote(platform::Machine& m, const console::Cycle& c) {
  return console::LongNamesAvailable(m, c) == 1 ? "\"" : "";
}

}  // namespace zub::modules

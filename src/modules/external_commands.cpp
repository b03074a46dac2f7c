/*
 * Runs a command line or a prepared call through the interpreter, passes its output to the console
 * piece by piece and presents the screen once the command has ended.
 */
#include "modules/external_commands.h"

#include <functional>

#include "console/console.h"
#include "location/long_names.h"

namespace zub::modules {
namespace {

// The interpreter ends lines with CR LF; the console takes either code as a line
// end, so the pair becomes one.
class ConsoleSink {
 public:
  explicit ConsoleSink(platform::Machine& m) : m_(m) {}
  void operator()(std::string_view text) {
    std::string shown;
    for (char ch : text) {
      if (!(afterCr_ && ch == '\n')) shown += ch == '\r' ? '\n' : ch;
      afterCr_ = ch == '\r';
    }
    console::Write(m_, shown);
  }

 private:
  platform::Machine& m_;
  // Kept between calls, because a CR can end one piece of output and its LF begin the next; the
  // pair must still give one line end.
  bool afterCr_ = false;
};

}  // namespace

int RunCommand(platform::Machine& m, state::Cycle&, const std::string& commandLine) {
  ConsoleSink sink(m);
  // std::ref passes this very sink, as a copy would track its own afterCr_.
  int code = command::RunCommandLine(m.drives, commandLine, std::ref(sink));
  console::Present(m);
  return code;
}

int RunCommand(platform::Machine& m, state::Cycle&, const CommandCall& call) {
  ConsoleSink sink(m);
  int code = command::RunCommandCall(m.drives, call, std::ref(sink));
  console::Present(m);
  return code;
}

std::string PathArgument(std::string path) {
  if (!path.empty() && path[0] == '/') path[0] = '\\';
  // A name such as "-x" becomes ".\-x".
  if (!path.empty() && path[0] == '-') path.insert(0, ".\\");
  return path;
}

std::string ExtractorName(platform::Machine& m, const state::Cycle& c) {
  return location::LongNamesAvailable(m, c) == 1 ? "unrar32" : "unrar";
}

std::string NameQuote(platform::Machine& m, const state::Cycle& c) {
  return location::LongNamesAvailable(m, c) == 1 ? "\"" : "";
}

}  // namespace zub::modules

// zbmdump: shows what a module file (*.ZBM) holds.
#include <sysexits.h>

#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "zbmdump/dump.h"
#include "zbmdump/export_cht.h"
#include "zbmdump/site_export.h"

namespace {

// Goes to standard output with status 0 for --help, and to standard error with status 64 after a
// problem line. The defaults and exit statuses it names are set in the code below and in the
// reports, so text and code have to be changed together.
constexpr const char* kUsage =
    "Usage: zbmdump FILE.ZBM [REPORT]\n"
    "       zbmdump --export-cht DATABASE -o DIR\n"
    "       zbmdump --html DATABASE -o SITE\n"
    "Shows what a module file holds, writes a database's cheats as cheat files, or\n"
    "writes a database as a static web site.\n"
    "\n"
    "Reports:\n"
    "  (none)                     the directory: every entry's name, position and size\n"
    "                             fields, and what kind of member it is\n"
    "  --index [MEMBER]           the 72-byte records of an index member (default \"index\"):\n"
    "                             name, cheat list position, cheats, status, language\n"
    "  --cheats POSITION [COUNT]  COUNT cheats (default 1) of the cheat list at cheat list\n"
    "                             position POSITION, as the program reads them\n"
    "  --record N [MEMBER]        the cheat list of record N (from 0) of an index member\n"
    "  --text MEMBER              a text member, converted for this terminal (one packed\n"
    "                             in the archive part is unpacked first)\n"
    "  --raw MEMBER               a member's bytes exactly as they are, to standard output\n"
    "  --export-cht DATABASE -o DIR  every platform of the database folder as a system\n"
    "                             folder of DIR with one cheat file (*.cht) per game\n"
    "  --html DATABASE -o SITE    the database folder as a web site in folder SITE: a page\n"
    "                             per platform and per game, news, support, patch list and\n"
    "                             a search; it works from the folder (file://) or a server;\n"
    "                             a second run rewrites only the files that changed\n"
    "  --version                  the version of this program\n"
    "  --help                     this text\n"
    "\n"
    "Member names are found as the program finds them: in any letter case, and also\n"
    "when the entry's name begins with the mark character (code 225).\n"
    "Exit status: 0 done, 1 the module lacks what was asked for or is damaged,\n"
    "64 wrong use.\n";

// Takes the whole text as a decimal int32 or gives nothing. "-3" is accepted; "", "12x", "+5" and
// "2147483648", which is one too large, are refused.
std::optional<int32_t> Number(const std::string& text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Returns the status instead of exiting, so that Run can end a wrong call with a single return.
int Usage(const std::string& problem) {
  std::cerr << "zbmdump: " << problem << "\n" << kUsage;
  return EX_USAGE;
}

// Picks the action from the first argument, or else takes that argument as a module path and the
// second as the name of a report. The options are tested first, so a module file called --html has
// to be given with its folder, as ./--html.
int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage("no module file given");
  if (args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return 0;
  }
  if (args[0] == "--version") {
    std::cout << "zbmdump " << ZUB_VERSION << "\n";
    return 0;
  }
  if (args[0] == "--export-cht") {
    // Exactly four arguments are accepted, with -o in third place; putting -o DIR before the
    // database is wrong use.
    if (args.size() != 4 || args[2] != "-o") return Usage("--export-cht needs DATABASE -o DIR");
    return zub::zbmdump::ExportCheatFiles(args[1], args[3], std::cout, std::cerr);
  }
  if (args[0] == "--html") {
    if (args.size() != 4 || args[2] != "-o") return Usage("--html needs DATABASE -o SITE");
    return zub::zbmdump::ExportHtmlSite(args[1], args[3], std::cout, std::cerr);
  }
  const std::string& path = args[0];
  std::string error;
  // The module is opened before the report's name is looked at, so an unknown report on a file
  // that cannot be opened gives 1, not 64.
  auto module = zub::platform::File::Open(zub::platform::DriveMap(), path,
                                          zub::platform::OpenMode::ReadBinary, &error);
  if (!module) {
    std::cerr << "zbmdump: cannot open " << path << ": " << error << "\n";
    return 1;
  }
  const std::string report = args.size() > 1 ? args[1] : "";
  // Gives argument `i`, or the fallback when it was left out; an argument given as an empty string
  // stays empty.
  auto arg = [&](size_t i, const std::string& fallback) {
    return args.size() > i ? args[i] : fallback;
  };
  // Tested before the number of arguments, so an empty report name gives the directory whatever
  // follows it.
  if (report.empty()) return zub::zbmdump::DumpDirectory(*module, std::cout);
  // The longest form is the file, the report and two values, as in FILE --cheats 100 5.
  if (args.size() > 4) return Usage("too many arguments");
  if (report == "--index") return zub::zbmdump::DumpIndex(*module, arg(2, "index"), std::cout);
  if (report == "--text") {
    if (args.size() < 3) return Usage("--text needs a member name");
    return zub::zbmdump::DumpText(*module, path, args[2], std::cout);
  }
  if (report == "--raw") {
    if (args.size() < 3) return Usage("--raw needs a member name");
    return zub::zbmdump::DumpRaw(*module, path, args[2], std::cout, std::cerr);
  }
  if (report == "--cheats") {
    // A missing position becomes "", which Number refuses, so it ends in the usage text just as a
    // malformed one does.
    auto position = Number(arg(2, ""));
    auto count = Number(arg(3, "1"));
    if (!position || !count) return Usage("--cheats needs a position and a count as numbers");
    return zub::zbmdump::DumpCheats(path, *position, *count, std::cout);
  }
  if (report == "--record") {
    auto record = Number(arg(2, ""));
    if (!record) return Usage("--record needs a record number");
    // A negative record number passes as a number and is turned down by the report itself, with
    // status 1 instead of 64.
    return zub::zbmdump::DumpCheatsOfRecord(*module, path, arg(3, "index"), *record, std::cout);
  }
  return Usage("unknown report " + report);
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }

// zbmpack: builds the module files of a database from its plain-text source tree.
#include <sysexits.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "writer/cht_import.h"
#include "zbmpack/pack_run.h"

namespace {

// Printed by both option parsers below, so a change to the options of either needs a change here.
// The raw string ends at the first closing parenthesis directly followed by a quote; ("Nintendo -
// Game Boy") is fine because there the quote comes first.
constexpr const char* kUsage = R"(Usage:
  zbmpack SOURCE -o OUTDIR [--update-out DIR] [--font FILE] [--cipher C] [--clean] [--quiet]
  zbmpack --module FOLDER -o OUTDIR [--systems FILE] [--font FILE] [--cipher C] [--quiet]
  zbmpack --import-cht SRC -o OUTDIR [--system NAME] [--update] [--jobs N]
          [--resources FILE] [--quiet]
  zbmpack --help | --version

Builds module files (*.zbm) from a source tree written by hand: the platform list
(systems.txt), every folder holding a module.txt (index and user modules, news,
support, patch list, resource texts) and every folder holding an update.txt (an
update archive *.zbu of the module folders below it). The format is described in
FORMAT.md beside the sample database's source.

  SOURCE               the root of the source tree; builds the whole database
  --module FOLDER      builds only the module of FOLDER (the one holding module.txt)
  -o, --out OUTDIR     where the module files go (created when missing)
  --systems FILE       with --module: the platform list (systems.txt or systems.zbm)
                       that a user module's "system:" must name a platform of
  --update-out DIR     where update archives go (default: OUTDIR)
  --font FILE          the 3072-byte screen font for the resource module
  --cipher C           how text cheats are encrypted: aes (RAR 3.x, the default),
                       rar20 or rar15 (the ciphers of the DOS archivers of RAR 2.x
                       and 1.5, as the original modules were packed)
  --clean              removes *.zbm from OUTDIR and *.zbu from the update folder
                       that this run did not write
  -q, --quiet          prints only mistakes and warnings
  -h, --help           prints this text
  --version            prints the version of this program

  --import-cht SRC     imports a cheat collection: SRC holds one folder per system
                       ("Nintendo - Game Boy") of *.cht files, one file per game;
                       OUTDIR becomes a database of one platform per system
  --system NAME        imports only the system folder NAME (or its platform key)
                       and keeps the platforms imported before
  --update             rewrites only the platforms whose files changed
  --jobs N             reads cheat files with N threads (default: one per core)
  --resources FILE     the resource module to copy into OUTDIR (default: the
                       sample database's zub98dos.zbm beside this program)

Text cheats are packed with the archive password the program was built with.
Mistakes are reported as FILE:LINE: message; then nothing is written and the exit
status is 1. Each file is written whole under a fresh name beside it and renamed
over the old one.
)";

// Matches the exact lower-case spelling; nothing comes back for other names, and the caller turns
// that into a usage error.
std::optional<zub::rar::CipherKind> CipherNamed(const std::string& name) {
  using zub::rar::CipherKind;
  if (name == "aes") return CipherKind::Aes;
  if (name == "rar20") return CipherKind::Rar20;
  if (name == "rar15") return CipherKind::Rar15;
  return std::nullopt;
}

// Moves i onto the value, so the caller's ++i then steps past it: with "-o out" at 0 and 1, i
// becomes 1 here and 2 in the loop. On failure i stays on the option, which is why the message can
// name it. The value is taken as it stands, even when it starts with a dash.
bool TakeValue(const std::vector<std::string>& args, size_t& i, std::string& value) {
  if (i + 1 >= args.size()) {
    std::cerr << "zbmpack: " << args[i] << " needs a value (see --help)\n";
    return false;
  }
  value = args[++i];
  return true;
}

// The sample database's resource module, where a build or an installation puts it.
std::string DefaultResources(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The link leads to the running binary wherever it was started from; argv0, made absolute
  // against the current folder, serves only when the link cannot be read.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  const fs::path dir = exe.parent_path();
  for (const fs::path& p : {dir / "sample" / "zub98dos.zbm",
                            dir / ".." / "share" / "zub98dos" / "sample" / "zub98dos.zbm"}) {
    // The first candidate that exists wins, so a sample folder beside the program goes before the
    // shared one. With neither present the result is an empty path.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// Parses the whole command line again from its start with its own set of options, so pack options
// such as --clean or --cipher are refused here instead of being ignored. Arguments are handled in
// order: --help ends the run with 0 only if no mistake came before it.
int RunImport(const std::vector<std::string>& args, const char* argv0) {
  zub::writer::ChtImportRequest request;
  bool resourcesGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool ok = true;
    std::string jobs;
    if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--import-cht") {
      ok = TakeValue(args, i, request.source);
    } else if (a == "-o" || a == "--out") {
      ok = TakeValue(args, i, request.outDir);
    } else if (a == "--system") {
      ok = TakeValue(args, i, request.system);
    } else if (a == "--update") {
      request.update = true;
    } else if (a == "--jobs") {
      ok = TakeValue(args, i, jobs);
      try {
        // Text that is no number, or one too large for an int, makes stoi throw and ends as -1,
        // which the check below refuses together with 0. When the value is missing, ok is false,
        // so that check is skipped and only the message of TakeValue appears.
        request.jobs = ok ? std::stoi(jobs) : 0;
      } catch (const std::exception&) {
        request.jobs = -1;
      }
      if (ok && request.jobs < 1) {
        std::cerr << "zbmpack: --jobs needs a number of 1 or more\n";
        return EX_USAGE;
      }
    } else if (a == "--resources") {
      ok = TakeValue(args, i, request.resources);
      // Kept apart from the path itself, so an explicitly empty --resources value is passed on and
      // not replaced by the default.
      resourcesGiven = true;
    } else if (a == "-q" || a == "--quiet") {
      request.quiet = true;
    } else {
      std::cerr << "zbmpack: " << a << " does not go with --import-cht (see --help)\n";
      return EX_USAGE;
    }
    // TakeValue has already printed the reason.
    if (!ok) return EX_USAGE;
  }
  if (request.source.empty() || request.outDir.empty()) {
    std::cerr << "zbmpack: give --import-cht SRC and -o OUTDIR (see --help)\n";
    return EX_USAGE;
  }
  if (!resourcesGiven) request.resources = DefaultResources(argv0);
  return zub::writer::RunChtImport(request, std::cout, std::cerr);
}

}  // namespace

// Chooses between import and packing, fills the request for the one chosen and returns its exit
// status. Usage mistakes return EX_USAGE, which is 64 and so differs from the 0, 1 and 2 of
// RunPack.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Looked for before any other parsing, because the two modes accept different options: "-o out
  // --import-cht SRC" must reach RunImport with its -o intact, whatever the order.
  for (const std::string& a : args) {
    if (a == "--import-cht") return RunImport(args, argv[0]);
  }
  zub::zbmpack::PackRequest request;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool ok = true;
    if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "zbmpack " << ZUB_VERSION << "\n";
      return 0;
    } else if (a == "-o" || a == "--out") {
      ok = TakeValue(args, i, request.outDir);
    } else if (a == "--systems") {
      ok = TakeValue(args, i, request.systemsPath);
    } else if (a == "--update-out") {
      ok = TakeValue(args, i, request.updateDir);
    } else if (a == "--font") {
      ok = TakeValue(args, i, request.fontPath);
    } else if (a == "--cipher") {
      std::string name;
      // Returns at once, unlike the other options, because the name must be looked up before the
      // shared check at the end of the loop.
      if (!TakeValue(args, i, name)) return EX_USAGE;
      auto cipher = CipherNamed(name);
      if (!cipher) {
        std::cerr << "zbmpack: unknown cipher " << name << " (aes, rar20 or rar15)\n";
        return EX_USAGE;
      }
      request.cipher = *cipher;
    } else if (a == "--module") {
      // Fills the same field as a bare argument, so a bare argument after a non-empty folder is
      // refused as a second source.
      request.oneModule = true;
      ok = TakeValue(args, i, request.source);
    } else if (a == "--clean") {
      request.clean = true;
    } else if (a == "-q" || a == "--quiet") {
      // Must stay below the known options, since it catches whatever else starts with a dash, a
      // lone "-" included.
      request.quiet = true;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "zbmpack: unknown option " << a << " (see --help)\n";
      return EX_USAGE;
    } else if (request.source.empty()) {
      request.source = a;
    } else {
      std::cerr << "zbmpack: more than one source given (see --help)\n";
      return EX_USAGE;
    }
    if (!ok) return EX_USAGE;
  }
  // Also catches values given as empty strings, since an empty argument leaves its field empty.
  if (request.source.empty() || request.outDir.empty()) {
    std::cerr << "zbmpack: give a source and -o OUTDIR (see --help)\n";
    return EX_USAGE;
  }
  return zub::zbmpack::RunPack(request, std::cout, std::cerr);
}

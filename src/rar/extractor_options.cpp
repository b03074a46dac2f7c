/*
 * Sorts the command words into ExtractorOptions in one pass. Switches may stand anywhere; the
 * first other word is the command, the second the archive, and the rest are names, the last of
 * which may turn out to be the destination.
 */
#include "rar/extractor_options.h"

#include "platform/ascii_text.h"
#include "platform/files.h"

namespace zub::rar {
namespace {

bool ApplySwitch(const std::string& sw, ExtractorOptions& o) {
  std::string lower = platform::LowerAZ(sw);
  // Tested first, so every word starting with "-p" or "-P" is a password; a bare "-p" leaves it
  // empty, which counts as none.
  if (lower.rfind("-p", 0) == 0) {
    o.password = sw.substr(2);  // the password keeps its case
    return true;
  }
  if (lower == "-o+") return o.overwrite = true;
  // The assignment yields false, so it is negated to report a known switch.
  if (lower == "-o-") return !(o.overwrite = false);
  if (lower == "-u") return o.onlyNewer = true;
  if (lower == "-kb") return o.keepBroken = true;
  // At most 19 digits: even 19 nines stay below 2^64, so stoull cannot throw.
  if (lower.rfind("-sl", 0) == 0 && lower.size() > 3 && lower.size() <= 3 + 19 &&
      lower.find_first_not_of("0123456789", 3) == std::string::npos) {
    o.sizeBelow = std::stoull(lower.substr(3));
    return true;
  }
  return lower == "-y" || lower == "-inul" || lower == "--";
}

bool LooksLikeDestination(const platform::DriveMap& drives, const std::string& name) {
  return name.empty() || name.back() == '\\' || name.back() == '/' ||
         platform::IsDirectory(drives, name);
}

}  // namespace

std::optional<ExtractorOptions> ParseExtractorArguments(const platform::DriveMap& drives,
                                                        const std::vector<std::string>& args,
                                                        std::string& error) {
  ExtractorOptions o;
  std::vector<std::string> names;
  bool haveCommand = false, haveArchive = false;
  for (const std::string& arg : args) {
    // A lone "-" is a name, not a switch.
    if (arg.size() > 1 && arg[0] == '-') {
      if (!ApplySwitch(arg, o)) {
        error =
            platform::LowerAZ(arg).rfind("-p", 0) == 0 ? "Unknown switch" : "Unknown switch " + arg;
        return std::nullopt;
      }
    } else if (!haveCommand) {
      std::string command = platform::LowerAZ(arg);
      if (command != "e" && command != "x") {
        error = "Unknown command " + arg + " (use e or x)";
        return std::nullopt;
      }
      o.command = command[0];
      haveCommand = true;
    } else if (!haveArchive) {
      o.archive = arg;
      haveArchive = true;
    } else {
      names.push_back(arg);
    }
  }
  if (!haveCommand || !haveArchive || o.archive.empty()) {
    error = "Usage: unrar e|x [switches] archive [names...] [destination\\]";
    return std::nullopt;
  }
  // If "DOCS" is an existing directory, "x A.RAR DOCS" extracts everything into it instead of
  // selecting an entry DOCS.
  if (!names.empty() && LooksLikeDestination(drives, names.back())) {
    o.destination = names.back();
    names.pop_back();
  }
  o.masks = std::move(names);
  return o;
}

}  // namespace zub::rar

// The batch file that installs module updates, and the checks that keep names
// from the update disk and the settings from changing what its lines do.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zub::updates {

// What the extractor takes from an update archive: module files alone, so an
// archive cannot replace the settings file or plant a batch file.
inline constexpr const char* kModuleMask = "*.zbm";

struct UpdateBatch {
  std::string extractor;  // "unrar32" or "unrar"
  std::string quote;      // a double quote with long names, else ""
  std::string directory;  // the update directory, ending in "\"
  std::string target;     // the first search directory with its final "\" ("" the current one)
  std::string failed;     // the three messages echoed for exit codes 2+, 1 and 0
  std::string nothingNew;
  std::string installed;
};

// The nine lines: the extractor unpacks the module files of every *.zbu of the
// directory (not its subdirectories) into the target, then one message by its
// exit code. A directory with a blank is quoted also when long names are off.
std::vector<std::string> UpdateBatchLines(const UpdateBatch& b);

// False for a value no quoting keeps one word of a batch line: one holding a
// quote, a redirection or pipe sign, "&", "%" or a control character. Blanks
// are carried by quotes.
bool SafeInBatchFile(const std::string& value);

// The directory or target that is not SafeInBatchFile, the directory first;
// nothing when both are.
std::optional<std::string> UnsafeBatchValue(const UpdateBatch& b);

// A text to echo with each of those characters (blanks aside) made a blank, so it
// stays one echoed line and nothing else.
std::string EchoSafe(std::string text);

}  // namespace zub::updates

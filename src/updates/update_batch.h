// The batch file that installs module updates, and the checks that keep names
// read from the update disk from changing what its lines do.
#pragma once

#include <string>
#include <vector>

namespace zub::updates {

struct UpdateBatch {
  std::string extractor;  // "unrar32" or "unrar"
  std::string quote;      // a double quote with long names, else ""
  std::string directory;  // the update directory, ending in "\"
  std::string target;     // the first search directory, without its final "\"
  std::string failed;     // the three messages echoed for exit codes 2+, 1 and 0
  std::string nothingNew;
  std::string installed;
};

// The nine lines: the extractor unpacks every *.zbu of the directory (not its
// subdirectories) into the target, then one message by its exit code.
std::vector<std::string> UpdateBatchLines(const UpdateBatch& b);

// False for a name the command line cannot carry as the one word it is meant to
// be: one holding a quote, a redirection or pipe sign, "&", "%" or a control
// character, or a blank when the name is not quoted.
bool SafeOnCommandLine(const std::string& name, const std::string& quote);

// A text to echo with each of those characters (blanks aside) made a blank, so it
// stays one echoed line and nothing else.
std::string EchoSafe(std::string text);

}  // namespace zub::updates
